#pragma once

// What the window and system events hand on to other parts of the browser:
// the side panel, split view, the shortcut runner and the menu's
// shortcuts, tab health and the task manager's measurements, the context
// menu, sign-in windows and the blocked pop-up notice. Each default is the
// browser's own behaviour, so that a test replaces only what it watches;
// a sign-in window's request and close are taken and dropped.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/shortcuts/shortcut_action.h"
#include "win/app/app.h"
#include "win/app/context_menu_flow.h"
#include "win/app/popup_blocked.h"
#include "win/cmd/run_shortcut.h"
#include "win/side/side_events.h"
#include "win/tasks/measurement.h"
#include "win/tasks/tab_health.h"

namespace orvel::win {

class SystemEventServices {
 public:
  virtual ~SystemEventServices() = default;

  // Whether the side panel keeps the event for one of its own views; the
  // event then does nothing else.
  virtual bool side_panel_takes(App& app, const AppEvent& event) { return side_view_event_filter(app, event); }
  // A page in a tab took the keyboard: the side panel no longer has it.
  virtual void side_panel_lost_focus(App& app) { app.side.focused = false; }
  // Makes the split pane that shows `tab` the active one.
  virtual void focus_split_pane(App& app, uint64_t tab);

  virtual void run_shortcut(App& app, CommandServices& commands, ShortcutAction action, uint8_t index) {
    CommandEnv env{app, commands, ipc::IpcSource::shell()};
    win::run_shortcut(env, action, index);
  }
  // The shortcut a menu item stands for; none for an unknown id.
  virtual std::optional<ShortcutCode> menu_shortcut_action(std::string_view id) {
    return orvel::menu_shortcut_action(id);
  }

  // Crashed, hung and measured pages.
  virtual void on_crashed(App& app, uint64_t tab) { win::on_crashed(app, tab); }
  virtual void on_unresponsive(App& app, uint64_t tab) { win::on_unresponsive(app, tab); }
  virtual void on_memory(App& app, std::shared_ptr<const std::vector<ProcessInfo>> rows) {
    win::on_memory(app, rows ? *rows : std::vector<ProcessInfo>{});
  }
  virtual void on_watchdog_acted(App& app, uint32_t pid) { win::on_watchdog_acted(app, pid); }

  // Asks the page for the image under the pointer, or shows the menu at
  // once; shows the menu once the probe answered.
  virtual void probe_context_image(App& app, const ContextMenuData& request) { win::probe_context_image(app, request); }
  virtual void show_context_menu(App& app, const ContextMenuData& request) { win::show_context_menu(app, request); }

  virtual void sign_in_requested(App&, const AppEvent::SignInWindow&) {}
  virtual void sign_in_closed(App&, uint64_t /*window*/) {}

  // Keeps the card a fetch brought, or that the link has none, and shows
  // it while the pointer still rests on that link.
  virtual void show_link_card(App& app, const AppEvent::LinkCard& event);

  // Tells the user that a pop-up of `tab` for `url` was blocked, and why.
  virtual void notify_popup_blocked(App& app, uint64_t tab, std::string_view url, std::string_view reason) {
    win::notify_popup_blocked(app, tab, url, reason);
  }
};

}  // namespace orvel::win
