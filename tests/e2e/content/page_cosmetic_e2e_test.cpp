// Hiding and restyling in real pages, through the helper's entry points as
// the browser calls them: only selectors the engine reads alone as one rule
// reach the page's sheet, generic hiding sends the page's class names and
// ids in batches, and the site style is one sheet placed last.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/ipc/page_calls.h"
#include "e2e/loopback_server.h"

// Last: it brings Xlib's macros.
#include "e2e/content/page_helper_fixture.h"

namespace orvel::win::testing {
namespace {

using platform::ScriptWorld;

// The script stands after the body markup, so the elements it looks for already exist when it
// runs. Both texts go in unescaped: a closing script tag inside `script` would end it early.
std::string page(const std::string& body, const std::string& script = "") {
  return "<!doctype html><html><head><meta charset=utf-8></head><body>" + body + "<script>" + script +
         "</script></body></html>";
}

class PageCosmeticE2E : public PageHelperTest {
 protected:
  // Each test runs this step before it calls an entry point of the helper; the helper's own
  // "cosmetic" message is the sign that it is running in the page.
  Step helper_started() {
    return [this] { return !from_helper("cosmetic").empty(); };
  }
  // What the page shows of `selector`: its `display`, or "gone".
  static std::string display_of(const std::string& selector) {
    // The selector is pasted between single quotes, so it must hold none itself. Asking for the
    // element first keeps getComputedStyle from throwing on null, and "gone" tells a missing
    // element from a hidden one.
    return "(document.querySelector('" + selector + "') ? getComputedStyle(document.querySelector('" + selector +
           "')).display : 'gone')";
  }
};

TEST_F(PageCosmeticE2E, OnlySelectorsTheEngineReadsAloneAsOneRuleReachThePage) {
  std::vector<std::string> many{".ad"};
  for (int i = 1; i <= 198; ++i) many.push_back(".other-" + std::to_string(i));
  // The 200th selector, after .ad and 198 that match nothing. Joined unchecked into one list, it
  // would end the rule at a{}, leaving .ad shown, and the next rule would hide body.
  many.push_back("a{} body{display:none} x");
  struct Case {
    const char* name;
    std::vector<std::string> selectors;
    std::vector<std::string> hidden, shown;
  };
  // An open comment or an open parenthesis would swallow the selectors and the declaration after
  // it, and one invalid selector makes the engine drop a whole list. p:has(b) is valid and must
  // still hide #bold.
  const std::vector<Case> cases = {
      {"a rule breaking out of its chunk", many, {".ad"}, {"body", "#story"}},
      {"a comment left open", {".ad2", "x /*", ".ad3"}, {".ad2", ".ad3"}, {"#story"}},
      {"what the engine cannot parse", {"div:has-text(x)", ":is(a", ".ad4", "p:has(b)"}, {".ad4", "#bold"}, {"#story"}},
  };
  orvel::testing::LoopbackServer server(
      page("<div class=ad>a</div><div class=ad2>b</div><div class=ad3>c</div><div class=ad4>d</div>"
           "<p id=bold><b>đậm</b></p><p id=story>bài</p>"));
  ContentView& view = open(server.url("/"));
  std::vector<Step> steps{helper_started()};
  for (const Case& c : cases) {
    // The lambda runs inside run_steps, after this loop has ended; `c` then still refers to an
    // element of `cases`, which outlives the run.
    steps.push_back(act([&] { evaluate_script(view, ipc::js_call_strings("__orvelCosmeticGeneric", c.selectors)); }));
    // The script and its expected answer grow together, one word and one space for each selector.
    // The second case has two hidden and one shown, so it expects "none none block " with the
    // quotes of a JSON string; the trailing comma in the JavaScript array adds no element.
    std::string js = "[";
    std::string want = "\"";
    for (const std::string& s : c.hidden) js += display_of(s) + ",", want += "none ";
    for (const std::string& s : c.shown) js += display_of(s) + ",", want += "block ";
    js += "].join(' ') + ' '";
    want += "\"";
    steps.push_back(until_equal(view, ScriptWorld::Page, js, want));
  }
  // One style element per call; the broken selectors are in none of them.
  steps.push_back(until_equal(
      view, ScriptWorld::Page,
      "JSON.stringify([...document.querySelectorAll('style[data-orvel]')].map((s) => s.sheet.cssRules.length))",
      R"("[1,1,1]")"));
  ASSERT_TRUE(run_steps(std::move(steps))) << "step " << failed_step << ": " << last_answer;
}

TEST_F(PageCosmeticE2E, GenericHidingSendsClassNamesAndIdsInBatches) {
  // 2,500 class names, 3 ids, and a class the page adds later.
  orvel::testing::LoopbackServer server(
      page("<div id=one></div><div id=two class='c-1'></div><div id=three></div>",
           "for (let i = 1; i <= 2500; ++i) { const d = document.createElement('i'); d.className = 'c-' + i;"
           "document.body.append(d); }"));
  ContentView& view = open(server.url("/"));
  ASSERT_TRUE(run_steps({
      helper_started(),
      act([&] { evaluate_script(view, R"(window.__orvelCosmetic({hide: [], generichide: false, script: ""}))"); }),
      [&] { return from_helper("classIds").size() >= 2; },
      act([&] {
        // Added only once two batches are in, so the new class has to travel in a third; appended
        // sooner, it could have joined the second.
        view.view->evaluate(
            "const d = document.createElement('section'); d.className = 'late-one'; document.body.append(d);",
            ScriptWorld::Page);
      }),
      [&] { return from_helper("classIds").size() >= 3; },
  })) << "step "
      << failed_step << ": " << last_answer;
  const std::vector<Posted> batches = from_helper("classIds");
  // The steps waited for at least three batches; a fourth would mean that something was sent twice
  // or split further.
  ASSERT_EQ(batches.size(), 3u);
  const auto first = nlohmann::json::parse(batches[0].text), second = nlohmann::json::parse(batches[1].text),
             third = nlohmann::json::parse(batches[2].text);
  // The 2,500 names split into 2,000 and 500. c-1 stands on both #two and a scripted element, so
  // counting it twice would make the second batch 501.
  EXPECT_EQ(first["classes"].size(), 2000u);
  EXPECT_EQ(first["ids"], nlohmann::json({"one", "two", "three"}));
  EXPECT_EQ(second["classes"].size(), 500u);
  // The ids all went with the first batch and are not sent again; the key is still there, holding
  // an empty array.
  EXPECT_EQ(second["ids"], nlohmann::json::array());
  EXPECT_EQ(third["classes"], nlohmann::json({"late-one"}));
  EXPECT_GE(batches[1].at - batches[0].at, 200ms);
}

TEST_F(PageCosmeticE2E, OnABusyLongPageTheFirstBatchStillHoldsTheWholeDocument) {
  // 20,000 elements of 1,500 class names, the last one's own class and id
  // at the very end; the page's own script keeps its thread busy in long
  // turns from the start.
  orvel::testing::LoopbackServer server(
      page("",
           "const f = document.createDocumentFragment();"
           "for (let i = 0; i < 20000; ++i) { const d = document.createElement('i'); d.className = 'k-' + (i % 1500);"
           "f.append(d); }"
           "const last = document.createElement('b'); last.className = 'cuoi-cung'; last.id = 'cuoi'; f.append(last);"
           "document.body.append(f);"
           "setInterval(() => { const end = performance.now() + 40; while (performance.now() < end) {} }, 0);"));
  ContentView& view = open(server.url("/"));
  ASSERT_TRUE(run_steps({
      helper_started(),
      act([&] { evaluate_script(view, R"(window.__orvelCosmetic({hide: [], generichide: false, script: ""}))"); }),
      [&] { return !from_helper("classIds").empty(); },
  })) << "step "
      << failed_step << ": " << last_answer;
  const auto first = nlohmann::json::parse(from_helper("classIds").front().text);
  // 1,500 repeating names plus the last element's own make 1,501, which fits in one batch of
  // 2,000. A smaller count would mean that the batch left before the whole document was read.
  EXPECT_EQ(first["classes"].size(), 1501u);
  // Names keep the order in which the document first shows them, so the class of the last element
  // comes at the end.
  EXPECT_EQ(first["classes"].back(), "cuoi-cung");
  EXPECT_EQ(first["ids"], nlohmann::json({"cuoi"}));
}

TEST_F(PageCosmeticE2E, TheSiteStyleIsOneSheetPlacedLastAndTheEmptyTextTakesItOut) {
  orvel::testing::LoopbackServer server(
      page("<p>trang</p>",
           "const own = new CSSStyleSheet(); own.replaceSync('html { filter: sepia(1); }');"
           "document.adoptedStyleSheets = [own];"));
  ContentView& view = open(server.url("/"));
  const char* const state =
      "getComputedStyle(document.documentElement).filter + ' ' + document.adoptedStyleSheets.length";
  // Both sheets set the filter of html with equal specificity, so the later one wins: grayscale
  // over sepia proves the site style comes last. The count stays at 2 on the second call because
  // the sheet is replaced, where adding another would give 3. The empty text brings back sepia and
  // a count of 1, the page's own sheet untouched.
  ASSERT_TRUE(run_steps({
      helper_started(),
      until_equal(view, ScriptWorld::Page, state, R"("sepia(1) 1")"),
      act([&] { evaluate_script(view, ipc::js_call_string("__orvelBoost", "html { filter: grayscale(1); }")); }),
      until_equal(view, ScriptWorld::Page, state, R"("grayscale(1) 2")"),
      act([&] { evaluate_script(view, ipc::js_call_string("__orvelBoost", "html { filter: invert(1); }")); }),
      until_equal(view, ScriptWorld::Page, state, R"("invert(1) 2")"),
      act([&] { evaluate_script(view, ipc::js_call_string("__orvelBoost", "")); }),
      until_equal(view, ScriptWorld::Page, state, R"("sepia(1) 1")"),
  })) << "step "
      << failed_step << ": " << last_answer;
}

}  // namespace
}  // namespace orvel::win::testing
