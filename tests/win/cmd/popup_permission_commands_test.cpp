// Held-back pop-ups: only one the active tab recorded opens, beside it;
// a site's permission is kept once, without its "www.".

#include "win/cmd/popup_permission_commands.h"

#include <gtest/gtest.h>

#include "win/cmd/command_fixture.h"

namespace orvel::win::testing {
namespace {

class PopupPermissions : public CommandWindow {};

TEST_F(PopupPermissions, OnlyARecordedPopupOpensBesideItsPage) {
  const uint64_t page = open("https://site.test/");
  open("https://other.test/");
  const uint64_t active = open("https://shop.test/");
  // The second address is listed twice on purpose: opening it must take out both copies, so that
  // only the first address is left in the list checked below.
  tabs::tab_by_id(app.win.tabs, active)->popups = {"https://ad.test/", "https://pay.test/", "https://pay.test/"};

  // An address the active tab has not recorded is turned down before anything happens: the count
  // stays at three tabs and not even close_popup is called.
  run(ipc::cmd::OpenBlockedPopup{"https://elsewhere.test/"});
  EXPECT_EQ(tab_ids().size(), 3u);
  EXPECT_TRUE(services.calls.empty());

  run(ipc::cmd::OpenBlockedPopup{"https://pay.test/"});
  ASSERT_EQ(tab_ids().size(), 4u);
  // The opened tab has become the active one, so it is reached through the active id; its opener
  // must be the tab that recorded the address.
  const tabs::Tab& opened = tab(*app.win.tabs.active);
  EXPECT_EQ(opened.url, "https://pay.test/");
  EXPECT_EQ(opened.opener, active);
  EXPECT_EQ(tab(active).popups, std::vector<std::string>{"https://ad.test/"});
  EXPECT_EQ(services.calls, std::vector<std::string>{"close_popup"});
  EXPECT_TRUE(app.win.state_dirty);
  (void)page;
}

TEST_F(PopupPermissions, ARecordedAddressOfAnotherKindStillOpensOnlyAsAWebPage) {
  const uint64_t active = open("https://shop.test/");
  // The address is in the list, so being recorded is not enough by itself: the kind of address is
  // checked as well.
  tabs::tab_by_id(app.win.tabs, active)->popups = {"file:///etc/passwd"};
  run(ipc::cmd::OpenBlockedPopup{"file:///etc/passwd"});
  EXPECT_EQ(tab_ids(), std::vector<uint64_t>{active});
}

TEST_F(PopupPermissions, ASiteIsAllowedOnceWithoutItsPrefix) {
  struct Case {
    std::string host;
    bool allow;
    std::vector<std::string> before, after;
  };
  const Case cases[] = {
      {"www.Example.com", true, {"www.example.com", "other.vn"}, {"example.com", "other.vn"}},
      {"  example.com ", true, {"example.com"}, {"example.com"}},
      {"www.www.example.com", false, {"example.com", "www.example.com", "other.vn"}, {"other.vn"}},
      {"example.com", false, {"other.vn"}, {"other.vn"}},
  };
  for (const Case& c : cases) {
    app.settings.popup_allow = c.before;
    services.calls.clear();
    run(ipc::cmd::AllowPopups{c.host, c.allow});
    EXPECT_EQ(app.settings.popup_allow, c.after) << c.host;
    EXPECT_EQ(services.calls, std::vector<std::string>{"push_settings"}) << c.host;
  }
  app.settings_dirty = false;
  services.calls.clear();
  // Trimming and stripping leave no host at all here, so nothing is stored, marked dirty or
  // pushed.
  run(ipc::cmd::AllowPopups{"  www.", true});
  EXPECT_FALSE(app.settings_dirty);
  EXPECT_TRUE(services.calls.empty());
}

}  // namespace
}  // namespace orvel::win::testing
