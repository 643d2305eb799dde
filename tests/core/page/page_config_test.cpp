/*
 * Checks the record of page settings on its whole way: built from the user's settings, the shield
 * policy and the state of the window, written as JSON, then put into the helper scripts or into an
 * update call. Tests of the first step compare whole records, so a field that changes by accident
 * fails a row as surely as one that does not change. Tests of the later steps take the written
 * JSON as given and check the text around it.
 */
#include "core/page/page_config.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/filters/shields.h"
#include "core/page/sign_in.h"
#include "core/settings/settings.h"

namespace orvel::page {
namespace {

// The window's share of the inputs. The defaults describe an ordinary window, so a row names just
// the fields it changes.
struct Window {
  bool safe_mode = false;
  uint32_t inset = 0;
  bool peek_window = false;
  bool side_app = false;
};

// Derives the shield policy from the same settings, so a change to a blocking switch reaches the
// record by both arguments. The peek_window and side_app flags are both bool and stand side by
// side, so the compiler would not notice them swapped.
PageConfig config_for(const Settings& settings, const Window& w = {}) {
  return page_config_from(settings, filters::shield_policy(settings), w.safe_mode, w.inset, w.peek_window, w.side_app);
}

TEST(PageConfig, DefaultSettingsWriteEveryKeyInOrder) {
  const std::string json = write_page_config(config_for(Settings{}));
  EXPECT_TRUE(json.starts_with(R"({"cosmetic":true,"youtubeBackground":true,"youtubeSkipAds":true,)")) << json;
  // The sign-in part is inserted as a JSON object, not as a quoted string. Comparing the full text
  // also fixes the order of the keys, which a parsed comparison would not show.
  EXPECT_EQ(json,
            R"({"cosmetic":true,"youtubeBackground":true,"youtubeSkipAds":true,"youtubeHideShorts":false,)"
            R"("youtubeHideEndCards":false,"youtubeQuality":"auto","youtubeTheater":false,"inset":0,)"
            R"("smoothScroll":true,"preload":"standard","linkPreview":true,"peek":true,"quickLook":false,"signIn":)" +
                write_sign_in_config() + "}");
}

// Each row changes default settings and a window, then applies the expected differences to a
// default record. Rows that raise two inputs show which one wins: safe mode turns preload off
// although the settings ask for full, and a side app with inset 88 in a peek window still expects
// the default inset and quick look, with peek turned off.
TEST(PageConfig, FollowsSettingsShieldsAndWindow) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> change;
    Window window;
    std::function<void(PageConfig&)> expect;  // applied to the default record
  };
  const auto none = [](Settings&) {};
  const Case cases[] = {
      {"safe mode",
       [](Settings& s) { s.preload = Preload::Full; },
       {.safe_mode = true},
       [](PageConfig& c) { c.preload = "off", c.link_preview = false; }},
      {"full preload", [](Settings& s) { s.preload = Preload::Full; }, {}, [](PageConfig& c) { c.preload = "full"; }},
      {"preload off", [](Settings& s) { s.preload = Preload::Off; }, {}, [](PageConfig& c) { c.preload = "off"; }},
      {"link previews off",
       [](Settings& s) { s.link_previews = false; },
       {},
       [](PageConfig& c) { c.link_preview = false; }},
      {"adblock off",
       [](Settings& s) { s.adblock = false; },
       {},
       // Cookie banners are still blocked, so cosmetic filtering stays on.
       [](PageConfig& c) { c.youtube_skip_ads = false; }},
      {"skip ads off",
       [](Settings& s) { s.youtube_skip_ads = false; },
       {},
       [](PageConfig& c) { c.youtube_skip_ads = false; }},
      {"cosmetic filtering off",
       [](Settings& s) { s.cosmetic_filtering = false; },
       {},
       [](PageConfig& c) { c.cosmetic = false; }},
      {"adblock and cookie banners off",
       [](Settings& s) {
         // Cosmetic filtering goes off here because both blockers are off; with adblock alone off,
         // the row above keeps it on.
         s.adblock = false;
         s.block_cookie_banners = false;
       },
       {},
       [](PageConfig& c) { c.cosmetic = false, c.youtube_skip_ads = false; }},
      {"youtube",
       [](Settings& s) {
         s.youtube_background = false;
         s.youtube_hide_shorts = true;
         s.youtube_hide_end_cards = true;
         s.youtube_quality = "hd1080";
         s.youtube_theater = true;
       },
       {},
       [](PageConfig& c) {
         c.youtube_background = false, c.youtube_hide_shorts = true, c.youtube_hide_end_cards = true;
         c.youtube_quality = "hd1080", c.youtube_theater = true;
       }},
      {"smooth scroll and peek off",
       [](Settings& s) {
         s.smooth_scroll = false;
         s.peek_shift_click = false;
       },
       {},
       [](PageConfig& c) { c.smooth_scroll = false, c.peek = false; }},
      {"floating toolbar", none, {.inset = 88}, [](PageConfig& c) { c.inset = 88; }},
      {"peek window", none, {.peek_window = true}, [](PageConfig& c) { c.quick_look = true; }},
      {"side app", none, {.inset = 88, .peek_window = true, .side_app = true}, [](PageConfig& c) { c.peek = false; }},
  };
  for (const auto& c : cases) {
    Settings settings;
    c.change(settings);
    PageConfig expected;
    c.expect(expected);
    // Compares the whole record, so fields that the row does not mention must still have their
    // defaults.
    EXPECT_EQ(config_for(settings, c.window), expected) << c.name;
  }
}

TEST(PageConfig, TextsAreEscapedAndTheWholeParses) {
  PageConfig config;
  // Mixes a quote, a backslash, control characters and text outside ASCII. The space after \x01 is
  // needed: it ends the hex escape, which would otherwise take the following c as one more digit.
  config.youtube_quality = "say \"hi\"\\\n\t\x01 chất lượng cao ✓";
  config.preload = "off";
  // The largest value of the type, 4294967295, would come out as -1 if it were written through a
  // signed 32-bit number.
  config.inset = std::numeric_limits<uint32_t>::max();
  const auto parsed = nlohmann::json::parse(write_page_config(config));
  EXPECT_EQ(parsed["youtubeQuality"], config.youtube_quality);
  EXPECT_EQ(parsed["preload"], "off");
  EXPECT_EQ(parsed["inset"], 4294967295u);
  // Thirteen plain settings and the signIn object make 14 keys. The table sizes below are also
  // fixed in the sign-in tests, so a new entry there has to be counted in both places.
  EXPECT_EQ(parsed.size(), 14u);
  EXPECT_EQ(parsed["signIn"]["hosts"].size(), 14u);
  EXPECT_EQ(parsed["signIn"]["paths"].size(), 20u);
}

TEST(PageConfig, HelperGetsTheJsonInEveryMarker) {
  const PageConfig config;
  const std::string json = write_page_config(config);
  struct Case {
    std::string helper;
    std::string expected;
  };
  // The marker includes the empty braces after the comment, so they are replaced too and do not
  // stay behind the JSON. The second row has two markers with nothing between them, and both must
  // be filled.
  const Case cases[] = {
      {"const c = /*__ORVEL_CONFIG__*/{};\nf(/*__ORVEL_CONFIG__*/{});", "const c = " + json + ";\nf(" + json + ");"},
      {"/*__ORVEL_CONFIG__*/{}/*__ORVEL_CONFIG__*/{}", json + json},
      // Anything short of the whole marker stays as it is.
      {"a /*__ORVEL_CONFIG__*/ { } /*__ORVEL_CONFIG__*/{", "a /*__ORVEL_CONFIG__*/ { } /*__ORVEL_CONFIG__*/{"},
      {"", ""},
  };
  // Each part on its own, whatever the other holds.
  for (const auto& c : cases) {
    const PageHelper built = build_page_helper({.helper = c.helper, .page_world = "w(/*__ORVEL_CONFIG__*/{})"}, config);
    EXPECT_EQ(built.helper, c.expected) << c.helper;
    EXPECT_EQ(built.page_world, "w(" + json + ")");
    // Runs the same rows through the other part, with the helper left empty, to show that both are
    // filled by the same rules.
    EXPECT_EQ(build_page_helper({.helper = "", .page_world = c.helper}, config).page_world, c.expected) << c.helper;
  }
}

TEST(PageConfig, UpdateScriptCallsTheHelperWhenItIsThere) {
  const PageConfig config;
  // The check in front of the call makes the script do nothing on a page where the function is not
  // defined, where a bare call would throw.
  EXPECT_EQ(page_config_update_script(config),
            "window.__orvelSetConfig && window.__orvelSetConfig(" + write_page_config(config) + ");");
}

}  // namespace
}  // namespace orvel::page
