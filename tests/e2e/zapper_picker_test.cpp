// The element zapper's picker on the real engine, driven by events the
// page's world dispatches: what it offers, hides and takes back, what it
// keeps from the page, and what it tells the browser.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/loopback_server.h"
#include "e2e/zapper_fixture.h"

namespace orvel::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A link too small to be worth hiding inside a banner, three blocks with
// and without their own style, a block in a padded section, and the page's
// own note of every pointer event that reaches it.
constexpr char kPage[] = R"html(<!doctype html><meta charset=utf-8>
<style>body{margin:0} .blk{width:300px;height:60px;margin:10px}</style>
<div id=banner class="<i>x</i> top" style="width:300px;height:100px"><a id=tiny href=/away style="font-size:8px">x</a></div>
<div id=one class=blk style="color: red">1</div>
<div id=two class=blk>2</div>
<div id=three class=blk style="border: 1px solid blue">3</div>
<section id=outer style="padding:20px"><div id=inner class=blk>in</div></section>
<script>
window.heard = [];
for (const type of ['click', 'mousedown', 'mouseup', 'pointerdown', 'pointerup', 'auxclick', 'contextmenu'])
  document.addEventListener(type, () => heard.push(type));
</script>)html";

constexpr char kStartHint[] = "· bấm vào quảng cáo, banner để xoá · ↑ chọn khối lớn hơn · Esc để xong";
constexpr char kNoneHint[] = "· bấm vào quảng cáo, banner để xoá · Esc để xong";

json zap(const std::string& selector) {
  return {{"t", "zap"}, {"selector", selector}};
}
json zap_undo(const std::string& selector) {
  return {{"t", "zapUndo"}, {"selector", selector}};
}
const json kZapDone = {{"t", "zapDone"}};

class ZapperPickerTest : public ZapperTest {
 protected:
  platform::WebView& start() {
    platform::WebView& v = open_page(server.url("/"));
    launch(v);
    return v;
  }
  // The zapper's messages so far; every one must come from the isolated world.
  std::vector<json> sent() {
    std::vector<json> out;
    for (const auto& [body, from_helper] : zapper_messages()) {
      EXPECT_TRUE(from_helper) << body.dump();
      out.push_back(body);
    }
    return out;
  }
  json rect(platform::WebView& v, const std::string& css) {
    return eval(v, "(() => { const r = document.querySelector('" + css +
                       "').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()");
  }
  bool shown(platform::WebView& v, const std::string& css) {
    return eval(v, "getComputedStyle(document.querySelector('" + css + "')).display !== 'none'") == true;
  }

  LoopbackServer server{kPage};
};

TEST_F(ZapperPickerTest, AClickHidesTheOfferedElementAndNothingReachesThePage) {
  platform::WebView& v = start();
  json ui = picker(v);
  EXPECT_EQ(ui["hint"], kStartHint);
  EXPECT_EQ(ui["undo"], false);
  EXPECT_EQ(ui["box"], nullptr);

  // The link is too small: its banner is offered, named by the page's own
  // words, put in as text.
  pointer(v, "mousemove", "#tiny");
  ui = picker(v);
  EXPECT_EQ(ui["box"], rect(v, "#banner"));
  EXPECT_EQ(ui["label"], "div#banner.<i>x</i>.top300×100");
  EXPECT_EQ(ui["labelElements"], 1);

  // Every press is swallowed before the page hears of it.
  for (const char* type : {"mousedown", "mouseup", "pointerdown", "pointerup", "auxclick", "contextmenu"})
    EXPECT_TRUE(pointer(v, type, "#one")) << type;
  EXPECT_TRUE(pointer(v, "click", "#tiny"));
  EXPECT_EQ(eval(v, "heard"), json::array());

  ASSERT_TRUE(wait_zapper_messages(1));
  EXPECT_EQ(sent(), std::vector<json>{zap("#banner")});
  EXPECT_EQ(eval(v, "document.getElementById('banner').style.filter"), "blur(6px)");
  EXPECT_TRUE(wait_page(v, "getComputedStyle(document.getElementById('banner')).display === 'none'"));
  ui = picker(v);
  EXPECT_EQ(ui["hint"], "· đã ẩn 1 phần tử, Orvel sẽ nhớ cho trang này");
  EXPECT_EQ(ui["undo"], true);
  EXPECT_EQ(ui["box"], nullptr);
  // The link was not followed.
  idle(300ms);
  EXPECT_EQ(v.url(), server.url("/"));
}

TEST_F(ZapperPickerTest, UndoTakesBackTheLastHiddenFirst) {
  platform::WebView& v = start();
  for (const char* id : {"#one", "#two", "#three"}) move_and_click(v, id);
  ASSERT_TRUE(wait_zapper_messages(3));
  ASSERT_TRUE(wait_page(v, "getComputedStyle(document.getElementById('three')).display === 'none'"));
  EXPECT_EQ(picker(v)["hint"], "· đã ẩn 3 phần tử, Orvel sẽ nhớ cho trang này");

  // By the keys, by the picker's own button (which is never hidden), and by the keys.
  struct Step {
    std::function<void()> undo;
    const char* id;
    json style;  // the element's style attribute, back as it was
    const char* hint;
    bool more;  // undo still enabled
  };
  const std::vector<Step> steps = {
      {[&] { EXPECT_TRUE(key(v, "z", true)); }, "three", "border: 1px solid blue", "· đã ẩn 2 phần tử", true},
      {[&] { helper(v, "window.__zapperRoot.querySelectorAll('button')[0].click(), 0"); }, "two", nullptr,
       "· đã ẩn 1 phần tử", true},
      {[&] { EXPECT_TRUE(key(v, "z", true)); }, "one", "color: red", kNoneHint, false},
  };
  size_t expected_messages = 3;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.id);
    step.undo();
    ASSERT_TRUE(wait_zapper_messages(++expected_messages));
    EXPECT_EQ(sent().back(), zap_undo(std::string("#") + step.id));
    EXPECT_EQ(eval(v, std::string("document.getElementById('") + step.id + "').getAttribute('style')"), step.style);
    EXPECT_TRUE(shown(v, std::string("#") + step.id));
    const json ui = picker(v);
    EXPECT_EQ(ui["hint"], step.hint);
    EXPECT_EQ(ui["undo"], step.more);
  }
  // Nothing left to take back: nothing is sent.
  key(v, "z", true);
  idle(300ms);
  EXPECT_EQ(sent(), (std::vector<json>{zap("#one"), zap("#two"), zap("#three"), zap_undo("#three"), zap_undo("#two"),
                                       zap_undo("#one")}));
}

TEST_F(ZapperPickerTest, AnElementTakenBackWhileItFadesStays) {
  platform::WebView& v = start();
  // In one go, well within the fade.
  eval(v,
       "(() => { const el = document.getElementById('one'), r = el.getBoundingClientRect();"
       " const at = {bubbles: true, cancelable: true, clientX: r.left + 5, clientY: r.top + 5};"
       " el.dispatchEvent(new MouseEvent('mousemove', at)); el.dispatchEvent(new MouseEvent('click', at));"
       " document.dispatchEvent(new KeyboardEvent('keydown', {key: 'z', ctrlKey: true, bubbles: true}));"
       " return 0; })()");
  ASSERT_TRUE(wait_zapper_messages(2));
  idle(600ms);
  EXPECT_TRUE(shown(v, "#one"));
  EXPECT_EQ(eval(v, "document.getElementById('one').getAttribute('style')"), "color: red");
  EXPECT_EQ(sent(), (std::vector<json>{zap("#one"), zap_undo("#one")}));
}

TEST_F(ZapperPickerTest, ArrowUpOffersTheParentButNeverTheBody) {
  platform::WebView& v = start();
  pointer(v, "mousemove", "#inner");
  EXPECT_EQ(picker(v)["box"], rect(v, "#inner"));
  EXPECT_TRUE(key(v, "ArrowUp"));
  EXPECT_EQ(picker(v)["box"], rect(v, "#outer"));
  key(v, "ArrowUp");
  EXPECT_EQ(picker(v)["box"], rect(v, "#outer"));
  // A click anywhere hides what is highlighted.
  pointer(v, "click", "#inner");
  ASSERT_TRUE(wait_zapper_messages(1));
  EXPECT_EQ(sent(), std::vector<json>{zap("#outer")});
}

TEST_F(ZapperPickerTest, EscapeEndsThePickerAndTheDoneButtonToo) {
  platform::WebView& v = start();
  EXPECT_EQ(eval(v, "getComputedStyle(document.getElementById('one')).cursor"), "crosshair");
  EXPECT_TRUE(key(v, "Escape"));
  ASSERT_TRUE(wait_zapper_messages(1));
  EXPECT_EQ(eval(v, "document.querySelector('orvel-zapper')"), nullptr);
  EXPECT_EQ(eval(v, "getComputedStyle(document.getElementById('one')).cursor"), "auto");
  // The page has its events back.
  EXPECT_FALSE(move_and_click(v, "#one"));
  EXPECT_EQ(eval(v, "heard"), json::array({"click"}));
  // Stopping again does nothing.
  helper(v, "window.__orvelZapper.stop(), 0");

  // Started again, it starts afresh; its done button ends it, hiding nothing.
  launch(v);
  const json ui = picker(v);
  EXPECT_EQ(ui["hint"], kStartHint);
  EXPECT_EQ(ui["undo"], false);
  helper(v, "window.__zapperRoot.querySelectorAll('button')[1].click(), 0");
  ASSERT_TRUE(wait_zapper_messages(2));
  EXPECT_EQ(eval(v, "document.querySelector('orvel-zapper')"), nullptr);
  idle(300ms);
  EXPECT_EQ(sent(), (std::vector<json>{kZapDone, kZapDone}));
}

TEST_F(ZapperPickerTest, EvaluatingTheScriptAgainKeepsThePickerAndItsHistory) {
  platform::WebView& v = start();
  move_and_click(v, "#one");
  ASSERT_TRUE(wait_zapper_messages(1));
  launch(v);
  EXPECT_EQ(eval(v, "document.querySelectorAll('orvel-zapper').length"), 1);
  EXPECT_EQ(picker(v)["hint"], "· đã ẩn 1 phần tử, Orvel sẽ nhớ cho trang này");
  key(v, "z", true);
  ASSERT_TRUE(wait_zapper_messages(2));
  EXPECT_EQ(sent(), (std::vector<json>{zap("#one"), zap_undo("#one")}));
}

}  // namespace
}  // namespace orvel::testing
