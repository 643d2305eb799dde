/*
 * Checks what hovering a tab in the strip does: a "preview" popup opens with that tab's data, its
 * thumbnail is loaded or its page pictured when needed, and the end of the hover asks for the
 * popup to close. Each test opens tabs, runs a HoverTab or HoverEnd command, then reads the popup
 * state in app.win and the service calls the fixture recorded. The calls pile up in one list, so
 * tests clear it after their set-up and just before the command they judge.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "command_fixture.h"
#include "win/app/popup_layer.h"
#include "win/app/tab_records.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;
using ipc::cmd::HoverEnd;
using ipc::cmd::HoverTab;

class PreviewCommands : public CommandWindow {
 protected:
  PreviewCommands() { add_popup_layer(); }

  static HoverTab hover(uint64_t id) { return HoverTab{.id = id, .anchor = {10, 20, 30, 40}}; }

  // Opens a popup directly instead of through a hover, so no tab is tied to it and popup_tab stays
  // unset.
  void open_other_popup(const std::string& kind) {
    open_popup(app, kind, {0, 0, 5, 5}, json::Value{{"n", 1}}, true, "below");
  }
};

TEST_F(PreviewCommands, ACardOfTheTabOpensBelowTheStripWithoutTakingTheKeyboard) {
  const uint64_t hovered = open("https://a.example/");
  // A second tab takes over as the active one, which leaves the hovered tab in the background;
  // otherwise the exact call list at the end would need a capture_page too.
  open("https://b.example/");
  run(hover(hovered));

  ASSERT_TRUE(app.win.popup);
  EXPECT_EQ(app.win.popup->kind, "preview");
  EXPECT_EQ(app.win.popup->data, tab_ui_json(app, hovered));
  EXPECT_EQ(app.win.popup->anchor, (ipc::Rect{10, 20, 30, 40}));
  EXPECT_EQ(app.win.popup->placement, "below");
  EXPECT_FALSE(app.win.popup->focus);
  EXPECT_EQ(app.win.popup_tab, hovered);
  EXPECT_EQ(app.risk_label, "preview");
  // Not the active tab: no new picture of its page.
  EXPECT_EQ(services.calls,
            (std::vector<std::string>{"load_tab_thumbnail " + std::to_string(hovered), "request_measurement 3000ms"}));
}

TEST_F(PreviewCommands, NothingWhenPreviewsAreOffOrAnotherPopupIsOpen) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::string popup_after;  // kind of the popup open afterwards; empty: none
  };
  const Case cases[] = {
      {"previews off", [&] { app.settings.tab_previews = false; }, ""},
      {"safe mode", [&] { app.safe_mode = true; }, ""},
      {"address-bar suggestions open", [&] { open_other_popup("suggestions"); }, "suggestions"},
      {"a menu open", [&] { open_other_popup("menu"); }, "menu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every round starts from a state in which a card would open, and the set-up then breaks a
    // single condition. The popup fields are reset because the round before may have left a popup
    // open.
    app.settings.tab_previews = true;
    app.safe_mode = false;
    app.win.popup.reset();
    app.win.popup_tab.reset();
    app.risk_label.clear();
    const uint64_t id = open("https://a.example/");
    c.setup();
    // Cleared after the set-up, so that only calls made by the hover itself can fail the check.
    services.calls.clear();
    run(hover(id));
    EXPECT_EQ(app.win.popup ? app.win.popup->kind : "", c.popup_after);
    EXPECT_FALSE(app.win.popup_tab);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(app.risk_label, "");
  }
}

TEST_F(PreviewCommands, AnOpenPreviewIsReplacedByTheNextTabsCard) {
  const uint64_t first = open("https://a.example/");
  const uint64_t second = open("https://b.example/");
  run(hover(first));
  run(hover(second));
  ASSERT_TRUE(app.win.popup);
  EXPECT_EQ(app.win.popup->data.at("id"), second);
  EXPECT_EQ(app.win.popup_tab, second);
}

TEST_F(PreviewCommands, PlacedRightOfAVerticalStrip) {
  // Only the vertical layout moves the card to the right; the unified one is treated like the
  // horizontal one. The card of the previous round is still open at each hover and is replaced, so
  // the placement read is the new one.
  const std::pair<TabLayout, const char*> cases[] = {
      {TabLayout::Horizontal, "below"}, {TabLayout::Vertical, "right"}, {TabLayout::Unified, "below"}};
  const uint64_t id = open("https://a.example/");
  for (const auto& [layout, placement] : cases) {
    app.settings.tab_layout = layout;
    run(hover(id));
    ASSERT_TRUE(app.win.popup);
    EXPECT_EQ(app.win.popup->placement, placement);
  }
}

TEST_F(PreviewCommands, TheActiveTabIsPicturedAgainOnlyWhenItsLastPictureIsOlderThanOneAndAHalfSeconds) {
  struct Case {
    const char* name;
    std::optional<std::chrono::milliseconds> last_capture_age;  // none: never captured
    bool captured;
  };
  // The limit is exclusive: at 1500 ms the last picture still counts as fresh, at 1501 ms a new
  // one is taken.
  const Case cases[] = {
      {"never captured", std::nullopt, true},
      {"captured just now", 0ms, false},
      {"exactly 1.5 s back", 1500ms, false},
      {"1.501 s back", 1501ms, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t id = open("https://a.example/");
    // The age is built exactly: any entry for the tab is dropped, then the capture is stamped with
    // the current time and the test clock is moved on by the wanted age. Without an age the entry
    // stays missing, which must count as too old.
    app.win.last_capture.erase(id);
    if (c.last_capture_age) {
      app.win.last_capture[id] = app.platform.now();
      desktop.advance(*c.last_capture_age);
    }
    services.calls.clear();
    run(hover(id));
    const std::string capture = "capture_page " + std::to_string(id);
    // Counted instead of comparing the whole list, because a hover makes other calls as well.
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), capture), c.captured ? 1 : 0);
  }
}

TEST_F(PreviewCommands, TheStoredThumbnailIsLoadedOnlyForATabThatHasNoneYet) {
  struct Case {
    const char* name;
    bool thumbnails;
    bool incognito;
    uint32_t thumb;
    bool loaded;
  };
  // A thumb of 0 means the tab has no thumbnail yet. The load needs all three at once: thumbnails
  // switched on, a tab that is not private, and a thumb of 0. The other rows each break one of
  // these.
  const Case cases[] = {
      {"no thumbnail yet", true, false, 0, true},
      {"thumbnails off", false, false, 0, false},
      {"private tab", true, true, 0, false},
      {"has one already", true, false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.settings.thumbnails = c.thumbnails;
    const uint64_t id = add_tab("https://a.example/", "default", c.incognito);
    tabs::tab_by_id(app.win.tabs, id)->thumb = c.thumb;
    services.calls.clear();
    run(hover(id));
    const std::string load = "load_tab_thumbnail " + std::to_string(id);
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), load), c.loaded ? 1 : 0);
    // The card itself opens in every case; only the loading of the stored picture is left out.
    EXPECT_EQ(app.win.popup_tab, id);
  }
}

TEST_F(PreviewCommands, AnUnknownTabOpensNoCard) {
  open("https://a.example/");
  run(hover(4242));
  EXPECT_FALSE(app.win.popup);
  EXPECT_FALSE(app.win.popup_tab);
  EXPECT_TRUE(services.calls.empty());
}

TEST_F(PreviewCommands, HoverEndClosesOnlyAPreview) {
  const uint64_t id = open("https://a.example/");
  run(HoverEnd{});
  EXPECT_TRUE(services.calls.empty()) << "nothing open";

  open_other_popup("menu");
  run(HoverEnd{});
  EXPECT_TRUE(services.calls.empty()) << "a menu stays";

  // The menu has to be removed by hand: HoverEnd left it open, and a hover opens no card while it
  // is there.
  app.win.popup.reset();
  run(hover(id));
  services.calls.clear();
  run(HoverEnd{});
  // The command closes the card by asking the services for it, so the recorded call is what tells
  // a preview from the two cases above.
  EXPECT_EQ(services.calls, std::vector<std::string>{"close_popup"});
}

}  // namespace
}  // namespace orvel::win::testing
