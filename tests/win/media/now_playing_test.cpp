/*
 * Checks the model of players as plain data; times are passed in, so nothing waits on a clock. A
 * report is tidied and compared with where the stored player should be by now. If it brings news,
 * the entry takes the new values and time and the call returns true; if not, the entry keeps its
 * old ones and the call returns false. Players are held by key in entries, with their age in
 * order, oldest first, and both eviction and display depend on the two staying in step.
 */
#include "win/media/now_playing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace orvel::win {
namespace {

using ::testing::ElementsAre;

// Milliseconds, so kT0 + 2000 is two seconds later.
constexpr uint64_t kT0 = 1'700'000'000'000;

// Sets only the state and the title. A player must be seen playing before the model takes it in,
// so most tests start from this report.
ipc::MediaReport playing(std::string title = "Bài hát") {
  ipc::MediaReport r;
  r.playing = true;
  r.title = std::move(title);
  return r;
}

// A model that does not know the key turns this report down, so tests send playing() under the
// same key first.
ipc::MediaReport paused(std::string title = "Bài hát") {
  ipc::MediaReport r = playing(std::move(title));
  r.playing = false;
  return r;
}

// What one report leaves of a fresh player.
NowPlaying stored(const ipc::MediaReport& report) {
  // The report has to be a playing one, or no entry is made and at(1) throws. The entry is
  // returned as a copy because the model ends with this function.
  NowPlayingModel model;
  EXPECT_TRUE(apply_media_report(model, 1, report, kT0));
  return model.entries.at(1);
}

// Counts pieces, not bytes: 150 times "é" is 150 characters but 300 bytes in UTF-8.
std::string repeat(std::string_view piece, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// Titles keep 160 characters, artists and albums 100. The "é" case tells characters from bytes: a
// cut at 100 bytes would leave 50 letters instead of 100.
TEST(NowPlayingModel, TextsAreCollapsedAndCutToTheirLength) {
  struct Case {
    std::string name;
    ipc::MediaReport report;
    std::string title, artist, album;
  };
  ipc::MediaReport spaced = playing("\n  Bài   hát\t\nthử  ");
  // No-break spaces count as white space too, as do the wide and em spaces in the album; each run
  // becomes one plain space.
  spaced.artist = "  Nghệ\u00a0\u00a0sĩ A ";
  spaced.album = "\u3000Album\u2003 một";
  ipc::MediaReport long_texts = playing(repeat("a", 200));
  long_texts.artist = repeat("é", 150);
  long_texts.album = repeat("b", 101);
  const std::vector<Case> cases = {
      {"white space collapsed, none at the ends", spaced, "Bài hát thử", "Nghệ sĩ A", "Album một"},
      {"cut by characters, no ellipsis", long_texts, repeat("a", 160), repeat("é", 100), repeat("b", 100)},
      {"absent texts are empty", playing(""), "", "", ""},
  };
  for (const Case& c : cases) {
    const NowPlaying entry = stored(c.report);
    EXPECT_EQ(entry.title, c.title) << c.name;
    EXPECT_EQ(entry.artist, c.artist) << c.name;
    EXPECT_EQ(entry.album, c.album) << c.name;
  }
}

TEST(NowPlayingModel, OnlyPlainWebAddressesOfPicturesAreKept) {
  const std::string https = "https://img.example/c.jpg";
  // The address before the filling is 20 characters long, which makes the whole exactly 1200.
  const std::string at_limit = "https://img.example/" + repeat("x", 1200 - 20);
  ASSERT_EQ(at_limit.size(), 1200u);
  struct Case {
    std::string artwork;
    std::string kept;
  };
  const std::vector<Case> cases = {
      {https, https},
      {"http://img.example/c.jpg", "http://img.example/c.jpg"},
      {"  " + https + "\n", https},
      {"HTTPS://img.example/c.jpg", ""},
      {"https://img.example/a b.jpg", ""},
      {"https://img.example/\"onerror=\"x.jpg", ""},
      {"https://img.example/'.jpg", ""},
      {"https://img.example/<b>.jpg", ""},
      {"data:image/png;base64,AAAA", ""},
      {"javascript:alert(1)", ""},
      {at_limit, at_limit},
      {at_limit + "x", ""},
  };
  for (const Case& c : cases) {
    ipc::MediaReport report = playing();
    report.artwork = c.artwork;
    // stored() also expects the report to be accepted, so an unusable picture costs only the
    // picture.
    EXPECT_EQ(stored(report).artwork, c.kept) << c.artwork;
  }
  EXPECT_EQ(stored(playing()).artwork, "");
}

// Position and duration are held between 0 and 604800 seconds, a week, so 1e9 becomes 604800.
// Infinity becomes 0 instead, so it must be caught before that limit is applied. A rate is not
// pulled to a limit: outside 0.06 to 16 it becomes 1, as with 0.05 and 16.5.
TEST(NowPlayingModel, NumbersOutOfRangeFallBack) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    std::optional<double> given;
    double position;  // also what a duration becomes
    double rate;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 0, 1}, {1e9, 604800, 1},   {-3, 0, 1},   {kNaN, 0, 1},    {kInf, 0, 1},      {0, 0, 1},
      {0.05, 0.05, 1},      {0.06, 0.06, 0.06}, {16, 16, 16}, {16.5, 16.5, 1}, {42.25, 42.25, 1},
  };
  for (const Case& c : cases) {
    ipc::MediaReport report = playing();
    report.position = c.given;
    report.duration = c.given;
    // One number goes into all three fields, so each row shows both rules on the same input.
    report.rate = c.given;
    const NowPlaying entry = stored(report);
    const std::string name = c.given ? std::to_string(*c.given) : "absent";
    EXPECT_EQ(entry.position, c.position) << name;
    EXPECT_EQ(entry.duration, c.position) << name;
    EXPECT_EQ(entry.rate, c.rate) << name;
  }
}

TEST(NowPlayingModel, PlayersEnterPlayingAndLeaveWithNone) {
  NowPlayingModel model;
  ipc::MediaReport none;
  none.none = true;
  // Neither a pause nor an end makes a player out of an unknown key, and false tells the caller
  // that nothing changed.
  EXPECT_FALSE(apply_media_report(model, 1, paused("x"), kT0));
  EXPECT_FALSE(apply_media_report(model, 1, none, kT0));
  EXPECT_TRUE(model.entries.empty());

  EXPECT_TRUE(apply_media_report(model, 1, playing("x"), kT0));
  EXPECT_THAT(model.order, ElementsAre(1u));
  // Once in, a pause is news and the player stays, paused.
  EXPECT_TRUE(apply_media_report(model, 1, paused("x"), kT0 + 10));
  EXPECT_FALSE(model.entries.at(1).playing);

  // `none` needs nothing else of the report.
  none.playing = true;
  none.title = "y";
  EXPECT_TRUE(apply_media_report(model, 1, none, kT0 + 20));
  EXPECT_TRUE(model.entries.empty());
  EXPECT_TRUE(model.order.empty());
  // Removing a key that is already gone returns false, so it can be told from a real removal.
  EXPECT_FALSE(remove_tab_id(model, 1));
}

// The stored player is at 10 and plays at rate 1, so two seconds later it is expected at 12. A
// position less than 1.5 s off is no news: 10.6 is 1.4 away and passes, 13.6 is 1.6 away and
// counts as a seek.
TEST(NowPlayingModel, AReportWhereThePlayerShouldBeBringsNothingNew) {
  ipc::MediaReport at10 = playing();
  at10.position = 10;
  at10.duration = 200;
  struct Case {
    std::string name;
    double position;
    // Absent means rate 1, the same as in the first report.
    std::optional<double> rate;
    bool playing;
    std::string title;
    bool changed;
  };
  const std::vector<Case> cases = {
      {"within 1.5 s of 12", 12.9, std::nullopt, true, "Bài hát", false},
      {"behind by less than 1.5 s", 10.6, std::nullopt, true, "Bài hát", false},
      {"1.6 s ahead of 12", 13.6, std::nullopt, true, "Bài hát", true},
      {"a seek back", 2, std::nullopt, true, "Bài hát", true},
      {"another title", 12, std::nullopt, true, "Bài khác", true},
      {"another rate", 12, 1.5, true, "Bài hát", true},
      {"paused there", 12, std::nullopt, false, "Bài hát", true},
  };
  for (const Case& c : cases) {
    NowPlayingModel model;
    ASSERT_TRUE(apply_media_report(model, 1, at10, kT0));
    ipc::MediaReport later = at10;
    later.position = c.position;
    later.rate = c.rate;
    later.playing = c.playing;
    later.title = c.title;
    EXPECT_EQ(apply_media_report(model, 1, later, kT0 + 2000), c.changed) << c.name;
    const NowPlaying& entry = model.entries.at(1);
    // Position and time stay a pair. With no news both keep their old values, 10 at kT0, and still
    // give 12 for this moment; changing just one would shift every later estimate.
    EXPECT_EQ(entry.position, c.changed ? c.position : 10) << c.name;
    EXPECT_EQ(entry.at, c.changed ? kT0 + 2000 : kT0) << c.name;
  }

  // A paused player is expected where it stopped; a faster one further on.
  NowPlayingModel model;
  ipc::MediaReport stopped = at10;
  stopped.playing = true;
  ASSERT_TRUE(apply_media_report(model, 1, stopped, kT0));
  stopped.playing = false;
  ASSERT_TRUE(apply_media_report(model, 1, stopped, kT0 + 1));
  // A minute has passed, but a paused player is not expected to move: 10.4 is compared with 10,
  // not with 70.
  stopped.position = 10.4;
  EXPECT_FALSE(apply_media_report(model, 1, stopped, kT0 + 60'000));
  ipc::MediaReport fast = at10;
  fast.rate = 2;
  ASSERT_TRUE(apply_media_report(model, 2, fast, kT0));
  // At rate 2 the player should be at 10 + 2 * 2 = 14, so 14.5 is close enough. Reckoned at rate
  // 1, it would be 2.5 s off and count as news.
  fast.position = 14.5;
  EXPECT_FALSE(apply_media_report(model, 2, fast, kT0 + 2000));
}

// The model holds six players. With all of them playing, the seventh pushes out key 1, the oldest.
TEST(NowPlayingModel, ASeventhPlayerEvictsTheOldestPausedOneElseTheOldest) {
  NowPlayingModel all_playing;
  for (uint64_t key = 1; key <= 7; ++key) ASSERT_TRUE(apply_media_report(all_playing, key, playing(), kT0 + key));
  EXPECT_THAT(all_playing.order, ElementsAre(2u, 3u, 4u, 5u, 6u, 7u));
  EXPECT_FALSE(all_playing.entries.contains(1));

  NowPlayingModel six_paused;
  for (uint64_t key = 1; key <= 6; ++key) {
    // Each key has to play first, since a pause from an unknown player is refused.
    ASSERT_TRUE(apply_media_report(six_paused, key, playing(), kT0));
    ASSERT_TRUE(apply_media_report(six_paused, key, paused(), kT0));
  }
  ASSERT_TRUE(apply_media_report(six_paused, 7, playing(), kT0));
  EXPECT_THAT(six_paused.order, ElementsAre(2u, 3u, 4u, 5u, 6u, 7u));

  // A playing player older than every paused one stays.
  NowPlayingModel mixed;
  ASSERT_TRUE(apply_media_report(mixed, 1, playing(), kT0));
  for (uint64_t key = 2; key <= 6; ++key) {
    ASSERT_TRUE(apply_media_report(mixed, key, playing(), kT0));
    ASSERT_TRUE(apply_media_report(mixed, key, paused(), kT0));
  }
  // Key 1 is the oldest but playing, so key 2, the oldest paused one, makes room.
  ASSERT_TRUE(apply_media_report(mixed, 7, playing(), kT0));
  EXPECT_THAT(mixed.order, ElementsAre(1u, 3u, 4u, 5u, 6u, 7u));
  EXPECT_EQ(mixed.entries.size(), 6u);
}

TEST(NowPlayingModel, DisplayOrderIsPlayingNewestFirstThenPausedNewestFirst) {
  NowPlayingModel model;
  constexpr uint64_t a = 11, b = 22;
  ASSERT_TRUE(apply_media_report(model, a, playing("A"), kT0));
  ASSERT_TRUE(apply_media_report(model, b, playing("B"), kT0 + 1));
  // Order runs oldest first and is now a, b; the display turns it round.
  EXPECT_THAT(media_entries(model), ElementsAre(b, a));
  ASSERT_TRUE(apply_media_report(model, a, paused("A"), kT0 + 2));
  EXPECT_THAT(media_entries(model), ElementsAre(b, a));
  ASSERT_TRUE(apply_media_report(model, b, paused("B"), kT0 + 3));
  EXPECT_THAT(media_entries(model), ElementsAre(b, a));
  // Starting again moves a player to the newest place.
  ASSERT_TRUE(apply_media_report(model, a, playing("A"), kT0 + 4));
  EXPECT_THAT(model.order, ElementsAre(b, a));
  EXPECT_THAT(media_entries(model), ElementsAre(a, b));
  // A playing player's new track keeps its place.
  ASSERT_TRUE(apply_media_report(model, b, playing("B"), kT0 + 5));
  // This player was already playing, so the new title updates it in place and b, started later,
  // still shows first.
  ASSERT_TRUE(apply_media_report(model, a, playing("A2"), kT0 + 6));
  EXPECT_THAT(model.order, ElementsAre(a, b));
  EXPECT_THAT(media_entries(model), ElementsAre(b, a));
}

// Once the last report is four seconds old, silence pauses the player at the position it has
// reached by then: from 30 at rate 2, 4 s give 38, 5 s give 40 and 600 s give 1230.
TEST(NowPlayingModel, SilenceTakesAPlayerAsPausedAfterFourSeconds) {
  ipc::MediaReport fast = playing();
  fast.position = 30;
  fast.rate = 2;
  struct Case {
    std::string name;
    uint64_t after_ms;
    bool paused;
    double position;
  };
  const std::vector<Case> cases = {
      {"3 s: nothing", 3000, false, 30},
      {"just short of 4 s", 3999, false, 30},
      {"4 s", 4000, true, 38},
      {"5 s at rate 2", 5000, true, 40},
      {"not capped at the duration", 600'000, true, 1230},
  };
  for (const Case& c : cases) {
    NowPlayingModel model;
    ASSERT_TRUE(apply_media_report(model, 1, fast, kT0));
    EXPECT_EQ(pause_on_silence(model, 1, kT0 + c.after_ms), c.paused) << c.name;
    // A reference into the model, so these checks must come before the later call below, which may
    // pause the player and change the entry.
    const NowPlaying& entry = model.entries.at(1);
    EXPECT_EQ(entry.playing, !c.paused) << c.name;
    EXPECT_EQ(entry.position, c.position) << c.name;
    // The new position goes with the new time; a silence that came too early leaves both alone.
    EXPECT_EQ(entry.at, c.paused ? kT0 + c.after_ms : kT0) << c.name;
    // Paused already, or no player: nothing.
    EXPECT_EQ(pause_on_silence(model, 1, kT0 + 1'000'000), !c.paused) << c.name;
    EXPECT_FALSE(pause_on_silence(model, 2, kT0 + 1'000'000)) << c.name;
  }
  // A report from a clock ahead of now counts no time.
  NowPlayingModel ahead;
  // The report's time lies 10 s after now. Subtracting these unsigned times would wrap round to a
  // huge age and pause the player at once, so the age has to count as zero.
  ASSERT_TRUE(apply_media_report(ahead, 1, fast, kT0 + 10'000));
  EXPECT_FALSE(pause_on_silence(ahead, 1, kT0));
}

TEST(NowPlayingModel, EntriesReadAsThePagesExpect) {
  ipc::MediaReport full = playing("T");
  full.artist = "Ar";
  full.album = "Al";
  full.artwork = "https://i.example/a.png";
  full.position = 12.5;
  full.duration = 200;
  full.rate = 1.25;
  full.video = true;
  full.canPrev = true;
  full.pip = true;
  NowPlayingModel model;
  ASSERT_TRUE(apply_media_report(model, 1, full, kT0));
  // Whole objects are compared, so a missing or extra field fails as surely as a wrong value.
  // canNext was not set and must still appear, as false.
  EXPECT_EQ(now_playing_json(model.entries.at(1)),
            json::Value::parse(R"({"playing":true,"title":"T","artist":"Ar","album":"Al",
              "artwork":"https://i.example/a.png","position":12.5,"duration":200.0,"rate":1.25,"video":true,
              "canPrev":true,"canNext":false,"pip":true,"at":1700000000000})"));
}

}  // namespace
}  // namespace orvel::win
