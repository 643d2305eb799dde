// The video site's features of the page helper's page-world part, on a
// stand-in of the site: real web views that reach "www.youtube.com"
// through a proxy on 127.0.0.1 serving the test's own pages.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "core/page/page_config.h"
#include "e2e/page_world_fixture.h"
#include "e2e/site_proxy.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

// Last: Xlib's macros.
#include "support/x_display.h"

namespace orvel::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr char kSite[] = "www.youtube.com";

// The site's watch page, reduced to what the helper touches: the player
// with its quality calls (noted in `picked`), the wide-player button, and
// a button whose trusted press asks a question in the site's dialog.
constexpr char kWatchPage[] = R"html(<!doctype html><meta charset=utf-8><title>Video thử</title>
<style>body{margin:0}</style>
<ytd-watch-flexy></ytd-watch-flexy>
<div id=movie_player class=html5-video-player><video class=html5-main-video></video>
<button class=ytp-size-button onclick="document.querySelector('ytd-watch-flexy').toggleAttribute('theater')">W</button>
</div>
<button id=remove style="position:fixed;left:40px;top:300px;width:160px;height:60px">Xoá khỏi danh sách</button>
<script>
const params = new URLSearchParams(location.search);
const player = document.getElementById('movie_player');
const video = player.querySelector('video');
const offered = (params.get('offer') || 'hd1080,hd720,large,medium').split(',');
window.picked = [];
window.seen = {};
player.getAvailableQualityLevels = () => offered.concat('auto');
player.setPlaybackQualityRange = () => {};
player.setPlaybackQuality = q => picked.push(q);
window.ask = id => {
  const d = document.createElement('tp-yt-paper-dialog');
  d.setAttribute('opened', '');
  d.id = id;
  d.innerHTML = '<yt-confirm-dialog-renderer><div id=confirm-button><button>OK</button></div></yt-confirm-dialog-renderer>';
  d.querySelector('button').addEventListener('click', () => seen[id] = true);
  document.body.appendChild(d);
};
document.getElementById('remove').addEventListener('click', e => e.isTrusted && ask('user'));
window.playAd = () => {
  player.classList.add('ad-showing');
  video.src = '/ad.wav';
  video.addEventListener('ended', () => {
    seen.ad = {muted: video.muted, rate: video.playbackRate};
    player.classList.remove('ad-showing');
    video.src = '/main.wav';
    video.addEventListener('playing', () => setTimeout(() => {
      seen.main = {muted: video.muted, rate: video.playbackRate, paused: video.paused};
    }, 1000), {once: true});
    video.play();
  }, {once: true});
  video.play();
};
</script>)html";

class VideoSiteTest : public PageWorldTest {
 protected:
  VideoSiteTest() {
    proxy.set(kSite, "/watch", {.body = kWatchPage});
    proxy.set(kSite, "/shorts/abcdefghijk",
              {.body = "<!doctype html><meta charset=utf-8><title>Shorts</title><p>một đoạn ngắn"});
    proxy.set(kSite, "/ad.wav", {.type = "audio/wav", .body = wav_tone(30)});
    proxy.set(kSite, "/main.wav", {.type = "audio/wav", .body = wav_tone(20)});
  }
  void SetUp() override {
    ASSERT_TRUE(display.get());
    PageWorldTest::SetUp();
    ASSERT_TRUE(platform::use_test_site_proxy(
        *platform_, {.proxy_uri = proxy.uri(), .certificate_pem = proxy.certificate_pem(), .hosts = {kSite}}));
    window_->show(true);
  }

  platform::WebView& watch(const std::string& query, const page::PageConfig& config = {}) {
    platform::WebView& v = open(std::string("https://") + kSite + "/watch" + query, config);
    EXPECT_TRUE(wait_page(v, "document.readyState === 'complete' && window.picked"));
    return v;
  }

  // A real click at (x, y) of the view, which fills the window.
  void click(int x, int y) {
    const std::vector<::Window> windows = display.windows_of(::getpid(), "Orvel e2e");
    ASSERT_FALSE(windows.empty());
    ChildProcess xdotool("/usr/bin/xdotool", {"mousemove", "--window", std::to_string(windows.front()), "--sync",
                                              std::to_string(x), std::to_string(y), "click", "1"});
    ASSERT_EQ(xdotool.wait(), 0);
  }

  VirtualDisplay display{1024, 768};
  ScopedEnv display_name{"DISPLAY", display.name()};
  SiteProxy proxy{{kSite}};
};

TEST_F(VideoSiteTest, AnAdPlaysMutedAtSixteenAndTheVideoAfterItAtOneWithSound) {
  platform::WebView& v = watch("?v=abcdefghijk");
  // The ad containers' hiding rule is one rule that the engine takes whole.
  EXPECT_EQ(eval(v, "document.querySelector('style[data-orvel]').sheet.cssRules.length"), 1);
  // A page that plays nothing says nothing: two report ticks go by.
  idle(2500ms);
  EXPECT_TRUE(of("media").empty());

  eval(v, "playAd(), 0");
  ASSERT_TRUE(wait_page(v, "seen.main")) << eval(v, "seen");
  EXPECT_EQ(eval(v, "seen.ad"), (json{{"muted", true}, {"rate", 16}}));
  EXPECT_EQ(eval(v, "seen.main"), (json{{"muted", false}, {"paused", false}, {"rate", 1}}));
  EXPECT_TRUE(wait_message("media", [](const json& m) { return m.value("playing", false); }));
}

// The stand-in answers for its own site alone: nothing else is reached.
TEST_F(VideoSiteTest, OtherSitesAreRefused) {
  platform::WebView& v = watch("?v=abcdefghijk");
  eval(v, "fetch('https://www.example.org/x', {mode: 'no-cors'}).finally(() => window.got = true), 0");
  ASSERT_TRUE(wait_page(v, "window.got"));
  const std::vector<std::string> refused = proxy.refused();
  EXPECT_NE(std::find(refused.begin(), refused.end(), "www.example.org"), refused.end());
  for (const std::string& request : proxy.requests()) EXPECT_TRUE(request.starts_with("www.youtube.com/")) << request;
}

TEST_F(VideoSiteTest, AQualityPickedByHandStaysUntilTheNextVideoOrAConfigurationUpdate) {
  page::PageConfig config;
  config.youtube_quality = "1080";
  platform::WebView& v = watch("?v=abcdefghijk", config);
  ASSERT_TRUE(wait_page(v, "picked.length === 1"));
  EXPECT_EQ(eval(v, "picked"), json::array({"hd1080"}));

  // By hand on the page; the video starting and the periodic check leave it.
  eval(v, "player.setPlaybackQuality('large'); video.src = '/main.wav'; video.play(); 0");
  ASSERT_TRUE(wait_page(v, "!video.paused && video.currentTime > 0"));
  idle(1700ms);
  EXPECT_EQ(eval(v, "picked"), json::array({"hd1080", "large"}));

  // The next video is tuned again.
  eval(v, "history.pushState({}, '', '/watch?v=bbbbbbbbbbb'); dispatchEvent(new Event('yt-navigate-finish')); 0");
  ASSERT_TRUE(wait_page(v, "picked.length === 3"));
  EXPECT_EQ(eval(v, "picked[2]"), "hd1080");

  // So is this one after a configuration update.
  eval(v, "player.setPlaybackQuality('medium'), 0");
  eval(v, page::page_config_update_script(config));
  ASSERT_TRUE(wait_page(v, "picked.length === 5"));
  EXPECT_EQ(eval(v, "picked"), json::array({"hd1080", "large", "hd1080", "medium", "hd1080"}));
}

TEST_F(VideoSiteTest, TheBestOfferedQualityNotAboveTheWantedOneIsChosen) {
  struct Case {
    const char* wanted;
    const char* offered;
    const char* chosen;
  };
  for (const Case& c : {Case{"1080", "hd720,large", "hd720"}, Case{"1080", "hd2160", "hd2160"},
                        Case{"480", "hd1080,hd720,large,medium,tiny", "large"}}) {
    SCOPED_TRACE(std::string(c.wanted) + " of " + c.offered);
    page::PageConfig config;
    config.youtube_quality = c.wanted;
    platform::WebView& v = watch(std::string("?v=abcdefghijk&offer=") + c.offered, config);
    ASSERT_TRUE(wait_page(v, "picked.length === 1"));
    EXPECT_EQ(eval(v, "picked[0]"), c.chosen);
  }
}

TEST_F(VideoSiteTest, AShortsAddressLandsOnTheWatchPageWhileShortsAreHidden) {
  const std::string shorts = std::string("https://") + kSite + "/shorts/abcdefghijk";
  page::PageConfig config;
  config.youtube_hide_shorts = true;
  config.youtube_hide_end_cards = true;
  platform::WebView& hidden = open(shorts, config);
  ASSERT_TRUE(run_until([&] { return hidden.url() == std::string("https://") + kSite + "/watch?v=abcdefghijk"; }));
  ASSERT_TRUE(wait_page(hidden, "document.readyState === 'complete' && window.picked"));
  // Shorts and end cards: each rule is taken whole by the engine.
  EXPECT_EQ(eval(hidden, "document.querySelector('style[data-orvel-yt]').sheet.cssRules.length"), 2);

  platform::WebView& shown = open_loaded(shorts);
  EXPECT_EQ(shown.url(), shorts);
  EXPECT_EQ(eval(shown, "document.querySelector('style[data-orvel-yt]') === null"), true);
}

TEST_F(VideoSiteTest, InTheBackgroundThePageStaysVisibleAndItsOwnerPresent) {
  platform::WebView& v = watch("?v=abcdefghijk");
  eval(v,
       "window.heard = 0; document.addEventListener('visibilitychange', () => heard++);"
       "addEventListener('blur', () => heard++); 0");
  eval(v, "document.dispatchEvent(new Event('visibilitychange')); dispatchEvent(new Event('blur')); 0");
  EXPECT_EQ(eval(v, "[document.hidden, document.visibilityState, heard]"), json::array({false, "visible", 0}));
  EXPECT_TRUE(wait_page(v, "typeof window._lact === 'number' && Date.now() - window._lact < 6000", 8s));

  // Off: the page hears of it again.
  page::PageConfig off;
  off.youtube_background = false;
  eval(v, page::page_config_update_script(off));
  eval(v, "document.dispatchEvent(new Event('visibilitychange')), 0");
  EXPECT_EQ(eval(v, "heard"), 1);
}

TEST_F(VideoSiteTest, OnlyAConfirmDialogThatCameUpWhileTheUserWasIdleIsAnswered) {
  platform::WebView& v = watch("?v=abcdefghijk");
  // Nobody touched the page: the site's idle question is answered.
  eval(v, "ask('idle'), 0");
  ASSERT_TRUE(wait_page(v, "seen.idle", 8s));
  eval(v, "document.getElementById('idle').remove(), 0");

  // The user's own press asked this one: it waits for the user.
  click(100, 330);
  ASSERT_TRUE(wait_page(v, "document.getElementById('user')"));
  idle(6s);
  EXPECT_EQ(eval(v, "seen.user === undefined"), true);
}

TEST_F(VideoSiteTest, TheWidePlayerIsChosenOncePerVideo) {
  page::PageConfig config;
  config.youtube_theater = true;
  platform::WebView& v = watch("?v=abcdefghijk", config);
  ASSERT_TRUE(wait_page(v, "document.querySelector('ytd-watch-flexy').hasAttribute('theater')"));
  EXPECT_EQ(eval(v, "/(^|; )wide=1(;|$)/.test(document.cookie)"), true);
  // Left by hand: the periodic check leaves it so.
  eval(v, "document.querySelector('.ytp-size-button').click(), 0");
  idle(1700ms);
  EXPECT_EQ(eval(v, "document.querySelector('ytd-watch-flexy').hasAttribute('theater')"), false);
}

}  // namespace
}  // namespace orvel::testing
