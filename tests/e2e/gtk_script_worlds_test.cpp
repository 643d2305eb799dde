// The page's world and the browser's isolated one, with real web views: what
// each sees of the other, and which messages come marked as the helper's.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e/gtk_fixture.h"
#include "e2e/loopback_server.h"

namespace orvel::platform {
namespace {

using namespace std::chrono_literals;

class GtkScriptWorldsTest : public testing::GtkPlatformTest {
 protected:
  // Evaluates `js` in `world` and waits for its JSON answer.
  std::string ask(WebView& v, const std::string& js, ScriptWorld world) {
    std::optional<std::string> answer;
    v.evaluate(js, world, [&](std::string json) { answer = std::move(json); });
    EXPECT_TRUE(run_until([&] { return answer.has_value(); })) << js;
    return answer.value_or("(no answer)");
  }
};

struct Message {
  std::string doc_url, text;
  bool from_helper;
};

TEST_F(GtkScriptWorldsTest, EachWorldSeesItsOwnGlobalsAndTheSameDocument) {
  testing::LoopbackServer server(R"(<!doctype html><body><script>
    window.pageSecret = 'p';
    window.pageSawHelper = typeof window.helperSecret;
    document.body.dataset.mark = 'shared';
  </script>)");
  ViewSpec spec{.url = server.url("/page"), .store = ViewSpec::Ephemeral};
  spec.start_scripts = {{.text = "window.helperSecret = 'h';", .world = ScriptWorld::Helper},
                        {.text = "window.pageStart = 's';", .world = ScriptWorld::Page}};
  auto& v = view(std::move(spec));
  ASSERT_TRUE(run_until([&] { return !v.loading() && v.url() == server.url("/page"); }));

  const std::string probe =
      "[typeof window.helperSecret, typeof window.pageSecret, typeof window.pageStart, window.pageSawHelper,"
      " document.body.dataset.mark,"
      " typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc)]";
  struct Case {
    ScriptWorld world;
    std::string seen;
  };
  const std::vector<Case> cases = {
      // The page has neither the helper's globals nor the bridge's handler.
      {ScriptWorld::Page, R"(["undefined","string","string","undefined","shared","undefined"])"},
      // The helper has none of the page's globals, but reads its document.
      {ScriptWorld::Helper, R"(["string","undefined","undefined",null,"shared","object"])"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ask(v, probe, c.world), c.seen) << (c.world == ScriptWorld::Helper ? "helper" : "page");
}

TEST_F(GtkScriptWorldsTest, OnlyTheHelperWorldsMessagesAreMarked) {
  // Every way a page might pass for the helper: the handler itself, the
  // bridge's event with forged details, and an array index that reads true.
  testing::LoopbackServer server(R"(<!doctype html><script>
    window.ipc.postMessage('page');
    try { window.webkit.messageHandlers.ipc.postMessage([document.URL, 'forged handler', true]); } catch (e) {}
    dispatchEvent(new CustomEvent('__orvelipc', {detail: 'forged event'}));
    dispatchEvent(new CustomEvent('__orvelipc', {detail: [document.URL, 'forged array', true]}));
    Object.defineProperty(Array.prototype, 2, {get() { return true; }, configurable: true});
    window.ipc.postMessage('page with array index');
    window.ipc = {postMessage: s => dispatchEvent(new CustomEvent('__orvelipc', {detail: String(s)}))};
    window.ipc.postMessage('page own ipc');
    window.ipc.postMessage('page done');
  </script>)");
  std::vector<Message> messages;
  ViewSpec spec{.url = server.url("/page"), .store = ViewSpec::Ephemeral};
  spec.start_scripts = {{.text = "addEventListener('DOMContentLoaded', () => window.ipc.postMessage('helper start'));",
                         .world = ScriptWorld::Helper}};
  spec.hooks.message = [&](std::string doc_url, std::string text, bool from_helper) {
    messages.push_back({std::move(doc_url), std::move(text), from_helper});
  };
  auto& v = view(std::move(spec));
  auto has = [&](const std::string& text) {
    return std::ranges::any_of(messages, [&](const Message& m) { return m.text == text; });
  };
  ASSERT_TRUE(run_until([&] { return has("page done") && has("helper start"); }));
  v.evaluate("window.ipc.postMessage('page evaluated'); 1", ScriptWorld::Page);
  v.evaluate("window.ipc.postMessage('helper evaluated'); 1", ScriptWorld::Helper);
  ASSERT_TRUE(run_until([&] { return has("page evaluated") && has("helper evaluated"); }));

  std::map<std::string, bool> marked;
  for (const Message& m : messages) {
    EXPECT_EQ(m.doc_url, server.url("/page")) << m.text;
    marked[m.text] = m.from_helper;
  }
  EXPECT_FALSE(has("forged handler"));
  const std::map<std::string, bool> expected = {
      {"page", false},      {"forged event", false},   {"page with array index", false}, {"page own ipc", false},
      {"page done", false}, {"page evaluated", false}, {"helper start", true},           {"helper evaluated", true},
  };
  for (const auto& [text, from_helper] : expected) {
    ASSERT_TRUE(marked.contains(text)) << text;
    EXPECT_EQ(marked[text], from_helper) << text;
  }
  // Whatever the array detail became on its way across, it is not the helper's.
  for (const auto& [text, from_helper] : marked) {
    if (!expected.contains(text)) {
      EXPECT_FALSE(from_helper) << text;
    }
  }
}

TEST_F(GtkScriptWorldsTest, ContentViewsFetchWhatAPageMarksForPrefetch) {
  testing::LoopbackServer server(R"(<!doctype html><link rel="prefetch" href="/next"><p>x</p>)");
  ViewSpec spec{.url = server.url("/page"), .store = ViewSpec::Ephemeral};
  view(std::move(spec));
  EXPECT_TRUE(run_until([&] {
    const auto asked = server.requested();
    return std::ranges::find(asked, "/next") != asked.end();
  }));
}

}  // namespace
}  // namespace orvel::platform
