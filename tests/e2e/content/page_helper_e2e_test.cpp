// The page helper in real pages, driven as the browser drives it: loaded
// once per document, the toolbar inset, the browser's own pages, what the
// page can and cannot see of the helper, and the time-limit cover.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ipc/page_calls.h"
#include "e2e/loopback_server.h"
#include "win/app/internal_response.h"

// Last: it brings Xlib's macros.
#include "e2e/content/page_helper_fixture.h"

namespace orvel::win::testing {
namespace {

using platform::ScriptWorld;

std::string page(const std::string& head, const std::string& body) {
  return "<!doctype html><html><head><meta charset=utf-8>" + head + "</head><body>" + body + "</body></html>";
}

class PageHelperE2E : public PageHelperTest {
 protected:
  // Holds once the page's helper has asked for its cosmetic answer.
  Step helper_started(size_t views_started = 1) {
    return [this, views_started] { return from_helper("cosmetic").size() >= views_started; };
  }
  Step send_config(ContentView& view, uint32_t inset) {
    return act([&view, inset] {
      page::PageConfig config;
      config.inset = inset;
      send_page_config(view, config);
    });
  }
};

TEST_F(PageHelperE2E, LoadedTwiceInOneDocumentItActsOnce) {
  orvel::testing::LoopbackServer server(
      page("<meta name=theme-color content='#123456'>", "<div style='height:3000px'>trang</div>"));
  ContentView& view = open(server.url("/"));
  const std::string again = page_helper_for({}).helper;
  ASSERT_TRUE(run_steps({
      helper_started(),
      [&] { return from_helper("theme").size() == 1; },
      act([&] { view.view->evaluate(again, ScriptWorld::Helper); }),
      until_equal(view, ScriptWorld::Page, "scrollTo(0, 200), scrollY", "200"),
      [&] { return !from_helper("scroll").empty(); },
      // Any second listener would have posted by now.
      pause(800ms),
  })) << "step "
      << failed_step << ": " << last_answer;
  EXPECT_EQ(from_helper("cosmetic").size(), 1u);
  EXPECT_EQ(from_helper("theme").size(), 1u);
  EXPECT_EQ(from_helper("scroll").size(), 1u);
  EXPECT_EQ(from_helper("theme").front().text, R"({"t":"theme","color":"#123456"})");
}

// A fixed header, a sticky bar with a top of its own, a fixed box further
// down and a fixed badge with an inline top of its own.
const char* const kHeaders =
    "<style>body{margin:0;height:3000px}#fixed{position:fixed;top:0;left:0;right:0;height:50px}"
    "#sticky{position:sticky;top:5px;height:30px}#low{position:fixed;top:300px;height:20px;width:20px}</style>";
const char* const kHeaderBody =
    "<div id=fixed>đầu trang</div><div style='height:100px'></div><div id=sticky>thanh</div><div id=low></div>"
    "<div id=badge style='position:fixed;top:2px;height:10px;width:10px'></div>";
// The tops as the page sees them, the root's padding and the badge's own
// inline top.
const char* const kTops =
    "(() => { const t = (s) => getComputedStyle(document.querySelector(s)).top;"
    "const late = document.querySelector('#late');"
    "return [getComputedStyle(document.documentElement).paddingTop, t('#fixed'), t('#sticky'), t('#low'),"
    "document.querySelector('#badge').style.top, late ? t('#late') : ''].join(' '); })()";

TEST_F(PageHelperE2E, TheInsetMovesHeadersBelowTheToolbarAndPutsThemBackAtZero) {
  orvel::testing::LoopbackServer server(page(kHeaders, kHeaderBody));
  ContentView& view = open(server.url("/"));
  ASSERT_TRUE(run_steps({
      helper_started(),
      until_equal(view, ScriptWorld::Page, kTops, R"("0px 0px 5px 300px 2px ")"),
      send_config(view, 40),
      until_equal(view, ScriptWorld::Page, kTops, R"("40px 40px 45px 300px 42px ")"),
      // A header the page adds later moves too.
      act([&] {
        view.view->evaluate(
            "const d = document.createElement('div'); d.id = 'late';"
            "d.style.cssText = 'position:fixed;top:0;height:40px;width:100%'; document.body.append(d);",
            ScriptWorld::Page);
      }),
      until_equal(view, ScriptWorld::Page, kTops, R"("40px 40px 45px 300px 42px 40px")"),
      send_config(view, 0),
      until_equal(view, ScriptWorld::Page, kTops, R"("0px 0px 5px 300px 2px 0px")"),
  })) << "step "
      << failed_step << ": " << last_answer;
}

TEST_F(PageHelperE2E, InternalPagesGetTheInsetAndSendNothing) {
  orvel::testing::LoopbackServer server(page("<meta name=theme-color content='#224466'>", "<p>web</p>"));
  ContentView& internal = open("orvel://localhost/newtab");
  ASSERT_TRUE(run_steps({
      [&] { return !held_internal_requests().empty(); },
      act([&] {
        held_internal_requests().front().reply(build_response(
            200, "text/html; charset=utf-8", std::make_shared<const platform::Bytes>(platform::Bytes{})));
      }),
      until_equal(internal, ScriptWorld::Helper, "typeof window.__orvelSetConfig", R"("function")"),
      send_config(internal, 40),
      until_equal(internal, ScriptWorld::Page, "getComputedStyle(document.documentElement).paddingTop", R"("40px")"),
      // A web page opened after it has sent its colour and its article
      // answer: the internal page, earlier, would have too.
      act([&] { open(server.url("/")); }),
      [&] { return !from_helper("reader").empty() && !from_helper("theme").empty(); },
  })) << "step "
      << failed_step << ": " << last_answer;
  for (const Posted& p : messages) EXPECT_NE(p.view, 1u) << p.text;
}

TEST_F(PageHelperE2E, ThePageSeesNoneOfTheHelpersStateAndCannotStandInForIt) {
  // The page defines an entry point of its own under the helper's name.
  orvel::testing::LoopbackServer server(
      page("<script>window.__orvelBoost = () => { window.hijacked = true; };</script>", "<p>trang</p>"));
  ContentView& view = open(server.url("/"));
  const char* const names =
      "JSON.stringify(['__orvelInjected', '__orvelLimit', '__orvelCosmetic', '__orvelCosmeticGeneric',"
      "'__orvelStore', '__orvelCtxImage', '__orvelScrolledAt'].filter((n) => n in window))";
  ASSERT_TRUE(run_steps({
      helper_started(),
      until_equal(view, ScriptWorld::Helper, names,
                  R"("[\"__orvelInjected\",\"__orvelLimit\",\"__orvelCosmetic\",\"__orvelCosmeticGeneric\",)"
                  R"(\"__orvelCtxImage\"]")"),
      until_equal(view, ScriptWorld::Page, names, R"("[]")"),
      // Nothing of the page's world holds the configuration.
      until_equal(view, ScriptWorld::Page,
                  "JSON.stringify(Object.getOwnPropertyNames(window).filter((k) => {"
                  "try { const v = window[k]; return v && typeof v === 'object' && 'signIn' in v; }"
                  "catch (e) { return false; } }))",
                  R"("[]")"),
      act([&] {
        evaluate_script(view, ipc::js_call_string("__orvelBoost", "html { filter: grayscale(1) !important; }"));
      }),
      until_equal(view, ScriptWorld::Page,
                  "getComputedStyle(document.documentElement).filter + ' ' + String(window.hijacked)",
                  R"("grayscale(1) undefined")"),
  })) << "step "
      << failed_step << ": " << last_answer;
}

TEST_F(PageHelperE2E, APageWithoutADeclaredColourSendsItsPaintedOneOnce) {
  orvel::testing::LoopbackServer server(
      page("<style>body{margin:0;background:#203040;color:#fff}</style>", "<div style='height:2000px'>trang</div>"));
  open(server.url("/"));
  ASSERT_TRUE(run_steps({
      [&] { return !from_helper("theme").empty(); },
      // Past the checks that follow the load.
      pause(2500ms),
  })) << "step "
      << failed_step << ": " << last_answer;
  const std::vector<Posted> themes = from_helper("theme");
  ASSERT_EQ(themes.size(), 1u);
  EXPECT_EQ(themes.front().text, R"({"t":"theme","color":"#203040"})");
}

TEST_F(PageHelperE2E, TheArticleTestSendsItsAnswerOnlyWhenItChanges) {
  // Five paragraphs of 300 characters under one parent: 1,500 in all, an
  // article below the site's root, too little on the root itself.
  std::string story;
  for (int i = 0; i < 5; ++i) story += "<p>" + std::string(300, 'a' + i) + "</p>";
  const std::string html = page("", "<main>" + story + "</main>");
  orvel::testing::LoopbackServer server(html, {{"/bai-viet", {"Content-Type: text/html\r\n", html}}});
  open(server.url("/"));
  open(server.url("/bai-viet"));
  ASSERT_TRUE(run_steps(
      {
          [&] { return from_helper("reader").size() >= 2; },
          // Past the last of the three tests.
          pause(5500ms),
      },
      30s))
      << "step " << failed_step << ": " << last_answer;
  const std::vector<Posted> answers = from_helper("reader");
  ASSERT_EQ(answers.size(), 2u);
  for (const Posted& p : answers)
    EXPECT_EQ(p.text, p.view == 1 ? R"({"t":"reader","available":false})" : R"({"t":"reader","available":true})");
}

// A second of silence, over and over.
std::string silent_wav() {
  const uint32_t rate = 8000, bytes = rate;
  std::string out = "RIFF";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  u32(36 + bytes);
  out += "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
  out += "data";
  u32(bytes);
  out.append(bytes, static_cast<char>(0x80));
  return out;
}

TEST_F(PageHelperE2E, TheTimeLimitCoverComesBackWhenRemovedAndMediaStayPausedUnderIt) {
  orvel::testing::LoopbackServer server(page("", "<audio id=a src='/tone.wav' loop></audio><p>trang</p>"),
                                        {{"/tone.wav", {"Content-Type: audio/wav\r\n", silent_wav()}}});
  ContentView& view = open(server.url("/"));
  const char* const state =
      "(() => { const c = document.querySelector('orvel-time-limit');"
      "return [!!c, c ? c.shadowRoot === null : null, document.getElementById('a').paused,"
      "getComputedStyle(document.documentElement).overflow].join(' '); })()";
  ASSERT_TRUE(run_steps({
      helper_started(),
      until_equal(view, ScriptWorld::Page, "document.getElementById('a').play().catch(() => {}), 1", "1"),
      until_equal(view, ScriptWorld::Page, state, R"("false  false visible")"),
      act([&] {
        evaluate_script(view, "window.__orvelLimit({over: true, host: 'a.example', used: '1 giờ', limit: '30 phút'})");
      }),
      // Covered, closed to the page, the sound stopped, the page unscrollable.
      until_equal(view, ScriptWorld::Page, state, R"("true true true hidden")"),
      // The page takes the cover away and plays again: both undone.
      act([&] {
        view.view->evaluate(
            "document.querySelector('orvel-time-limit').remove(); document.getElementById('a').play().catch(() => {});",
            ScriptWorld::Page);
      }),
      until_equal(view, ScriptWorld::Page, state, R"("true true true hidden")"),
      pause(500ms),
      until_equal(view, ScriptWorld::Page, state, R"("true true true hidden")"),
      act([&] { evaluate_script(view, "window.__orvelLimit({over: false})"); }),
      until_equal(view, ScriptWorld::Page, state, R"("false  true visible")"),
      until_equal(view, ScriptWorld::Page, "document.getElementById('a').play().catch(() => {}), 1", "1"),
      until_equal(view, ScriptWorld::Page, state, R"("false  false visible")"),
  })) << "step "
      << failed_step << ": " << last_answer;
}

}  // namespace
}  // namespace orvel::win::testing
