// What a web page posts is held where it enters: a text over the cap, or
// beyond what a page may send in a second, never reaches the browser,
// whether the page posts it through its `window.ipc` or the message
// handler is called without the listener in front of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/gtk_fixture.h"
#include "e2e/loopback_server.h"

namespace orvel::platform {
namespace {

using namespace std::chrono_literals;

class GtkPageMessageCapTest : public testing::GtkPlatformTest {
 protected:
  // A view of `page` that keeps every text the bridge delivers.
  WebView& open(const testing::LoopbackServer& server, std::vector<std::string>& texts) {
    ViewSpec spec{.url = server.url("/page"), .store = ViewSpec::Ephemeral};
    spec.hooks.message = [&texts](std::string, std::string text, bool) { texts.push_back(std::move(text)); };
    return view(std::move(spec));
  }
};

// A text's first character names it; the rest pads it to its size.
struct Text {
  std::string name;
  std::string js;  // the text, as a script writes it
  bool arrives;
  std::size_t bytes;  // in UTF-8, when it arrives
};

std::string names(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += t.empty() ? '?' : t[0];
  return out;
}

TEST_F(GtkPageMessageCapTest, ATextOverTheCapIsDroppedByItsBytesNotItsLength) {
  const std::vector<Text> cases = {
      {"ASCII at the cap", "'a' + 'a'.repeat(262143)", true, 262144},
      {"ASCII one over", "'b' + 'b'.repeat(262144)", false, 0},
      {"two-byte letters at the cap", "'c' + '\\u00e9'.repeat(131071) + 'x'", true, 262144},
      {"two-byte letters one over", "'d' + '\\u00e9'.repeat(131072)", false, 0},
      {"three-byte letters at the cap", "'e' + '\\u1ea1'.repeat(87381)", true, 262144},
      {"three-byte letters one over", "'f' + '\\u1ea1'.repeat(87381) + 'x'", false, 0},
      {"pairs of surrogates at the cap", "'g' + '\\ud83d\\ude00'.repeat(65535) + 'xxx'", true, 262144},
      {"pairs of surrogates one over", "'h' + '\\ud83d\\ude00'.repeat(65536)", false, 0},
      {"ten megabytes", "'i'.repeat(10 * 1024 * 1024)", false, 0},
  };
  std::string script = "<!doctype html><script>";
  for (const Text& t : cases) script += "window.ipc.postMessage(" + t.js + ");";
  script += "window.ipc.postMessage('z');</script>";
  testing::LoopbackServer server(script);
  std::vector<std::string> texts;
  WebView& v = open(server, texts);
  ASSERT_TRUE(run_until([&] { return !texts.empty() && texts.back() == "z"; }, 60s)) << names(texts);

  // Without the listener: the isolated world calls the handler itself.
  v.evaluate(
      "const h = window.webkit.messageHandlers.ipc;"
      "h.postMessage([document.URL, 'j' + 'j'.repeat(262143)]);"
      "h.postMessage([document.URL, 'k' + 'k'.repeat(262144)]);"
      "h.postMessage([document.URL, 'l'.repeat(10 * 1024 * 1024)]);"
      "h.postMessage([document.URL, 'm' + '\\u00e9'.repeat(131072)]);"
      "h.postMessage([document.URL, 'y']); 1",
      ScriptWorld::Helper);
  ASSERT_TRUE(run_until([&] { return texts.back() == "y"; }, 60s)) << names(texts);

  EXPECT_EQ(names(texts), "acegzjy");
  for (const Text& t : cases) {
    const auto found = std::ranges::find_if(texts, [&](const std::string& s) { return s[0] == t.js[1]; });
    ASSERT_EQ(found != texts.end(), t.arrives) << t.name;
    if (t.arrives) {
      EXPECT_EQ(found->size(), t.bytes) << t.name;
    }
  }
}

TEST_F(GtkPageMessageCapTest, APageThatFloodsGetsASecondsWorthAcross) {
  // 2,000 small texts in one go, then one more two seconds later.
  testing::LoopbackServer server(
      "<!doctype html><script>for (let i = 0; i < 2000; i++) window.ipc.postMessage('f');"
      "setTimeout(() => window.ipc.postMessage('z'), 2000);</script>");
  std::vector<std::string> texts;
  open(server, texts);
  ASSERT_TRUE(run_until([&] { return !texts.empty() && texts.back() == "z"; }, 60s)) << texts.size();
  EXPECT_EQ(texts.size(), 501u);
}

}  // namespace
}  // namespace orvel::platform
