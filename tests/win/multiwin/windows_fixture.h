#pragma once

// Several browser windows on the headless double: window 0 is active, the
// others are parked; each has its native window and chrome view.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "win/app/tab_fixture.h"
#include "win/multiwin/window_list.h"

namespace orvel::win::testing {

class Windows : public TabWindow {
 protected:
  Windows() { app.win.window->show(false); }

  // Parks a new window of `kind`; it shows and holds a tab for each address.
  void park(uint32_t id, WindowKind kind, const std::vector<std::string>& urls = {}) {
    WindowRecord w = make_window(id, kind.kind);
    w.kind = kind;
    w.window->show(false);
    app.windows.push_back(std::move(w));
    app.next_window_id = std::max(app.next_window_id, id + 1);
    const uint32_t home = app.win.id;
    switch_to_window(app, id);
    for (const std::string& url : urls) open(url);
    switch_to_window(app, home);
  }

  // A tab of the active window with its page, made active.
  uint64_t open(const std::string& url) { return open_tab(app, url, std::nullopt, false, std::nullopt, true); }

  const WindowRecord& window(uint32_t id) const {
    if (const WindowRecord* w = window_record(app, id)) return *w;
    throw std::runtime_error("no window " + std::to_string(id));
  }
  bool exists(uint32_t id) const { return window_record(app, id) != nullptr; }

  platform::HeadlessWindow& native(uint32_t id) const { return *desktop.window(window(id).window->id()); }

  std::vector<uint64_t> tab_ids(uint32_t id) const {
    std::vector<uint64_t> out;
    for (const tabs::Tab& t : window(id).tabs.tabs) out.push_back(t.id);
    return out;
  }

  // Whether the tab's page was loaded again since the journal was cleared.
  bool reloaded(uint64_t tab) const {
    for (const std::string& op : ops("view tab-" + std::to_string(tab)))
      if (op.starts_with("reload") || op.starts_with("load")) return true;
    return false;
  }

  std::vector<std::string> warnings() const { return logs.messages(log::Level::Warn); }
};

}  // namespace orvel::win::testing
