/*
 * Holds the browser's menus and their keys as tables, and turns a chosen item into an event for
 * the loop. build_menu_bar hands the platform the tables from menu_bar_menus together with a
 * callback; when an item is chosen, the callback gives its id and native window to
 * forward_menu_event, which posts a MenuCommand or a Shortcut. The id string is the only link
 * between a table row and what it does, so an id that the checks there don't know ends without an
 * event.
 */
#include "win/menu/menu_bar.h"

#include <fmt/format.h>

#include "core/shortcuts/shortcut_action.h"
#include "win/mod/app_event.h"

namespace orvel::win {
namespace {

using platform::Menu;
using platform::MenuItem;

// An id listed here is posted as MenuCommand without a look at the shortcut tables. One taken off
// the list would go that way only if menu_shortcut_action knew it.
bool loop_menu_id(std::string_view id) {
  return id == "quit" || id == "zoomIn" || id == "zoomOut" || id == "zoomReset" || id == "savePage" ||
         id == "viewSource";
}

// Where the desktop has no key of the other system's kind, the item takes
// the key the chrome page shows for the same action.
std::vector<Menu> main_menus() {
  // Built ahead of the other menus because its tab items come from a loop, which a braced list
  // can't hold.
  std::vector<MenuItem> window_items = {
      make_menu_item("nextTab", "Tab tiếp theo", "Ctrl+Tab"),
      make_menu_item("prevTab", "Tab trước", "Ctrl+Shift+Tab"),
  };
  // Stops at 8 because Ctrl+Digit9 belongs to "lastTab" below; a ninth round would give that key
  // to two items.
  for (int n = 1; n <= 8; ++n) window_items.push_back(select_tab_menu_item(n));
  window_items.push_back(make_menu_item("lastTab", "Tab cuối", "Ctrl+Digit9"));
  window_items.push_back(make_menu_item("downloads", "Tải xuống", "Ctrl+J"));
  return {
      {"Orvel Browser",
       {make_menu_item("settings", "Cài đặt…", "Ctrl+Comma"), make_menu_item("quit", "Thoát Orvel Browser", "Ctrl+Q")}},
      {"Tệp",
       {make_menu_item("newTab", "Tab mới", "Ctrl+T"), make_menu_item("newWindow", "Cửa sổ mới", "Ctrl+N"),
        make_menu_item("newIncognitoTab", "Tab ẩn danh mới", "Ctrl+Shift+N"),
        make_menu_item("reopenClosedTab", "Mở lại tab vừa đóng", "Ctrl+Shift+T"),
        make_menu_item("focusOmnibox", "Mở địa chỉ…", "Ctrl+L"), make_menu_item("closeTab", "Đóng tab", "Ctrl+W"),
        make_menu_item("savePage", "Lưu trang thành…", "Ctrl+S"), make_menu_item("print", "In…", "Ctrl+P")}},
      {"Sửa", {make_menu_item("find", "Tìm trong trang…", "Ctrl+F")}},
      {"Xem",
       {make_menu_item("reload", "Tải lại trang", "Ctrl+R"),
        make_menu_item("hardReload", "Tải lại hoàn toàn", "Ctrl+Shift+R"),
        make_menu_item("zoomIn", "Phóng to", "Ctrl+Equal"), make_menu_item("zoomOut", "Thu nhỏ", "Ctrl+Minus"),
        make_menu_item("zoomReset", "Cỡ thật", "Ctrl+Digit0"), make_menu_item("reader", "Chế độ đọc", "F9"),
        make_menu_item("overview", "Xem tất cả tab", "Ctrl+Shift+A"),
        make_menu_item("toggleLayout", "Đổi bố cục thanh tab", "Ctrl+Shift+Comma"),
        make_menu_item("bookmarksBar", "Thanh dấu trang", "Ctrl+Shift+B"),
        make_menu_item("sidePanel", "Thanh bên", "Ctrl+Shift+E"),
        make_menu_item("splitView", "Xem song song", "Ctrl+Shift+S"),
        make_menu_item("fullscreen", "Toàn màn hình", "F11"), make_menu_item("viewSource", "Xem nguồn trang", "Ctrl+U"),
        make_menu_item("devTools", "Công cụ cho nhà phát triển", "F12")}},
      {"Lịch sử",
       {make_menu_item("back", "Quay lại", "Alt+ArrowLeft"), make_menu_item("forward", "Tiến tới", "Alt+ArrowRight"),
        make_menu_item("history", "Hiện toàn bộ lịch sử", "Ctrl+H")}},
      {"Dấu trang", {make_menu_item("bookmark", "Thêm dấu trang", "Ctrl+D")}},
      {"Cửa sổ", std::move(window_items)},
  };
}

// The chrome page's other keys for the same actions, and the keys of the
// spaces, the small window and the task manager, which have no menu item.
Menu more_keys() {
  // Ids repeat those of main_menus on purpose: F5 and Ctrl+R both arrive as "reload", so a second
  // key needs no handling of its own.
  std::vector<MenuItem> items = {
      make_menu_item("closeTab", "Đóng tab", "Ctrl+F4"),
      make_menu_item("nextTab", "Tab tiếp theo", "Ctrl+PageDown"),
      make_menu_item("prevTab", "Tab trước", "Ctrl+PageUp"),
      make_menu_item("focusOmnibox", "Mở địa chỉ…", "Ctrl+E"),
      make_menu_item("focusOmnibox", "Mở địa chỉ…", "Alt+D"),
      make_menu_item("focusOmnibox", "Mở địa chỉ…", "F6"),
      make_menu_item("reload", "Tải lại trang", "F5"),
      make_menu_item("hardReload", "Tải lại hoàn toàn", "Ctrl+F5"),
      make_menu_item("devTools", "Công cụ cho nhà phát triển", "Ctrl+Shift+I"),
      make_menu_item("find", "Tìm trong trang…", "F3"),
      make_menu_item("smallWindow", "Cửa sổ nhỏ", "Ctrl+Alt+N"),
      make_menu_item("taskManager", "Trình quản lý tác vụ", "Shift+Escape"),
  };
  // The spaces take Alt because Ctrl with the same digits already chooses tabs: n = 3 gives the id
  // "space3" on Alt+Digit3, beside "tab3" on Ctrl+Digit3.
  for (int n = 1; n <= 9; ++n)
    items.push_back(
        make_menu_item(fmt::format("space{}", n), fmt::format("Space {}", n), fmt::format("Alt+Digit{}", n)));
  return {"", std::move(items)};
}

}  // namespace

MenuItem make_menu_item(std::string id, std::string title, std::string key) {
  return {.id = std::move(id), .title = std::move(title), .key = std::move(key)};
}

// The number goes unchecked into id, title and key, so the caller keeps to the range: 3 gives
// "tab3", "Tab 3" and "Ctrl+Digit3".
MenuItem select_tab_menu_item(int n) {
  return make_menu_item(fmt::format("tab{}", n), fmt::format("Tab {}", n), fmt::format("Ctrl+Digit{}", n));
}

std::vector<Menu> menu_bar_menus() {
  std::vector<Menu> menus = main_menus();
  menus.push_back(more_keys());
  return menus;
}

void forward_menu_event(const AppProxy& proxy, const std::string& id, uint64_t window) {
  // Window 0 stands for no native window and becomes an empty optional, so the receiver can tell
  // it from a real handle and choose a window itself.
  const std::optional<uint64_t> native = window ? std::optional(window) : std::nullopt;
  // Menu ids are tested first, so an id that both lookups know is posted once, as MenuCommand. A
  // failed post is ignored: it means the loop has ended and nobody is left to act.
  if (loop_menu_id(id) || menu_shortcut_action(id).action != ShortcutAction::None) {
    (void)send_app_event(proxy, AppEvent::MenuCommand{.id = id, .native_window = native});
    return;
  }
  // The index travels with the action, since one action may cover several numbered items.
  const ShortcutCode code = shortcut_action(id);
  if (code.action == ShortcutAction::None) return;
  (void)send_app_event(proxy, AppEvent::Shortcut{.action = code.action, .index = code.index, .native_window = native});
}

// The callback keeps its own copy of the proxy because it runs long after this call has returned,
// when a captured reference could dangle.
void build_menu_bar(platform::Platform& platform, const AppProxy& proxy) {
  platform.install_menu(menu_bar_menus(),
                        [proxy](std::string id, uint64_t window) { forward_menu_event(proxy, id, window); });
}

}  // namespace orvel::win
