// Switching to another profile, or to the private tabs: a new-tab page
// gives way to the other profile's, other pages stay; unknown profiles
// change nothing.

#include "win/cmd/page_switch_commands.h"

#include <gtest/gtest.h>

#include "core/omnibox/internal_pages.h"
#include "win/cmd/command_fixture.h"

namespace orvel::win::testing {
namespace {

// Fixture with a second profile, p1, beside the default one, so that a switch has somewhere to go.
class PageSwitch : public CommandWindow {
 protected:
  PageSwitch() { app.profiles.profiles.push_back({.id = "p1", .name = "Một", .color = "#4DA6A1", .created = 1}); }

  // Dereferences the active tab without a check, so a test must have a tab in front before it
  // calls this.
  const tabs::Tab& active() const { return tab(*app.win.tabs.active); }
};

TEST_F(PageSwitch, ANewTabPageGivesWayToTheOtherProfilesOthersStay) {
  struct Case {
    std::string page;
    bool stays;
  };
  for (const Case& c : {Case{"orvel://localhost/newtab", false}, Case{"orvel://localhost/settings", true}}) {
    const uint64_t sender = open(c.page);
    // The sender matters: the command comes from the page itself, which is what lets its own tab
    // be closed.
    run(ipc::cmd::SwitchProfile{"p1"}, ipc::IpcSource::page(sender));
    EXPECT_EQ(active().profile, "p1") << c.page;
    EXPECT_EQ(omnibox::internal_page_name(active().url), "newtab") << c.page;
    EXPECT_FALSE(active().incognito) << c.page;
    // Only the new-tab page is gone after the switch; the settings tab remains behind p1's new
    // tab.
    EXPECT_EQ(tabs::tab_by_id(app.win.tabs, sender) != nullptr, c.stays) << c.page;
  }
}

TEST_F(PageSwitch, AnUnknownProfileOrAnotherSourceClosesNothing) {
  const uint64_t newtab = open("orvel://localhost/newtab");
  run(ipc::cmd::SwitchProfile{"p9"}, ipc::IpcSource::page(newtab));
  EXPECT_EQ(tab_ids(), std::vector<uint64_t>{newtab});
  // A known profile but not sent by the new-tab page: p1's tab opens and the old one stays, which
  // makes two.
  run(ipc::cmd::SwitchProfile{"p1"});
  EXPECT_EQ(tab_ids().size(), 2u);
  EXPECT_NE(tabs::tab_by_id(app.win.tabs, newtab), nullptr);
}

TEST_F(PageSwitch, TheSpaceSwitchShowsTheNewestTabOfTheKey) {
  const uint64_t priv = open("https://a.test/", "default", true);
  const uint64_t mine = open("https://b.test/");
  const uint64_t work = open("https://c.test/", "p1");
  struct Case {
    ipc::cmd::SwitchSpace cmd;
    uint64_t shown;
  };
  // The cases run in order on one window. The two unknown ones expect `work` because the case
  // before them left it in front. Asking for private tabs needs no profile, and an absent private
  // flag counts as false.
  const Case cases[] = {
      {{std::nullopt, true}, priv},  {{"default", false}, mine},
      {{"p1", std::nullopt}, work},  {{"p9", false}, work},  // unknown: nothing changes
      {{std::nullopt, false}, work},                         // no profile: the empty one, unknown
  };
  for (const Case& c : cases) {
    services.calls.clear();
    run(c.cmd);
    EXPECT_EQ(*app.win.tabs.active, c.shown) << c.cmd.profile.value_or("none");
  }
  // Each switch found a tab to show, so none was opened.
  EXPECT_EQ(tab_ids().size(), 3u);
}

TEST_F(PageSwitch, WithoutPrivateTabsTheSwitchOpensOne) {
  open("https://b.test/");
  // With no private tab to show, the switch falls back to opening a private new-tab page.
  run(ipc::cmd::SwitchSpace{std::nullopt, true});
  EXPECT_TRUE(active().incognito);
  EXPECT_EQ(omnibox::internal_page_name(active().url), "newtab");
}

}  // namespace
}  // namespace orvel::win::testing
