/*
 * Checks the JSON that describes players to the pages: one row, the record of all rows with
 * "current", and the same record inside the state snapshot. A row joins the stored report with its
 * tab's address, favicon and mute state, looked up by the id the player is stored under. An id
 * without an open tab keeps its player in the model but yields no row.
 */
#include "win/media/media_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "win/app/ui_state.h"
#include "win/media/media_fixture.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

class MediaRows : public testing::MediaWindow {};

TEST_F(MediaRows, ARowTellsWhereThePlayerPlays) {
  const uint64_t web = add_tab("https://music.example:8443/song?id=1");
  // An internal page has no site to name, so its host and name both read "Orvel".
  const uint64_t internal = add_tab("orvel://localhost/newtab");
  // The number ends up in the icon's address as "?v=3"; a new number therefore gives a new
  // address.
  tabs::tab_by_id(app.win.tabs, web)->favicon = 3;
  tabs::tab_by_id(app.win.tabs, web)->muted = true;
  report(web, "Bài hát thử");
  report(internal, "Âm báo");

  const json::Value row = *media_session_json(app, web);
  EXPECT_EQ(row["id"], web);
  EXPECT_EQ(row["kind"], "tab");
  EXPECT_EQ(row["host"], "music.example");
  EXPECT_EQ(row["name"], "music.example");
  EXPECT_EQ(row["favicon"], "/favicon/" + std::to_string(web) + "?v=3");
  EXPECT_EQ(row["muted"], true);
  EXPECT_EQ(row["title"], "Bài hát thử");
  EXPECT_EQ(row["playing"], true);
  // The time comes from the running clock, so only its presence is checked.
  EXPECT_TRUE(row.contains("at"));

  const json::Value own = *media_session_json(app, internal);
  EXPECT_EQ(own["host"], "Orvel");
  EXPECT_EQ(own["name"], "Orvel");
  EXPECT_TRUE(own["favicon"].is_null());
  EXPECT_EQ(own["muted"], false);
}

TEST_F(MediaRows, PlayersOfOtherWindowsShowAndGoneTabsDoNot) {
  const uint64_t here = add_tab("https://a.example/");
  app.windows.push_back(make_window(1, WindowKind::Normal));
  // The second tab is added while window 1 is current; after the switch back, its row can only
  // come from a search beyond window 0.
  switch_to_window(app, 1);
  const uint64_t there = add_tab("https://b.example/");
  switch_to_window(app, 0);
  report(here, "A");
  report(there, "B");
  constexpr uint64_t kGone = 4242;
  constexpr uint64_t kSideView = (uint64_t{1} << 48) + 1;
  // Reports are stored without asking whether the tab exists; the filtering happens when rows are
  // built.
  report(kGone, "C");
  report(kSideView, "D");

  EXPECT_TRUE(media_session_json(app, there));
  EXPECT_EQ((*media_session_json(app, there))["host"], "b.example");
  EXPECT_FALSE(media_session_json(app, kGone));
  EXPECT_FALSE(media_session_json(app, kSideView));
  EXPECT_FALSE(media_session_json(app, 777)) << "no player";

  // The newest player has no row: nothing is current.
  const json::Value record = media_sources_json(app);
  ASSERT_EQ(record["sources"].size(), 2u);
  EXPECT_EQ(record["sources"][0]["id"], there);
  EXPECT_EQ(record["sources"][1]["id"], here);
  EXPECT_TRUE(record["current"].is_null());
  EXPECT_EQ(record["mini"], false);

  // With these two gone, the newest player left has a row again and "current" can be filled.
  remove_tab_id(app.media.players, kGone);
  remove_tab_id(app.media.players, kSideView);
  // Paused, this player sorts behind the playing one, although it was first in the list above.
  report(there, "B2", false);
  report(here, "A2");
  const json::Value now = media_sources_json(app);
  EXPECT_EQ(now["current"], here);
  EXPECT_EQ(now["sources"][0]["id"], here);
}

TEST_F(MediaRows, TheStateSnapshotCarriesTheRecord) {
  const uint64_t tab = add_tab("https://a.example/");
  report(tab, "Bài hát thử");
  open_mini();
  const json::Value state = json::Value::parse(ui_state_text(app, nullptr));
  EXPECT_EQ(state["media"]["current"], tab);
  EXPECT_EQ(state["media"]["mini"], true);
  EXPECT_EQ(state["media"]["sources"][0]["title"], "Bài hát thử");
}

}  // namespace
}  // namespace orvel::win
