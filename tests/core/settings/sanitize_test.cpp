/*
 * Checks by example what sanitize_settings does to each kind of member: numbers are clamped,
 * unknown words fall back, and lists lose invalid, repeated and surplus entries. Most tests go
 * through sanitized(), which takes a default record, applies the given values and returns the
 * result, so a case sets just the members it is about. Order within the lists matters, because it
 * decides which of two clashing entries wins and which ones fall beyond a limit.
 */
#include "core/settings/sanitize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace orvel {
namespace {

using Strings = std::vector<std::string>;

Settings sanitized(const std::function<void(Settings&)>& change) {
  Settings s = default_settings();
  change(s);
  sanitize_settings(s);
  return s;
}

// Defaults must pass through unchanged, or the other tests would start from values that shift
// under them.
TEST(Sanitize, DefaultRecordIsAlreadyClean) {
  Settings s = default_settings();
  sanitize_settings(s);
  EXPECT_EQ(s, default_settings());
}

TEST(Sanitize, ClampsNumbersIntoTheirRanges) {
  struct Case {
    uint32_t Settings::*field;
    uint32_t given;
    uint32_t expected;
  };
  const Case cases[] = {
      {&Settings::sidebar_width, 0, 200},
      {&Settings::sidebar_width, 5000, 420},
      {&Settings::sidebar_width, 4294967295, 420},
      {&Settings::sidebar_width, 300, 300},
      {&Settings::sleep_after_minutes, 3000, 1440},
      {&Settings::sleep_after_minutes, 1, 5},
      {&Settings::side_panel_width, 100, 320},
      {&Settings::side_panel_width, 900, 720},
      {&Settings::newtab_dim, 95, 80},
      {&Settings::newtab_dim, 0, 0},
      {&Settings::reader_size, 40, 32},
      {&Settings::reader_size, 2, 14},
  };
  for (const auto& c : cases) {
    Settings s = sanitized([&](Settings& s) { s.*c.field = c.given; });
    EXPECT_EQ(s.*c.field, c.expected) << c.given;
  }
  // Position and maximized pass through as given; width is held to 480 to 10000 and height to 360
  // to 10000.
  Settings s = sanitized([](Settings& s) { s.window = {-5, 7, 100, 100, true}; });
  EXPECT_EQ(s.window, (WindowState{-5, 7, 480, 360, true}));
  s = sanitized([](Settings& s) { s.window = {0, 0, 20000, 20000, false}; });
  EXPECT_EQ(s.window, (WindowState{0, 0, 10000, 10000, false}));
}

TEST(Sanitize, ClosedVocabulariesFallBack) {
  struct Case {
    std::string Settings::*field;
    const char* given;
    const char* expected;
  };
  // Words match exactly, including case, so Bing and 1080p fall back. The accents sit on both
  // edges of the rejected band: by the usual hue formula #3F00FF is at about 254.8 degrees and
  // passes while #4000FF at 255.1 does not, and at the far end #FF0095 at 324.9 is refused while
  // #FF0094 at 325.2 passes. A passing accent keeps its letter case.
  const Case cases[] = {
      {&Settings::youtube_quality, "1080", "1080"},
      {&Settings::youtube_quality, "1080p", "auto"},
      {&Settings::search_engine, "coccoc", "coccoc"},
      {&Settings::search_engine, "Bing", "google"},
      {&Settings::reader_theme, "sepia", "sepia"},
      {&Settings::reader_theme, "black", "auto"},
      {&Settings::reader_font, "sans", "sans"},
      {&Settings::reader_font, "mono", "serif"},
      {&Settings::accent, "#3a7bd5", "#3a7bd5"},
      {&Settings::accent, "#5291DE", "#5291DE"},
      {&Settings::accent, "#4000FF", "#3A7BD5"},
      {&Settings::accent, "#3F00FF", "#3F00FF"},
      {&Settings::accent, "#FF0095", "#3A7BD5"},
      {&Settings::accent, "#FF0094", "#FF0094"},
      {&Settings::accent, "red", "#3A7BD5"},
      {&Settings::accent, "", "#3A7BD5"},
      {&Settings::update_feed, "https://x.vn/u.json", "https://x.vn/u.json"},
      {&Settings::update_feed, "http://x.vn/u.json", ""},
      {&Settings::update_feed, "HTTPS://x.vn/u.json", ""},
      {&Settings::update_feed, "", ""},
      // Fields no step names stay exactly as read.
      {&Settings::homepage, "  whatever ", "  whatever "},
      {&Settings::last_run_version, "", ""},
      {&Settings::side_last_app, "gone", "gone"},
  };
  for (const auto& c : cases) {
    Settings s = sanitized([&](Settings& s) { s.*c.field = c.given; });
    EXPECT_EQ(s.*c.field, c.expected) << c.given;
  }
}

TEST(Sanitize, NewtabBackgroundForms) {
  struct Case {
    const char* given;
    bool kept;
  };
  // The number after custom: may carry a plus sign and must fit in 64 bits, so
  // 18446744073709551615 is kept and one more is refused. Colours need six hex digits and obey the
  // same hue limits as the accent, which rules out #8000FF at about 270 degrees.
  const Case cases[] = {
      {"default", true},
      {"wp:orvel-pond", true},
      {"wp:misty-mountains", true},
      {"wp:unknown", false},
      {"wp:", false},
      {"color:#5291DE", true},
      {"color:#8000FF", false},
      {"color:#5291D", false},
      {"custom:", false},
      {"custom:+", false},
      {"custom:-5", false},
      {"custom:+12", true},
      {"custom:1734300000000", true},
      {"custom:18446744073709551615", true},
      {"custom:18446744073709551616", false},
      {"custom:12a", false},
      {"custom: 12", false},
      {"Default", false},
      {"", false},
  };
  for (const auto& c : cases) {
    Settings s = sanitized([&](Settings& s) { s.newtab_bg = c.given; });
    EXPECT_EQ(s.newtab_bg, c.kept ? c.given : "default") << c.given;
  }
}

TEST(Sanitize, DownloadDirMustBeAnExistingDirectory) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "orvel-sanitize-dl";
  // Leftovers of an interrupted run would make the symlink call below throw.
  fs::remove_all(dir);
  fs::create_directories(dir / "real");
  std::ofstream(dir / "file.txt") << "x";
  fs::create_directory_symlink(dir / "real", dir / "link");
  struct Case {
    std::string given;
    std::string expected;
  };
  // Links are followed, a plain file or a missing path resets the member to empty, and a blank
  // text is left alone.
  const Case cases[] = {
      {(dir / "real").string(), (dir / "real").string()},
      {" " + (dir / "real").string() + "\t", " " + (dir / "real").string() + "\t"},  // looked up trimmed, kept as is
      {(dir / "link").string(), (dir / "link").string()},
      {(dir / "file.txt").string(), ""},
      {(dir / "missing").string(), ""},
      {"   ", "   "},
      {"", ""},
  };
  for (const auto& c : cases) {
    Settings s = sanitized([&](Settings& s) { s.download_dir = c.given; });
    EXPECT_EQ(s.download_dir, c.expected) << c.given;
  }
  fs::remove_all(dir);
}

TEST(Sanitize, HostListsAreSortedWithoutBlanksOrRepeats) {
  Settings s = sanitized([](Settings& s) {
    s.shield_exceptions = {"b", " ", "a", "b", ""};
    s.popup_allow = {"z.vn", "\u3000", "a.vn", "z.vn", " a.vn"};
  });
  EXPECT_EQ(s.shield_exceptions, (Strings{"a", "b"}));
  // Kept entries are not trimmed, so " a.vn" sorts first and stays.
  EXPECT_EQ(s.popup_allow, (Strings{" a.vn", "a.vn", "z.vn"}));
}

TEST(Sanitize, NewsSourcesKeepKnownIdsAndDropNeighbourRepeats) {
  struct Case {
    Strings given;
    Strings expected;
  };
  // Unknown ids go first and neighbouring repeats second: with bbc removed the two dantri entries
  // touch and become one, whereas the vnexpress entries in the first case still have dantri
  // between them and both stay.
  const Case cases[] = {
      {{"vnexpress", "dantri", "vnexpress", "bbc"}, {"vnexpress", "dantri", "vnexpress"}},
      {{"dantri", "dantri"}, {"dantri"}},
      {{"dantri", "bbc", "dantri"}, {"dantri"}},
      {{"VnExpress", "vietnamnet"}, {"vietnamnet"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    Settings s = sanitized([&](Settings& s) { s.news_sources = c.given; });
    EXPECT_EQ(s.news_sources, c.expected);
  }
}

TEST(Sanitize, BoostsKeepNormalisedHostsAndTheLast300) {
  Settings s = sanitized([](Settings& s) {
    // Keys 1000.vn to 1300.vn have equal length, so map order is number order and the one entry
    // over the limit is taken from the front.
    for (int i = 0; i < 301; ++i) s.boosts[std::to_string(1000 + i) + ".vn"] = Boost{};
  });
  ASSERT_EQ(s.boosts.size(), 300u);
  EXPECT_FALSE(s.boosts.count("1000.vn"));
  EXPECT_TRUE(s.boosts.count("1001.vn"));
  EXPECT_TRUE(s.boosts.count("1300.vn"));

  s = sanitized([](Settings& s) {
    s.boosts["Example.com"] = Boost{};
    s.boosts["www.example.com"] = Boost{};
    s.boosts["example.com."] = Boost{};
    s.boosts[""] = Boost{};
    s.boosts["a b.vn"] = Boost{};
    // Font mono is accepted and stays, look sepia is not and becomes empty, and the css is cut
    // from 20001 characters to 20000. The boost itself survives.
    s.boosts["site.vn:8080"] = Boost{false, "mono", "sepia", std::string(20001, 'x')};
  });
  ASSERT_EQ(s.boosts.size(), 1u);  // bad keys are removed, never re-keyed
  const Boost& kept = s.boosts.at("site.vn:8080");
  EXPECT_FALSE(kept.on);
  EXPECT_EQ(kept.font, "mono");
  EXPECT_EQ(kept.look, "");
  EXPECT_EQ(kept.css.size(), 20000u);
}

SideApp app(std::string id, std::string name, std::string url) {
  return {std::move(id), std::move(name), std::move(url)};
}

TEST(Sanitize, SideAppsAreUniqueValidAndAtMostTwelve) {
  Settings s = sanitized([](Settings& s) {
    s.side_apps.clear();
    // Adding a char to a string gives a0 to a13; the first twelve stay, so the last is a11.
    for (int i = 0; i < 14; ++i) s.side_apps.push_back(app('a' + std::to_string(i), "A", "https://a.vn/"));
  });
  ASSERT_EQ(s.side_apps.size(), 12u);
  EXPECT_EQ(s.side_apps.back().id, "a11");

  s = sanitized([](Settings& s) {
    // The first app with a given id wins. A blank id or an unusable address drops the app, while a
    // blank name is filled in from the host, with repeated www prefixes removed.
    s.side_apps = {
        app("chat", "First", "https://chat.example.com/"),
        app("chat", "Second", "https://other.example.com/"),
        app(" ", "Blank id", "https://blank.example.com/"),
        app("bad", "Bad url", "not a url"),
        app("noname", " \t", "https://www.www.music.example.vn/play"),
        app("bare", "", "web.example.org"),
    };
  });
  const std::vector<SideApp> expected{
      app("chat", "First", "https://chat.example.com/"),
      app("noname", "music.example.vn", "https://www.www.music.example.vn/play"),
      app("bare", "web.example.org", "web.example.org"),  // the stored address does not change
  };
  EXPECT_EQ(s.side_apps, expected);
}

TEST(Sanitize, TimeLimitsAreKeptUnderTheirBareHost) {
  Settings s = sanitized([](Settings& s) {
    // The first two entries share the host example.com, so the later one is dropped, and the 0 is
    // raised to 5 rather than giving way to 30. Local names, the bare IPv4 address and the host
    // with an empty label are removed.
    s.time_limits = {
        {"https://www.Example.com/watch?v=1", 0},
        {"example.com", 30},
        {"news.vn", 1000},
        {"localhost", 30},
        {"orvel.localhost", 30},
        {"192.168.1.1", 30},
        {"a..vn", 30},
    };
  });
  const std::vector<TimeLimit> expected{{"example.com", 5}, {"news.vn", 720}};
  EXPECT_EQ(s.time_limits, expected);

  s = sanitized([](Settings& s) {
    for (int i = 0; i < 45; ++i) s.time_limits.push_back({"site" + std::to_string(i) + ".vn", 60});
  });
  ASSERT_EQ(s.time_limits.size(), 40u);
  EXPECT_EQ(s.time_limits.back().host, "site39.vn");
}

Space space(uint32_t id, std::string profile, std::string name = "N", std::string color = "#5291DE") {
  return {id, std::move(profile), std::move(name), std::move(color)};
}

std::vector<std::pair<std::string, uint32_t>> keys_of(const std::vector<Space>& spaces) {
  std::vector<std::pair<std::string, uint32_t>> out;
  for (const auto& s : spaces) out.emplace_back(s.profile, s.id);
  return out;
}

TEST(Sanitize, SpacesPerProfileAndUniqueIds) {
  Settings s = sanitized([](Settings& s) {
    // The space with id 0 stands outside the limit of eight, so ids 1 to 8 stay and 9 is dropped.
    for (uint32_t id = 0; id < 10; ++id) s.spaces.push_back(space(id, "default"));
    s.spaces.push_back(space(0, "default"));  // a second own space
    s.spaces.push_back(space(3, "p1"));       // id 3 is taken by another profile
    s.spaces.push_back(space(0, "p1"));
    s.spaces.push_back(space(12, ""));  // no profile
  });
  using Keys = std::vector<std::pair<std::string, uint32_t>>;
  Keys expected;
  for (uint32_t id = 0; id <= 8; ++id) expected.emplace_back("default", id);
  // Non-zero ids are unique across profiles, while 0 is unique within one, so p1 keeps its 0 and
  // loses its 3.
  expected.emplace_back("p1", 0);
  EXPECT_EQ(keys_of(s.spaces), expected);

  s = sanitized([](Settings& s) {
    // A blank name becomes "Space" and the id plus one, or Chung for id 0. Control characters are
    // deleted, not turned into spaces, so the two words of the fourth name join up. The last name
    // trims to 31 b, a space and a c, 33 characters in all; cutting at 32 leaves a trailing space
    // for the second trim.
    s.spaces = {space(3, "p1", "  "),
                space(0, "p1", ""),
                space(4, "p1", "x", "red"),
                space(5, "p1",
                      " \x01"
                      "Công\tviệc\x7f "),
                space(6, "p1", std::string(40, 'a') + " "),
                space(7, "p1", "  " + std::string(31, 'b') + " c")};
  });
  ASSERT_EQ(s.spaces.size(), 6u);
  EXPECT_EQ(s.spaces[0].name, "Space 4");
  EXPECT_EQ(s.spaces[1].name, "Chung");
  EXPECT_EQ(s.spaces[2].color, "#8A94A6");
  EXPECT_EQ(s.spaces[0].color, "#5291DE");
  EXPECT_EQ(s.spaces[3].name, "Côngviệc");
  EXPECT_EQ(s.spaces[4].name, std::string(32, 'a'));
  EXPECT_EQ(s.spaces[5].name, std::string(31, 'b'));  // cut to 32 characters, then trimmed again
}

TEST(Sanitize, HiddenElementsPerHost) {
  Settings s = sanitized([](Settings& s) {
    auto& many = s.hidden_elements["many.vn"];
    for (int i = 0; i < 250; ++i) many.push_back(".ad" + std::to_string(i));
    s.hidden_elements["blank.vn"] = {"  "};
    s.hidden_elements[""] = {".x"};
    // Repeats are dropped just between neighbours, so the .a after .b is kept; the selector of
    // 1001 characters goes and the one of 1000 stays.
    s.hidden_elements["mixed.vn"] = {".a", ".a", " ", ".b", std::string(1001, 'x'), ".a", std::string(1000, 'y')};
  });
  // blank.vn has no selectors left and the other host is empty, so both entries disappear.
  EXPECT_EQ(s.hidden_elements.size(), 2u);
  ASSERT_EQ(s.hidden_elements.at("many.vn").size(), 200u);
  EXPECT_EQ(s.hidden_elements.at("many.vn").back(), ".ad199");
  EXPECT_EQ(s.hidden_elements.at("mixed.vn"), (Strings{".a", ".b", ".a", std::string(1000, 'y')}));
}

}  // namespace
}  // namespace orvel
