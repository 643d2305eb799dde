// The element zapper under the real pointer and keyboard (xdotool on the
// test's own display, over a page in a shown window): a click hides the
// element under it, clicks on the picker's own buttons work them and hide
// nothing, and Escape ends the picker wherever the focus is.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/loopback_server.h"
#include "e2e/zapper_fixture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

// Last: Xlib's macros.
#include "support/x_display.h"

namespace orvel::testing {
namespace {

using nlohmann::json;

constexpr char kPage[] = R"html(<!doctype html><meta charset=utf-8>
<style>body{margin:0} div{width:300px;height:80px;margin:40px}</style>
<div id=one>1</div><div id=two>2</div>)html";

class ZapperPointerTest : public ZapperTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display.get());
    ZapperTest::SetUp();
    window_->show(true);
  }

  // A real click in the middle of `rect` ([left, top, width, height] of the
  // view, which fills the window), after moving there.
  void click(const json& rect) {
    ASSERT_TRUE(rect.is_array()) << rect.dump();
    std::vector<::Window> windows;
    ASSERT_TRUE(run_until([&] {
      windows = display.windows_of(::getpid(), "Orvel e2e");
      return !windows.empty() && display.mapped(windows.front());
    }));
    const auto [x, y] = display.position_of(windows.front());
    const long at_x = x + std::lround(rect[0].get<double>() + rect[2].get<double>() / 2);
    const long at_y = y + std::lround(rect[1].get<double>() + rect[3].get<double>() / 2);
    ChildProcess xdotool("/usr/bin/xdotool",
                         {"mousemove", "--sync", std::to_string(at_x), std::to_string(at_y), "click", "1"});
    ASSERT_EQ(xdotool.wait(), 0);
  }
  json element_rect(platform::WebView& v, const std::string& id) {
    return eval(v, "(() => { const r = document.getElementById('" + id +
                       "').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()");
  }
  json button_rect(platform::WebView& v, int index) {
    return helper(v, "(() => { const r = window.__zapperRoot.querySelectorAll('button')[" + std::to_string(index) +
                         "].getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()");
  }

  VirtualDisplay display{1024, 768};
  ScopedEnv display_name{"DISPLAY", display.name()};
  LoopbackServer server{kPage};
};

TEST_F(ZapperPointerTest, ARealClickHidesTheElementAndThePickersOwnControlsOnlyDoTheirWork) {
  platform::WebView& v = open_page(server.url("/"));
  launch(v);
  const json one = element_rect(v, "one");

  click(one);
  ASSERT_TRUE(wait_zapper_messages(1));
  ASSERT_TRUE(wait_page(v, "getComputedStyle(document.getElementById('one')).display === 'none'"));

  click(button_rect(v, 0));  // "Hoàn tác"
  ASSERT_TRUE(wait_zapper_messages(2));
  EXPECT_EQ(eval(v, "document.getElementById('one').hasAttribute('style')"), false);
  EXPECT_EQ(element_rect(v, "one"), one);

  // With the focus on a button of the picker (as Tab puts it there), Escape
  // still ends it.
  EXPECT_EQ(helper(v,
                   "(() => { const done = window.__zapperRoot.querySelectorAll('button')[1]; done.focus();"
                   " return window.__zapperRoot.activeElement === done; })()"),
            true);
  ChildProcess escape("/usr/bin/xdotool", {"key", "Escape"});
  ASSERT_EQ(escape.wait(), 0);
  ASSERT_TRUE(wait_zapper_messages(3));
  EXPECT_EQ(eval(v, "document.querySelector('orvel-zapper')"), nullptr);

  launch(v);
  click(button_rect(v, 1));  // "Xong"
  ASSERT_TRUE(wait_zapper_messages(4));
  EXPECT_EQ(eval(v, "document.querySelector('orvel-zapper')"), nullptr);

  const std::vector<std::pair<json, bool>> expected = {
      {{{"t", "zap"}, {"selector", "#one"}}, true},
      {{{"t", "zapUndo"}, {"selector", "#one"}}, true},
      {{{"t", "zapDone"}}, true},
      {{{"t", "zapDone"}}, true},
  };
  EXPECT_EQ(zapper_messages(), expected);
}

}  // namespace
}  // namespace orvel::testing
