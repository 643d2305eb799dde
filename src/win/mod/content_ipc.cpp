// Messages that pages in tabs post to the browser.

#include <string>

#include "core/ipc/cmd_decode.h"
#include "core/ipc/content_decode.h"
#include "core/tabs/security.h"
#include "win/mod/page_messages.h"
#include "win/mod/tab_event_services.h"
#include "win/mod/tab_events.h"
#include "win/tasks/tab_health.h"

namespace orvel::win {
namespace {

// Commands about the chrome page's own layout and the popup layer: a page
// in a tab has no business sending them, even one of ours.
bool shell_only(const ipc::Cmd& cmd) {
  return std::visit(
      []<class C>(const C&) {
        using namespace ipc::cmd;
        return std::is_same_v<C, Ready> || std::is_same_v<C, ContentInsets> || std::is_same_v<C, Window> ||
               std::is_same_v<C, DetachTab> || std::is_same_v<C, Popup> || std::is_same_v<C, PopupUpdate> ||
               std::is_same_v<C, PopupKey> || std::is_same_v<C, PopupReady> || std::is_same_v<C, PopupSize> ||
               std::is_same_v<C, PopupAction> || std::is_same_v<C, HoverTab> || std::is_same_v<C, HoverEnd>;
      },
      cmd);
}

}  // namespace

ContentRoute route_content_ipc(const AppEvent::ContentIpc& event) {
  if (tabs::is_internal_origin_url(event.url)) {
    std::optional<ipc::Cmd> cmd = ipc::parse_cmd(event.text);  // logs a refused text
    if (!cmd || shell_only(*cmd)) return std::monostate{};
    return std::move(*cmd);
  }
  if (std::optional<ipc::ContentMsg> msg = ipc::parse_content_msg(event.text)) return std::move(*msg);
  return std::monostate{};
}

void on_content_ipc(App& app, AppEvent::ContentIpc event, const CommandRunner& run_command) {
  on_responsive(app, event.tab);
  ContentRoute route = route_content_ipc(event);
  // A message can be large (the new-tab page sends a picture of its own):
  // its text goes once it is read, before what it asks for runs.
  std::string().swap(event.text);
  if (auto* cmd = std::get_if<ipc::Cmd>(&route)) {
    if (run_command) run_command(app, std::move(*cmd), ipc::IpcSource::page(event.tab));
  } else if (auto* msg = std::get_if<ipc::ContentMsg>(&route)) {
    // Page scripts can post too: of theirs only the page-world part's
    // reports count, everything else must come from the helper's world.
    if (event.from_helper || page_world_may_send(*msg)) handle_page_message(app, event.tab, event.url, std::move(*msg));
  }
}

}  // namespace orvel::win
