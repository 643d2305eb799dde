// Link cards on the real engine: a hover reported for a web tab fetches the
// card from a site on 127.0.0.1 (a test resolver, loopback let through),
// and the popup page draws it, picture included; the web page in the tab
// cannot load that picture.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/linkcard/link_image_key.h"
#include "core/tabs/operations.h"
#include "e2e/content/held_internal.h"
#include "e2e/loopback_server.h"
#include "support/fake_resolver.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"
#include "win/app/internal_routes.h"
#include "win/app/tab_lifecycle.h"
#include "win/cmd/app_services.h"
#include "win/mod/handle_user_event.h"
#include "win/mod/tab_events.h"
#include "win/multiwin/window_build.h"

// Last: it brings Xlib's macros (None, Success …).
#include "e2e/content/gtk_app_test.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

// A 1 × 1 PNG.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00"
    "\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99"
    "\x3d\x1d\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

// What the popup page shows of a card: its texts in order, whether an
// element came from the page's markup, and the picture's width once loaded.
constexpr std::string_view kReadCard =
    "JSON.stringify({texts:[...document.querySelectorAll('#root .lk-body > *')].map(e=>e.textContent),"
    "injected:document.querySelectorAll('img[src=\"x\"]').length,"
    "picture:(document.querySelector('#root .lk-img img')||{}).naturalWidth||0})";

class LinkCardE2E : public GtkAppTest<::testing::Test> {
 protected:
  LinkCardE2E() : GtkAppTest(1920, 1080, 1) {}

  void TearDown() override {
    held_internal_requests().clear();
    GtkAppTest::TearDown();
  }

  void build_window() {
    ASSERT_TRUE(make_window(1280, 820));
    app->win.insets = {0, 90, 0, 0};
    auto popup_window = create_popup_window(*platform, *app->win.window);
    ASSERT_TRUE(popup_window.ok()) << popup_window.message();
    app->win.popup_window = std::move(*popup_window);
    auto popup = create_popup_view(*platform, *app->win.popup_window, app->proxy, app->win.id, nullptr,
                                   InternalOrigin{.images = app->images});
    ASSERT_TRUE(popup.ok()) << popup.message();
    app->win.popup_view = std::move(*popup);
    app->win.window->show(true);
    app->win.scale = app->win.window->scale();
  }

  // The browser's own pages by the real routes; each answer to a request
  // for `path` noted as "<who> <status>".
  void answer_held(const std::string& path) {
    for (HeldRequest& request : held_internal_requests()) {
      platform::SchemeResponse response = internal_response(request.origin, request.request);
      if (request.url.find(path) != std::string::npos)
        answers.push_back(std::string(request.request.internal_page ? "tab " : "popup ") +
                          std::to_string(response.status));
      request.reply(std::move(response));
    }
    held_internal_requests().clear();
  }

  // Runs the loop, handing the popup page's messages and the card's event
  // to the browser and noting the tab's titles, until `done` holds; false
  // after `limit`. The loop runs once: a test's steps go in one run.
  bool run_browser_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    AppCommandServices commands;
    const platform::Instant give_up = platform->now() + limit;
    const int code = loop->run([&](AppLoop::Event&& e, platform::ControlFlow& flow) {
      if (auto* event = std::get_if<AppEvent>(&e)) {
        if (auto* title = std::get_if<AppEvent::TitleChanged>(&event->value)) titles.push_back(title->title);
        if (std::holds_alternative<AppEvent::PopupIpc>(event->value) ||
            std::holds_alternative<AppEvent::LinkCard>(event->value))
          (void)handle_user_event(*app, commands, std::move(*event));
      }
      if (done()) return flow.exit(0);
      if (platform->now() >= give_up) return flow.exit(1);
      flow.wait_until(platform->now() + 50ms);
    });
    return code == 0;
  }

  orvel::testing::ScopedEnv no_proxy{"no_proxy", "*"};
  orvel::testing::FakeResolver fake;
  orvel::testing::StubHttpServer site;
  std::vector<std::string> answers;
  std::vector<std::string> titles;
};

TEST_F(LinkCardE2E, TheCardShowsItsTextsAsTextAndItsPictureOnlyInThePopup) {
  site.set("/bai", 200, "Content-Type: text/html; charset=utf-8\r\n",
           "<html><head><meta property=\"og:title\" content=\"&lt;img src=x onerror=alert(1)&gt;\">"
           "<meta property=\"og:description\" content=\"Mô tả\"><meta property=\"og:image\" content=\"/anh.png\">"
           "<meta property=\"og:site_name\" content=\"Trang Thử\"></head><body></body></html>");
  site.set("/anh.png", 200, "Content-Type: image/png\r\n", kPng);
  fake.map("card.test", {"127.0.0.1"});
  app->link_card_workers.use_resolver(fake.public_resolver(true));
  const std::string link = fmt::format("http://card.test:{}/bai", site.port());
  const std::string picture = fmt::format("/linkimg/{}", linkcard::link_image_key(link));

  // The web page tries the same picture every 100 ms and says in its title
  // whether one ever loaded.
  orvel::testing::LoopbackServer web(
      "<!doctype html><title>start</title><script>let n=0;setInterval(()=>{"
      "const i=new Image();i.onload=()=>{document.title='loaded'};"
      "i.src='orvel://localhost" +
      picture + "?n='+(n++)},100)</script>");
  build_window();
  const uint64_t tab = open_tab(*app, web.url("/"), std::nullopt, false, std::nullopt, true);
  ASSERT_TRUE(app->win.views.contains(tab));

  const nlohmann::json hover{{"t", "linkHover"}, {"url", link}, {"x", 10}, {"y", 20},
                             {"w", 100},         {"h", 20},     {"dpr", 1}};
  on_content_ipc(*app, {.url = web.url("/"), .text = hover.dump(), .tab = tab, .from_helper = true}, nullptr);

  // First the card, drawn with its picture; then five more tries of the
  // web page, with the picture stored.
  nlohmann::json card;
  bool asked = false;
  size_t tries_before = 0;
  const auto drawn = [&] { return card.is_object() && card.value("picture", 0) > 0; };
  const bool done = run_browser_until(
      [&] {
        answer_held(picture);
        if (drawn())
          return std::count(answers.begin(), answers.end(), "tab 404") >= static_cast<long>(tries_before + 5);
        if (!app->win.popup || !app->win.popup->shown_at || asked) return false;
        asked = true;
        app->win.popup_view->evaluate(std::string(kReadCard), platform::ScriptWorld::Page, [&](std::string json) {
          asked = false;
          const auto outer = nlohmann::json::parse(json, nullptr, false);
          if (outer.is_string()) card = nlohmann::json::parse(outer.get<std::string>(), nullptr, false);
          if (drawn()) tries_before = static_cast<size_t>(std::count(answers.begin(), answers.end(), "tab 404"));
        });
        return false;
      },
      60s);
  ASSERT_TRUE(done) << card.dump() << " " << ::testing::PrintToString(answers);
  EXPECT_EQ(card["texts"], (nlohmann::json{"Trang Thử", "<img src=x onerror=alert(1)>", "Mô tả", link}));
  EXPECT_EQ(card["injected"], 0);
  EXPECT_EQ(card["picture"], 1);
  for (const std::string& a : answers) EXPECT_TRUE(a == "tab 404" || a == "popup 200") << a;
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "loaded"), 0);
}

}  // namespace
}  // namespace orvel::win::testing
