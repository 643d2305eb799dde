/*
 * Checks the JSON text that tells the header and chrome pages about the side panel.
 * side_state_text computes it from the settings, the view records and the active window, so the
 * tests change those directly and read the text again. Window-dependent values such as reserve and
 * here change with the active window, while the open app stays the same.
 */
#include "win/side/side_state.h"

#include <gtest/gtest.h>

#include "side_fixture.h"
#include "win/multiwin/window_list.h"

namespace orvel::win::testing {
namespace {

class SideState : public SideWindow {
 protected:
  // Builds the text anew on each call, so a change to app shows in the next call without any push.
  json::Value state() const { return json::Value::parse(side_state_text(app)); }
};

TEST_F(SideState, AClosedPanelWithoutViews) {
  const std::string text = side_state_text(app, true);
  // Compared as text, because parsing would hide the order of the keys.
  EXPECT_TRUE(text.ends_with(R"("open":null,"reserve":0,"type":"side","unread":0,"width":380})")) << text;
  const json::Value s = state();
  ASSERT_EQ(s["apps"].size(), 2u);
  // The whole object is compared, so a missing or an extra key fails too. An app without a view
  // reports false, zero or an empty title.
  EXPECT_EQ(s["apps"][0], (json::Value{{"id", "a"},
                                       {"name", "App A"},
                                       {"url", "https://a.example.com/"},
                                       {"host", "a.example.com"},
                                       {"icon", "/site-icon/a.example.com"},
                                       {"loaded", false},
                                       {"unread", 0},
                                       {"dot", false},
                                       {"loading", false},
                                       {"audible", false},
                                       {"hung", false},
                                       {"crashed", false},
                                       {"title", ""}}));
  EXPECT_EQ(s["button"], true);
  EXPECT_EQ(s["accent"], app.settings.accent);
}

// The room is in the chrome page's pixels, and only where the panel is seen.
TEST_F(SideState, TheRoomTheChromePageLeaves) {
  action("open", "a");
  app.win.ui_scale = 1.25;
  // 380 points of panel and the 6 point gap beside it make 386, which is 308.8 page pixels at
  // scale 1.25.
  EXPECT_EQ(state()["reserve"], (380.0 + 6) / 1.25);
  EXPECT_EQ(state()["here"], true);
  EXPECT_EQ(state()["apps"][0]["loaded"], true);
  // A scale of zero must not divide: it counts as 1 and gives the plain 386.
  app.win.ui_scale = 0;
  EXPECT_EQ(state()["reserve"], 386.0);
  app.win.overview_open = true;
  EXPECT_EQ(state()["reserve"], 0.0);
  app.win.overview_open = false;

  add_window(1);
  // The panel stays open in window 0; seen from window 1 it is open but not here, so no room is
  // kept for it.
  ASSERT_TRUE(switch_to_window(app, 1));
  EXPECT_EQ(state()["open"], "a");
  EXPECT_EQ(state()["here"], false);
  EXPECT_EQ(state()["reserve"], 0.0);
}

TEST_F(SideState, BadgesAddUp) {
  action("open", "a");
  action("open", "b");
  // The titles are set without an event, so the badges must be worked out while the text is built.
  // The bullet gives a dot and adds nothing to the count.
  app.side.views.at("a").title = "(3) Hộp thư";
  app.side.views.at("b").title = "• Tin nhắn";
  const json::Value s = state();
  EXPECT_EQ(s["unread"], 3);
  EXPECT_EQ(s["dot"], true);
  EXPECT_EQ(s["apps"][1]["dot"], true);
}

// Names and titles are data: the JSON carries them as strings, whatever
// they hold.
TEST_F(SideState, NamesStayText) {
  app.settings.side_apps[0].name = "<img src=x onerror=alert(1)>\"";
  EXPECT_EQ(state()["apps"][0]["name"], "<img src=x onerror=alert(1)>\"");
}

}  // namespace
}  // namespace orvel::win::testing
