/*
 * Checks how the side panel's width is stored, shown and changed. The setting holds the wanted
 * width, and side_panel_frames derives the shown one from it and the window, so a narrow window
 * can show less than is stored. Dragging, double presses, direct requests and the width button all
 * write the same setting. settings_dirty tells whether a change is to be saved, which a drag asks
 * for only at its end.
 */
#include "win/side/side_width.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "side_fixture.h"
#include "win/app/layout.h"
#include "win/side/side_grip.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

class SideWidth : public SideWindow {
 protected:
  // Opening the panel writes the last used app into the settings, so the flag is cleared
  // afterwards and later checks see only the test's own changes.
  SideWidth() {
    action("open", "a");
    settings_saved();
  }

  void settings_saved() { app.settings_dirty = false; }

  // The pointer at (x, y) points over the window, scale 1.
  void hover(double x, double y = 200) { hover_side_panel_edge(app, x, y); }
  // Two points left of the panel, inside the 6 point gap. It follows the panel, so it is worked
  // out again on each call.
  double grip_x() const { return side_panel_frames(app).header.x - 2; }

  // The cursor changes asked of the active window, in order; 18 is the length of the prefix with
  // its space.
  std::vector<std::string> cursor_ops() const {
    std::vector<std::string> out;
    for (const std::string& op : ops("window " + std::to_string(app.win.window->id())))
      if (op.starts_with("set_resize_cursor ")) out.push_back(op.substr(18));
    return out;
  }
};

TEST_F(SideWidth, TheWindowKeepsThePageRoom) {
  struct Case {
    double window;
    uint32_t setting;
    double shown;
  };
  // The numbers fit a page side of 360 points, gap included, and a shown width of at least 280:
  // 800 - 360 = 440, while 600 - 360 = 240 is raised to 280.
  for (const Case& c : {Case{1000, 560, 560}, Case{800, 560, 440}, Case{600, 560, 280}}) {
    resize(c.window);
    app.settings.side_panel_width = c.setting;
    const SideFrames frames = side_panel_frames(app);
    EXPECT_EQ(frames.header.w, c.shown) << c.window;
    EXPECT_EQ(frames.app.w, c.shown) << c.window;
    EXPECT_EQ(frames.header.x + c.shown, c.window) << c.window;
    EXPECT_EQ(frames.app.y, frames.header.y + 44) << c.window;
    EXPECT_EQ(content_rect_points(app).w, c.window - c.shown - 6) << c.window;
  }
}

// However far the pointer goes, a drag stores no width the page's room or
// the range forbids.
TEST_F(SideWidth, ADragStaysWithinTheLimits) {
  struct Case {
    double window;
    double to;
    uint32_t stored;
  };
  // At 1000 the room allows 1000 - 360 = 640; at 1200 it would allow 840, but the range ends at
  // 720. At 600 the room is below the smallest stored width, so both directions give 320.
  const Case cases[] = {{1000, -5000, 640}, {1200, -5000, 720}, {600, -5000, 320}, {600, 5000, 320}, {1000, 5000, 320}};
  for (const Case& c : cases) {
    resize(c.window);
    app.settings.side_panel_width = 380;
    // The desktop's clock stands still between cases, so without this the next press would count
    // as the second of a double press.
    app.side.last_press.reset();
    // A press carries no position of its own; it acts on where the pointer was last seen.
    hover(grip_x());
    press_side_panel_edge(app, true);
    ASSERT_TRUE(app.side.dragging) << c.window;
    hover(c.to);
    press_side_panel_edge(app, false);
    EXPECT_FALSE(app.side.dragging);
    EXPECT_EQ(app.settings.side_panel_width, c.stored) << c.window << " " << c.to;
    EXPECT_TRUE(app.settings_dirty);
    settings_saved();
  }
}

TEST_F(SideWidth, ThePanelFollowsThePointerAndTheCursorTheGrip) {
  resize(1000);
  hover(grip_x());
  hover(grip_x() + 10);
  hover(grip_x() + 11);
  hover(grip_x());
  // Four moves give three entries, because the second position off the grip changes nothing.
  EXPECT_EQ(cursor_ops(), (std::vector<std::string>{"on", "off", "on"}));
  press_side_panel_edge(app, true);
  // The pointer goes 100 points left of the grip, so the panel grows from 380 to 480 while still
  // being dragged.
  hover(grip_x() - 100);
  EXPECT_EQ(app.settings.side_panel_width, 480);
  EXPECT_FALSE(app.settings_dirty) << "saved when the drag ends";
  press_side_panel_edge(app, false);
  EXPECT_TRUE(app.settings_dirty);
}

TEST_F(SideWidth, AskedWidthsAreRoundedAndClamped) {
  resize(1280);
  struct Case {
    double asked;
    uint32_t stored;
  };
  for (const Case& c : {Case{399.5, 400}, Case{-50, 320}, Case{410.4, 410}, Case{5000, 720}}) {
    set_side_panel_width(app, c.asked, false);
    EXPECT_EQ(app.settings.side_panel_width, c.stored) << c.asked;
  }
  // NaN cannot be put into a range, so the call is ignored: the 720 stays and nothing is marked
  // for saving, although true asks for it.
  set_side_panel_width(app, std::numeric_limits<double>::quiet_NaN(), true);
  EXPECT_EQ(app.settings.side_panel_width, 720);
  EXPECT_FALSE(app.settings_dirty);
  set_side_panel_width(app, 500, true);
  EXPECT_TRUE(app.settings_dirty);
}

TEST_F(SideWidth, NothingWhenThePanelIsNotHere) {
  close_side_panel(app);
  set_side_panel_width(app, 500, true);
  EXPECT_EQ(app.settings.side_panel_width, 380);
  EXPECT_FALSE(app.settings_dirty);
}

// Within 450 ms the second press resets the width, here to what the
// window allows; later it starts another drag.
TEST_F(SideWidth, ADoublePressGivesTheDefaultWidthTheWindowAllows) {
  resize(700);
  struct Case {
    std::chrono::milliseconds gap;
    bool dragging;
    uint32_t stored;
  };
  // The reset aims at 380, but a 700 point window allows 700 - 360 = 340. After 500 ms the press
  // only begins a drag, and the 320 stays.
  for (const Case& c : {Case{300ms, false, 340}, Case{500ms, true, 320}}) {
    app.settings.side_panel_width = 320;
    app.side.last_press.reset();
    hover(grip_x());
    press_side_panel_edge(app, true);
    press_side_panel_edge(app, false);
    desktop.advance(c.gap);
    press_side_panel_edge(app, true);
    EXPECT_EQ(app.side.dragging, c.dragging) << c.gap.count();
    EXPECT_EQ(app.settings.side_panel_width, c.stored) << c.gap.count();
    press_side_panel_edge(app, false);
  }
}

TEST_F(SideWidth, TheWidthButtonCycles) {
  struct Case {
    uint32_t from, to;
  };
  // The button goes to the next larger of 380, 460 and 560, and back to 380 from 560 or above.
  for (const Case& c :
       {Case{380, 460}, Case{459, 460}, Case{460, 560}, Case{560, 380}, Case{700, 380}, Case{320, 380}}) {
    app.settings.side_panel_width = c.from;
    action("width");
    EXPECT_EQ(app.settings.side_panel_width, c.to) << c.from;
  }
}

}  // namespace
}  // namespace orvel::win::testing
