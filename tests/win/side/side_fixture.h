#pragma once

// The side panel in the active window of the headless double, run through
// the browser's own command services: two pinned apps, "a" and "b".

#include <fmt/format.h>

#include <string>
#include <vector>

#include "win/app/tab_fixture.h"
#include "win/cmd/app_services.h"
#include "win/side/side_actions.h"
#include "win/side/side_views.h"

namespace orvel::win::testing {

class SideWindow : public TabWindow {
 protected:
  AppCommandServices services;

  SideWindow() {
    app.settings.side_apps = {{"a", "App A", "https://a.example.com/"}, {"b", "App B", "https://b.example.com/"}};
  }

  void action(std::string_view word, std::optional<std::string> id = std::nullopt) {
    CommandEnv env{app, services, ipc::IpcSource::shell()};
    run_side_panel_action(env, word, id);
  }

  // The window's native window resized to `w` × 820 points.
  void resize(double w) { app.win.window->set_inner_size(w, 820); }

  // A second normal window, parked.
  void add_window(uint32_t id) {
    app.windows.push_back(make_window(id, WindowKind::Normal));
    app.focus_order.push_back(id);
  }

  static profiles::Profile profile(std::string id) { return {.id = id, .name = id, .color = "#5BAA6F", .created = 1}; }

  uint64_t view_id(const std::string& id) const { return app.side.views.at(id).view_id; }
  platform::HeadlessView* side_view(const std::string& id) const {
    return desktop.view("tab-" + std::to_string(view_id(id)));
  }
  platform::HeadlessView* header() const { return desktop.view("side"); }

  // What the header page received, in order.
  std::vector<std::string> header_messages() const {
    std::vector<std::string> out;
    for (const std::string& op : ops("view side"))
      if (op.starts_with("evaluate ")) out.push_back(op.substr(9));
    return out;
  }
};

}  // namespace orvel::win::testing
