// The browser's answers to the page helper on the real engine, through the
// application's own event handler and tab views: a page is answered for
// the document that asks, whatever address the tab still shows.

#include <gtest/gtest.h>

#include <string>

#include "core/filters/boost.h"
#include "core/tabs/operations.h"
#include "e2e/loopback_server.h"
#include "win/app/tab_lifecycle.h"
#include "win/cmd/app_services.h"
#include "win/mod/handle_user_event.h"
#include "win/multiwin/window_list.h"

// Last: it brings Xlib's macros.
#include "e2e/content/page_helper_fixture.h"

namespace orvel::win::testing {
namespace {

using platform::ScriptWorld;

// The browser's window holds the test's window; every event goes to the
// application's handler.
class PageAnswersE2E : public PageHelperTest {
 protected:
  void SetUp() override {
    PageHelperTest::SetUp();
    app->win.window = std::move(window);
    app->win.tabs = tabs::empty_tab_store(0);
    app->win.insets = {0, 0, 0, 0};
    app->focus_order = {0};
    on_event = [this](AppEvent&& event) { handle_user_event(*app, commands, std::move(event)); };
  }

  AppCommandServices commands;
};

// The whole page is one link to the same server under the name localhost.
const char* const kStart =
    "<!doctype html><a id=go style='position:fixed;inset:0;display:block'>weiter</a>"
    "<script>go.href = 'http://localhost:' + location.port + '/target';</script>";
const char* const kTarget = "<!doctype html><p class=promo>khuyến mãi</p><p>bài</p>";

TEST_F(PageAnswersE2E, EveryClickToAPageOfAnotherHostGivesItItsStyleAndRemovedElements) {
  orvel::testing::LoopbackServer server(kStart, {{"/target", {"Content-Type: text/html\r\n", kTarget}}});
  app->settings.boosts["localhost"] = Boost{.on = true, .font = "", .look = "gray", .css = ""};
  app->settings.hidden_elements["localhost"] = {".promo"};
  const uint64_t tab = open_tab(*app, server.url("/"), std::nullopt, false, std::nullopt, true);
  TabView* view = find_tab(*app, tab);
  ASSERT_NE(view, nullptr);
  const char* const shown =
      "location.hostname + ' ' + document.readyState + ' ' + getComputedStyle(document.documentElement).filter +"
      "' ' + (document.querySelector('.promo') ? getComputedStyle(document.querySelector('.promo')).display : '-')";

  std::vector<Step> steps;
  for (int i = 0; i < 20; ++i) {
    // The start page, without either.
    steps.push_back(until_equal(*view, ScriptWorld::Page, shown, R"("127.0.0.1 complete none -")"));
    steps.push_back(act([this] {
      pointer_to(kWidth / 2, kHeight / 2);
      xdotool({"click", "1"});
    }));
    steps.push_back(until_equal(*view, ScriptWorld::Page, shown, R"("localhost complete grayscale(1) none")"));
    steps.push_back(act([this, view, &server] { load_view_url(*view, server.url("/")); }));
  }
  ASSERT_TRUE(run_steps(std::move(steps), 100s)) << "step " << failed_step << ": " << last_answer;
}

}  // namespace
}  // namespace orvel::win::testing
