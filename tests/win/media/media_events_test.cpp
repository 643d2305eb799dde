/*
 * Sends player reports, navigations, audio changes and page ends through a headless browser and
 * checks two things side by side: the players kept in app.media.players and the messages the mini
 * player's page received. The page's "ready" draws a message of its own, so counts start from that
 * one. Tests that report before opening the mini player find the player already in that first
 * message.
 */
#include "win/media/media_events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "win/media/media_fixture.h"
#include "win/mod/tab_events.h"
#include "win/multiwin/window_close.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

// sources_shown() reads the newest message, so the mini player must have been opened and said
// "ready" before it is called; back() on an empty list is undefined.
class MediaEvents : public testing::MediaWindow {
 protected:
  // How many players the mini player's page last heard of.
  size_t sources_shown() const { return mini_messages().back()["sources"].size(); }
};

TEST_F(MediaEvents, ReportsThatChangeThePlayerReachTheMiniPlayer) {
  const uint64_t tab = add_tab("https://a.example/");
  open_mini();
  ASSERT_EQ(sources_shown(), 0u);
  // Opening the mini player marks the state dirty too, so the flag is cleared to show the report's
  // own effect.
  app.win.state_dirty = false;
  report(tab, "Bài hát thử");
  EXPECT_TRUE(app.win.state_dirty);
  ASSERT_EQ(mini_messages().size(), 2u);
  EXPECT_EQ(sources_shown(), 1u);

  // A paused player that never played stays out; a repeat is no news.
  report(add_tab("https://b.example/"), "x", false);
  // Passes as a repeat because it follows at once: its absent position counts as 0, within 1.5 s
  // of where the player is expected by now.
  report(tab, "Bài hát thử");
  EXPECT_EQ(mini_messages().size(), 2u);
  EXPECT_EQ(app.media.players.entries.size(), 1u);
}

TEST_F(MediaEvents, ANewPageLoadEndsThePlayer) {
  const uint64_t tab = add_tab("https://a.example/");
  report(tab, "Bài hát thử");
  open_mini();
  // The next page is on the same host, and the player still goes: a new load ends it whatever the
  // address.
  on_nav_starting(app, AppEvent::NavStarting{.url = "https://a.example/next", .tab = tab});
  EXPECT_FALSE(app.media.players.entries.contains(tab));
  EXPECT_EQ(sources_shown(), 0u);
}

TEST_F(MediaEvents, SilenceAfterFourSecondsPausesThePlayer) {
  const uint64_t tab = add_tab("https://a.example/");
  report(tab, "Bài hát thử");
  open_mini();
  on_audio(app, AppEvent::Audio{.tab = tab, .playing = false});
  EXPECT_TRUE(app.media.players.entries.at(tab).playing) << "a fresh report stands";

  // Ages the report by 5000 ms instead of sleeping, which takes it past the four-second limit.
  app.media.players.entries.at(tab).at -= 5000;
  on_audio(app, AppEvent::Audio{.tab = tab, .playing = true});
  EXPECT_TRUE(app.media.players.entries.at(tab).playing);
  on_audio(app, AppEvent::Audio{.tab = tab, .playing = false});
  EXPECT_FALSE(app.media.players.entries.at(tab).playing);
  EXPECT_EQ(mini_messages().back()["sources"][0]["playing"], false);
}

// Every way a tab's page ends takes its player with it, and the mini player
// hears of it.
TEST_F(MediaEvents, ThePlayerGoesWithItsPage) {
  struct Case {
    std::string name;
    bool own_window;  // the tab lives in a window of its own
    std::function<void(uint64_t tab)> end;
  };
  const std::vector<Case> cases = {
      {"tab closed", false, [&](uint64_t tab) { close_tab(app, tab); }},
      {"tab put to sleep", false, [&](uint64_t tab) { sleep_tab(app, tab); }},
      {"page crashed", false,
       [&](uint64_t tab) {
         (void)handle_user_event(app, services.commands(), AppEvent{AppEvent::Crashed{.tab = tab}});
       }},
      {"window closed", true,
       [&](uint64_t tab) {
         // close_window() takes no window and acts on the current one, hence the switch. A failed
         // ASSERT here leaves only the lambda, not the test.
         ASSERT_TRUE(switch_to_window(app, *window_of_tab(app, tab)));
         close_window(app);
       }},
  };
  // This player outlives every case, so each one shows that only the ending tab's player goes and
  // that "current" falls back to the one left.
  const uint64_t kept = open_tab(app, "https://kept.example/", std::nullopt, false, std::nullopt, true);
  report(kept, "Ở lại");
  open_mini();
  uint32_t next_window = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.own_window) {
      app.windows.push_back(make_window(next_window, WindowKind::Normal));
      ASSERT_TRUE(switch_to_window(app, next_window++));
    }
    // A background tab with its page.
    const uint64_t ending = open_tab(app, "https://ending.example/", std::nullopt, false, std::nullopt, false);
    ASSERT_TRUE(ensure_tab_view(app, ending));
    // The report then comes from a tab that is not in the current window when the case has a
    // window of its own.
    ASSERT_TRUE(switch_to_window(app, 0));
    report(ending, "Đi");
    ASSERT_EQ(sources_shown(), 2u);

    c.end(ending);
    EXPECT_FALSE(app.media.players.entries.contains(ending));
    EXPECT_THAT(app.media.players.order, ::testing::ElementsAre(kept));
    EXPECT_EQ(sources_shown(), 1u);
    EXPECT_EQ(mini_messages().back()["current"], kept);
  }
}

}  // namespace
}  // namespace orvel::win
