/*
 * Tells from a command's type alone, whatever its fields hold, whether it is on a fixed list.
 */
#include "win/cmd/ui_only.h"

#include <type_traits>
#include <variant>

namespace orvel::win {

bool ui_only(const ipc::Cmd& cmd) {
  return std::visit(
      []<class C>(const C&) {
        using namespace ipc::cmd;
        // A type missing from this list gives false, so a new window-page command must be added
        // here.
        return std::is_same_v<C, Ready> || std::is_same_v<C, ContentInsets> || std::is_same_v<C, Window> ||
               std::is_same_v<C, DetachTab> || std::is_same_v<C, Popup> || std::is_same_v<C, PopupUpdate> ||
               std::is_same_v<C, PopupKey> || std::is_same_v<C, PopupReady> || std::is_same_v<C, PopupSize> ||
               std::is_same_v<C, PopupAction> || std::is_same_v<C, HoverTab> || std::is_same_v<C, HoverEnd>;
      },
      cmd);
}

}  // namespace orvel::win
