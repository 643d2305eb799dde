// The element zapper's selectors on the real engine: names that a build
// tool or a script made up are left out, and each answer, queried in the
// page, finds the element again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/loopback_server.h"
#include "e2e/zapper_fixture.h"

namespace orvel::testing {
namespace {

using nlohmann::json;

struct Case {
  std::string body;      // the page's body; the element asked about has `data-t`
  std::string selector;  // the answer
  bool unique = true;    // whether the page's query gives exactly that element
};

// One class on the only paragraph of the page.
Case with_class(const std::string& name, const std::string& selector) {
  return {"<p class=\"" + name + "\" data-t>x</p>", selector};
}
// One id on the only block of the page.
Case with_id(const std::string& id, const std::string& selector) {
  return {"<div id=\"" + id + "\" data-t>x</div>", selector};
}

TEST_F(ZapperTest, SelectorsLeaveOutMadeUpNamesAndFindTheElementAgain) {
  LoopbackServer server("<!doctype html><meta charset=utf-8><body></body>");
  platform::WebView& v = open_page(server.url("/"));
  launch(v, false);
  // The text alone starts nothing.
  EXPECT_EQ(eval(v, "document.querySelector('orvel-zapper')"), nullptr);

  const std::string nested6 = "<div><div><div><div><div><div><span data-t>x</span></div></div></div></div></div></div>";
  const std::string other6 = "<div><div><div><div><div><div><span>x</span></div></div></div></div></div></div>";
  const std::vector<Case> cases = {
      // Class names that a build step or a script made up, or that name a state.
      with_class("css-1x2y3z", "p"),
      with_class("sc-AbCdEf", "p"),
      with_class("jsx-123456", "p"),
      with_class("emotion-0", "p"),
      with_class("tw-shadow", "p"),
      with_class("_hash", "p"),
      with_class("Button_root__abc12", "p"),
      with_class("ab-f3a9c1", "p"),
      with_class("x1f9e", "p"),
      with_class("item123", "p"),
      with_class("BtnQWERTY", "p"),
      with_class("active", "p"),
      with_class("is-open", "p"),
      with_class("menuVisible", "p"),
      with_class("hover:bg", "p"),
      with_class("a", "p"),
      with_class(std::string(40, 'k'), "p"),
      // Names a person wrote, escaped where CSS needs it.
      with_class(std::string(39, 'k'), "p." + std::string(39, 'k')),
      with_class("promo", "p.promo"),
      with_class("ad-banner", "p.ad-banner"),
      // No "__" and five letters or digits at its very end.
      with_class("Button__root-abc12", "p.Button__root-abc12"),
      with_class("w-1/2", "p.w-1\\/2"),
      with_class("md:flex", "p.md\\:flex"),
      with_class("one two three four", "p.one.two.three"),
      with_class("css-abc123 banner active top", "p.banner.top"),
      // Ids: a stable one found once is the whole answer.
      with_id("main", "#main"),
      with_id("top.bar", "#top\\.bar"),
      with_id(std::string(59, 'i'), "#" + std::string(59, 'i')),
      {"<div id=ad class=banner data-t>x</div><div class=banner>y</div>", "#ad"},
      with_id("post-2024", "div"),
      with_id("1st", "div"),
      with_id("x-0a1b2c3d", "div"),
      with_id("radix-:r1:", "div"),
      with_id(std::string(60, 'i'), "div"),
      // An id the page uses twice is no id.
      {"<div id=main data-t>x</div><div id=main>y</div>", "div:nth-of-type(1)"},
      // Siblings of one tag: the position tells them apart, and stays in
      // the path further up.
      {"<p>a</p><p data-t>b</p>", "p:nth-of-type(2)"},
      {"<ul class=news><li>a</li><li>b</li></ul><ul class=links><li>a</li><li data-t>b</li></ul>",
       "ul.links > li:nth-of-type(2)"},
      {"<section id=feed><div><p>a</p><p data-t>b</p></div></section><section><div><p>a</p><p>b</p></div></section>",
       "#feed > div > p:nth-of-type(2)"},
      // Nothing unique below the body: the path as built, without the body.
      {"<article><p><b data-t>x</b></p></article><div><article><p><b>y</b></p></article></div>", "article > p > b",
       false},
      // Seven elements at most.
      {"<div class=one>" + nested6 + "</div><div class=two>" + other6 + "</div>",
       "div > div > div > div > div > div > span", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    eval(v, "document.body.innerHTML = " + json(c.body).dump() + ", 0");
    const json selector = helper(v, "window.__orvelZapper.selectorFor(document.querySelector('[data-t]'))");
    EXPECT_EQ(selector, c.selector);
    if (!selector.is_string()) continue;
    const json found = eval(v, "(() => { const all = Array.from(document.querySelectorAll(" + selector.dump() +
                                   ")); return [all.length, all.indexOf(document.querySelector('[data-t]'))]; })()");
    if (c.unique) {
      EXPECT_EQ(found, json::array({1, 0}));
    } else {
      ASSERT_TRUE(found.is_array());
      EXPECT_GT(found[0].get<int>(), 1);
      EXPECT_GE(found[1].get<int>(), 0);
    }
  }
  // Asking sends nothing.
  EXPECT_TRUE(zapper_messages().empty());
}

}  // namespace
}  // namespace orvel::testing
