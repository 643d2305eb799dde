// Whose data a command touches: the extension commands take the profile of
// the tab behind them unless it is private; the history and bookmark
// commands only act for an internal page of this window.

#include "win/cmd/command_profile.h"

#include <gtest/gtest.h>

#include "win/cmd/command_fixture.h"

namespace orvel::win::testing {
namespace {

// The private tab carries p1 just as the normal one does, so an empty answer for it comes from its
// being private and not from a lacking profile.
class CommandProfile : public CommandWindow {
 protected:
  uint64_t work = 0, secret = 0, other_window_tab = 0;

  CommandProfile() {
    app.profiles.profiles.push_back({.id = "p1", .name = "Công việc", .color = "#4DA6A1", .created = 1});
    work = add_tab("orvel://localhost/settings", "p1");
    secret = add_tab("orvel://localhost/history", "p1", true);
    // No tab with this id is added here, so looking it up in this window has to find nothing.
    other_window_tab = tabs::kWindowIdSpan + 1;  // a tab id of window 1
  }
};

// A page source is judged by its own tab, whatever is active: the settings row has the private tab
// active and still gets p1, the private row has the normal tab active and still gets nothing. The
// chrome page has no tab of its own and takes the active one.
TEST_F(CommandProfile, ExtensionCommandsTakeTheProfileOfANormalTab) {
  struct Case {
    const char* name;
    ipc::IpcSource source;
    std::optional<uint64_t> active;
    std::optional<std::string> profile;
  };
  const Case cases[] = {
      {"settings page", ipc::IpcSource::page(work), secret, "p1"},
      {"private page", ipc::IpcSource::page(secret), work, std::nullopt},
      {"page of another window", ipc::IpcSource::page(other_window_tab), work, std::nullopt},
      {"chrome page, normal tab", ipc::IpcSource::shell(), work, "p1"},
      {"chrome page, private tab", ipc::IpcSource::shell(), secret, std::nullopt},
      {"popup, no active tab", ipc::IpcSource::popup(), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    app.win.tabs.active = c.active;
    EXPECT_EQ(command_profile(app, c.source), c.profile) << c.name;
  }
}

// Here a private page does get its profile, unlike above. The chrome page and the popup get
// nothing even though the active tab is an internal page with a profile, so there is no falling
// back to it.
TEST_F(CommandProfile, PlacesCommandsActOnlyForAnInternalPageOfThisWindow) {
  app.win.tabs.active = work;
  struct Case {
    const char* name;
    ipc::IpcSource source;
    std::optional<PageTab> page;
  };
  const Case cases[] = {
      {"settings page", ipc::IpcSource::page(work), PageTab{work, "p1"}},
      {"private history page", ipc::IpcSource::page(secret), PageTab{secret, "p1"}},
      {"page of another window", ipc::IpcSource::page(other_window_tab), std::nullopt},
      {"chrome page", ipc::IpcSource::shell(), std::nullopt},
      {"popup", ipc::IpcSource::popup(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(page_tab_profile(app.win.tabs, c.source), c.page) << c.name;
}

}  // namespace
}  // namespace orvel::win::testing
