// The pop-up guard of the page helper's page-world part: which windows a
// page's script may ask for, in a real web view on a stand-in site reached
// through a proxy on 127.0.0.1, with real clicks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "e2e/page_world_fixture.h"
#include "e2e/site_proxy.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

// Last: Xlib's macros.
#include "support/x_display.h"

namespace orvel::testing {
namespace {

using nlohmann::json;

constexpr char kSite[] = "www.example.com";

constexpr char kPage[] = R"(<!doctype html><meta charset=utf-8><title>Trang thử</title>
<style>body{margin:0} .box{position:fixed;left:40px;width:160px;height:60px}</style>
<button id=go class=box style="top:40px">Mở</button>
<div id=plain class=box style="top:200px;background:#eee">chữ</div>
<script>window.clicks = 0; addEventListener('click', e => e.isTrusted && clicks++);</script>)";

class PopupGuardTest : public PageWorldTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display.get());
    proxy.set(kSite, "/", {.body = kPage});
    PageWorldTest::SetUp();
    ASSERT_TRUE(platform::use_test_site_proxy(
        *platform_, {.proxy_uri = proxy.uri(), .certificate_pem = proxy.certificate_pem(), .hosts = {kSite}}));
    window_->show(true);
  }

  platform::WebView& page() { return open_loaded(std::string("https://") + kSite + "/"); }

  // A real click at (x, y) of the page, once the page has seen it.
  void click(platform::WebView& v, int x, int y) {
    const std::vector<::Window> windows = display.windows_of(::getpid(), "Orvel e2e");
    ASSERT_FALSE(windows.empty());
    const int before = eval(v, "clicks").get<int>();
    ChildProcess xdotool("/usr/bin/xdotool", {"mousemove", "--window", std::to_string(windows.front()), "--sync",
                                              std::to_string(x), std::to_string(y), "click", "1"});
    ASSERT_EQ(xdotool.wait(), 0);
    ASSERT_TRUE(wait_page(v, "clicks > " + std::to_string(before)));
  }

  // Whether the page's script may open `url` now, as the guard reports it:
  // a refusal is reported at once on the page's channel, so a marker the
  // page posts after it shows that nothing was reported for `url`.
  bool refused(platform::WebView& v, const std::string& url) {
    const size_t from = messages.size();
    const json returned = eval(v, "window.open(" + json(url).dump() + ") === null");
    const int marker = ++markers;
    eval(v, "window.ipc.postMessage(JSON.stringify({t: 'marker', n: " + std::to_string(marker) + "})), 0");
    EXPECT_TRUE(wait_message(
        "marker", [&](const json& m) { return m.value("n", 0) == marker; }, from));
    for (size_t i = from; i < messages.size(); ++i) {
      if (messages[i].body.value("url", "") != url) continue;
      EXPECT_EQ(returned, true) << "a refused window.open returns null";
      return true;
    }
    return false;
  }

  VirtualDisplay display{1024, 768};
  ScopedEnv display_name{"DISPLAY", display.name()};
  SiteProxy proxy{{kSite}};
  int markers = 0;
};

TEST_F(PopupGuardTest, AScriptsWindowToAnotherSiteNeedsARecentClickOnAControl) {
  platform::WebView& v = page();
  const std::string sign_in = "https://accounts.google.com/o/oauth2/v2/auth?client_id=a&redirect_uri=b";
  struct Case {
    const char* what;
    std::string url;
    bool refused;
  };
  // No input yet.
  for (const Case& c : {Case{"another site", "https://www.example.org/ad", true},
                        Case{"a subdomain", "https://m.example.com/page", false},
                        Case{"the same site elsewhere", "https://example.com/x", false},
                        Case{"a sign-in without any gesture", sign_in, true}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(refused(v, c.url), c.refused);
  }
  // Reported with its address, through the page's own channel.
  const auto first = of("popupBlocked").front();
  EXPECT_EQ(first, (json{{"t", "popupBlocked"}, {"url", "https://www.example.org/ad"}}));
  EXPECT_FALSE(messages.front().from_helper);

  // A click on plain text is a gesture but no control: sign-in passes, ads do not.
  click(v, 100, 230);
  EXPECT_FALSE(refused(v, sign_in));
  EXPECT_TRUE(refused(v, "https://www.example.org/after-text"));

  // A click on a button lets one through for 1.5 s.
  click(v, 100, 70);
  EXPECT_FALSE(refused(v, "https://www.example.org/after-button"));
  idle(std::chrono::milliseconds(1600));
  EXPECT_TRUE(refused(v, "https://www.example.org/late"));

  // The browser's allowance for the site lets every window go.
  eval(v, "window.__orvelPopupsAllowed = true, 0");
  EXPECT_FALSE(refused(v, "https://www.example.org/allowed"));
}

// However often one click's handler asks, the click opens one window and
// the rest are told once. The page's own `window.open` is the guard's
// wrapper; a frame's is the engine's own, and the view holds it all the same.
TEST_F(PopupGuardTest, OneClickOpensOneWindowHoweverOftenItsHandlerAsks) {
  platform::WebView& v = page();
  eval(v, "window.frame = document.body.appendChild(document.createElement('iframe')), 0");
  struct Case {
    const char* what;
    const char* open;
  };
  for (const Case& c :
       {Case{"the page's own window.open", "window.open"}, Case{"a frame's window.open", "frame.contentWindow.open"}}) {
    SCOPED_TRACE(c.what);
    windows.clear();
    refused_windows.clear();
    const size_t before = of("popupBlocked").size();
    eval(v, std::string("document.getElementById('go').onclick = () => { for (let i = 0; i < 5000; i++) ") + c.open +
                "('https://www.example.com/w' + i); }, 0");
    click(v, 100, 70);
    idle(std::chrono::milliseconds(1000));
    EXPECT_EQ(windows, std::vector<std::string>{"https://www.example.com/w0"});
    EXPECT_EQ(refused_windows.size() + of("popupBlocked").size() - before, 1u);
  }
}

}  // namespace
}  // namespace orvel::testing
