// What a page's media tell the browser, and what the browser's media
// controls do there: the page-world part of the page helper in real web
// views, pages from a server on 127.0.0.1.

#include <gtest/gtest.h>

#include "e2e/loopback_server.h"
#include "e2e/page_world_fixture.h"

namespace orvel::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Each test opens a page in a real view and drives it with script run in the page's own world. It
// then reads what came back: either the `media` reports gathered in `messages`, or the effect of
// `window.__orvelMedia` on the player or on the session's handlers. `messages` grows for the whole
// test, so a wait meant for a later report needs a start index or a match no earlier report can
// meet. Playback and reports arrive while the loop runs, hence the waits in place of direct
// checks.
constexpr char kPlayerPage[] =
    "<!doctype html><meta charset=utf-8><title>Nhạc thử</title><audio id=a src=/tone.wav preload=auto></audio>";
// With no media element here, whatever is reported or called can come only from
// `navigator.mediaSession`.
constexpr char kSessionPage[] = "<!doctype html><meta charset=utf-8><title>Không có trình phát</title><p>x";

class PageMediaTest : public PageWorldTest {
 protected:
  // The tone's 12 seconds are the duration and the upper seek limit the tests count on. A path not
  // listed, the artwork addresses included, is answered with the player page, so only the
  // addresses of pictures can be checked.
  LoopbackServer server{kPlayerPage,
                        {{"/tone.wav", {"Content-Type: audio/wav\r\n", wav_tone(12)}},
                         {"/session", {"Content-Type: text/html; charset=utf-8\r\n", kSessionPage}}}};

  platform::WebView& player_page() {
    platform::WebView& v = open_loaded(server.url("/"));
    // At `readyState` 1 the metadata is in: the duration is known and setting `currentTime` really
    // seeks.
    EXPECT_TRUE(wait_page(v, "document.getElementById('a').readyState >= 1"));
    return v;
  }
};

TEST_F(PageMediaTest, NothingIsSaidUntilSomethingPlaysThenEveryChangeIs) {
  platform::WebView& v = player_page();
  // Two of the report's one-second ticks over a loaded, silent player.
  idle(2500ms);
  EXPECT_TRUE(of("media").empty());

  // `play()` returns a promise; the trailing `, 0` makes the script's value a plain number
  // instead.
  eval(v, "document.getElementById('a').play(), 0");
  auto playing = wait_message("media", [](const json& m) { return m.value("playing", false); });
  ASSERT_TRUE(playing);
  EXPECT_EQ(playing->value("title", ""), "Nhạc thử");
  EXPECT_EQ(playing->value("duration", 0.0), 12.0);
  // The fallback is the opposite of the expected value, so a report lacking the field fails too.
  EXPECT_EQ(playing->value("video", true), false);
  EXPECT_EQ(playing->value("canNext", true), false);
  // Said through the page's own channel, which the browser trusts for this alone.
  EXPECT_FALSE(messages.front().from_helper);

  // Taken before the pause, so that no report already kept can satisfy the wait.
  const size_t after = messages.size();
  eval(v, "document.getElementById('a').pause(), 0");
  // `contains` comes first because `[]` on a const JSON object must not be given a missing key.
  EXPECT_TRUE(wait_message(
      "media", [](const json& m) { return m.contains("playing") && !m["playing"]; }, after));
}

TEST_F(PageMediaTest, NextAndPrevWithoutHandlersMoveTenSecondsWithinThePlayer) {
  platform::WebView& v = player_page();
  struct Case {
    const char* action;
    double from, to;
  };
  // From 5, ten seconds on would be 15, past the 12-second end, so 12 is expected; from 4, ten
  // back would be -6, so 0.
  for (const Case& c : {Case{"next", 0, 10}, Case{"next", 5, 12}, Case{"prev", 4, 0}, Case{"prev", 11, 1}}) {
    SCOPED_TRACE(std::string(c.action) + " from " + std::to_string(c.from));
    eval(v, "document.getElementById('a').currentTime = " + std::to_string(c.from) + ", 0");
    // The start must have taken hold before the action. The player is never started here, so the
    // position does not drift out of the 0.05 tolerance.
    ASSERT_TRUE(
        wait_page(v, "Math.abs(document.getElementById('a').currentTime - " + std::to_string(c.from) + ") < 0.05"));
    eval(v, "window.__orvelMedia('" + std::string(c.action) + "', 0), 0");
    EXPECT_TRUE(
        wait_page(v, "Math.abs(document.getElementById('a').currentTime - " + std::to_string(c.to) + ") < 0.05"))
        << eval(v, "document.getElementById('a').currentTime");
  }
}

TEST_F(PageMediaTest, WithoutAPlayerSeekingGoesToTheSessionsHandlers) {
  platform::WebView& v = open_loaded(server.url("/session"));
  // Each handler keeps a plain copy of its details, which `eval` can bring back as JSON.
  eval(v,
       "window.calls = [];"
       "for (const a of ['seekbackward', 'seekforward', 'seekto'])"
       "  navigator.mediaSession.setActionHandler(a, d => calls.push(Object.assign({}, d)));"
       "0");
  struct Case {
    const char* call;
    json expected;
  };
  // The sign of `seekBy` picks the action and the offset is passed positive: -5 becomes
  // `seekbackward` with 5. A `seek` to -3 is held at 0.
  const Case cases[] = {
      {"'seekBy', -5", {{"action", "seekbackward"}, {"seekOffset", 5}}},
      {"'seekBy', 7", {{"action", "seekforward"}, {"seekOffset", 7}}},
      {"'seek', -3", {{"action", "seekto"}, {"seekTime", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    eval(v, "calls.length = 0; window.__orvelMedia(" + std::string(c.call) + "); 0");
    // Equality with a one-element array demands exactly one call, with no further fields.
    EXPECT_EQ(eval(v, "calls"), json::array({c.expected}));
  }
  // A handler taken back is not called again.
  eval(v,
       "navigator.mediaSession.setActionHandler('seekbackward', null); calls.length = 0;"
       "window.__orvelMedia('seekBy', -5); 0");
  // The `seekto` and `seekforward` handlers are still set, so this also shows that the call does
  // not fall through to them.
  EXPECT_EQ(eval(v, "calls"), json::array());
}

TEST_F(PageMediaTest, TheSessionsReportTakesTheLargestPictureUpTo640) {
  platform::WebView& v = open_loaded(server.url("/session"));
  // No player at all: the session's own state and position are the report.
  eval(v,
       "navigator.mediaSession.playbackState = 'playing';"
       "navigator.mediaSession.setPositionState({duration: 100, position: 10, playbackRate: 2});"
       "0");
  struct Case {
    const char* artwork;
    const char* expected;
  };
  // In order: 512 wins as 1024 exceeds 640; of equal sizes the later wins; with all above 640, the
  // 2000 one listed last; with no size in numbers, the last.
  const Case cases[] = {
      {"[{src: '/a96.png', sizes: '96x96'}, {src: '/a512.png', sizes: '512x512'}, {src: '/a1024.png', sizes: "
       "'1024x1024'}]",
       "/a512.png"},
      {"[{src: '/b1.png', sizes: '300x300'}, {src: '/b2.png', sizes: '300x300'}]", "/b2.png"},
      {"[{src: '/c1.png', sizes: '1000x1000'}, {src: '/c2.png', sizes: '2000x2000'}]", "/c2.png"},
      {"[{src: '/d1.png'}, {src: '/d2.png', sizes: 'any'}]", "/d2.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    eval(v, "navigator.mediaSession.metadata = new MediaMetadata({title: 'Bài " + std::string(c.expected) +
                "', artist: 'Ca sĩ', artwork: " + c.artwork + "}); 0");
    // `MediaMetadata` resolves `src` against the page's address, so the report carries the full
    // URL. It differs for each case, which keeps an earlier case's report from matching.
    const std::string wanted = server.url(c.expected);
    auto report = wait_message("media", [&](const json& m) { return m.value("artwork", "") == wanted; });
    // `back()` on an empty list is undefined, hence the check before showing the last report.
    ASSERT_TRUE(report) << (of("media").empty() ? json() : of("media").back());
    EXPECT_EQ(report->value("title", ""), std::string("Bài ") + c.expected);
    EXPECT_EQ(report->value("artist", ""), "Ca sĩ");
    EXPECT_EQ(report->value("playing", false), true);
    EXPECT_EQ(report->value("duration", 0.0), 100.0);
    EXPECT_EQ(report->value("rate", 0.0), 2.0);
    // Moved on by the time since it was set, at twice the speed.
    EXPECT_GT(report->value("position", 0.0), 10.0);
  }
}

// The browser's own pages keep their globals: only the configuration
// entry is there, and what plays is nobody's business.
TEST_F(PageMediaTest, TheBrowsersOwnPagesGetOnlyTheConfigurationEntry) {
  platform::WebView& v = open_loaded(
      "orvel://localhost/player", {}, [&](std::string, std::string, platform::Headers, platform::SchemeReply reply) {
        // The array's size counts its closing zero byte, which `- 1` keeps out of the body.
        reply({200,
               {{"Content-Type", "text/html; charset=utf-8"}},
               std::make_shared<const platform::Bytes>(kSessionPage, kSessionPage + sizeof kSessionPage - 1)});
      });
  // A native `window.open` shows that the pop-up wrapper is not installed here either.
  EXPECT_EQ(eval(v,
                 "[typeof window.__orvelSetConfig, typeof window.__orvelMedia, "
                 "String(window.open).includes('[native code]')]"),
            json::array({"function", "undefined", true}));
  // What a web page would report at once.
  eval(v,
       "navigator.mediaSession.metadata = new MediaMetadata({title: 'Bài'});"
       "navigator.mediaSession.playbackState = 'playing'; 0");
  // Long enough for two of the one-second ticks, so a report that was merely late would be seen.
  idle(2500ms);
  EXPECT_TRUE(of("media").empty());
}

}  // namespace
}  // namespace orvel::testing
