#include "win/app/ui_views.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "win/app/internal_origin.h"
#include "win/multiwin/window_build.h"

namespace orvel::win {
namespace {

std::string body_of(const platform::SchemeResponse& r) {
  return r.body ? std::string(r.body->begin(), r.body->end()) : std::string();
}

platform::SchemeResponse serve(const std::string& url) {
  std::optional<platform::SchemeResponse> got;
  serve_internal("GET", url, {}, false, [&](platform::SchemeResponse r) { got = std::move(r); });
  if (!got) throw std::runtime_error("no answer");
  return *got;
}

TEST(InternalOrigin, EveryPageNameGetsItsPlaceholderAndOthersAreNotFound) {
  for (const char* name : {"shell", "popup", "mini", "newtab", "settings", "history", "bookmarks", "privacy", "about",
                           "whatsnew", "recovery", "tasks", "downloads"}) {
    for (const std::string suffix : {"", "/x.js", "?q=1", "#import"}) {
      const platform::SchemeResponse r = serve("orvel://localhost/" + std::string(name) + suffix);
      EXPECT_EQ(r.status, 200) << name << suffix;
      EXPECT_THAT(r.headers,
                  ::testing::Contains(std::pair<std::string, std::string>("Content-Type", "text/html; charset=utf-8")));
      EXPECT_THAT(body_of(r), ::testing::HasSubstr("<title>" + std::string(name) + "</title>")) << name;
    }
  }
  // The chrome page is one colour over the whole view, and not the colour
  // the end-to-end test gives the tab's page.
  const std::string shell = body_of(serve("orvel://localhost/shell"));
  EXPECT_THAT(shell, ::testing::HasSubstr("height:100%"));
  EXPECT_THAT(shell, ::testing::Not(::testing::HasSubstr("13579b")));
  for (const char* url : {"orvel://localhost/nope", "orvel://localhost/shellx", "orvel://localhostx/shell",
                          "https://localhost/shell", "orvel://localhost/%3Cb%3E", "orvel://localhost/<b>"})
    EXPECT_EQ(serve(url).status, 404) << url;
}

// Views of the browser's own pages over the headless desktop; their
// messages land in a channel of the test's own.
class UiViews : public ::testing::Test {
 protected:
  UiViews() {
    window = std::move(create_browser_window(desktop, std::nullopt, {}, 800, 600).value());
    popup_window = std::move(create_popup_window(desktop, *window).value());
    shell = std::move(create_chrome_view(desktop, *window, proxy, 7, nullptr).value());
    popup = std::move(create_popup_view(desktop, *popup_window, proxy, 7, shell.get()).value());
  }

  std::vector<std::string> received() {
    std::vector<std::string> out;
    while (auto e = channel->pop()) {
      if (auto* s = std::get_if<AppEvent::ShellIpc>(&e->value))
        out.push_back("shell " + std::to_string(s->window) + " " + s->text);
      if (auto* p = std::get_if<AppEvent::PopupIpc>(&e->value))
        out.push_back("popup " + std::to_string(p->window) + " " + p->text);
    }
    return out;
  }

  platform::HeadlessPlatform desktop;
  std::shared_ptr<platform::Channel<AppEvent>> channel = std::make_shared<platform::Channel<AppEvent>>([] {});
  AppProxy proxy{channel};
  std::unique_ptr<platform::Window> window, popup_window;
  std::unique_ptr<platform::WebView> shell, popup;
};

TEST_F(UiViews, MessagesCountOnlyFromTheInternalOrigin) {
  auto* s = desktop.view("shell");
  auto* p = desktop.view("popup");
  s->page_message_from("orvel://localhost/shell", R"({"cmd":"newTab"})");
  p->page_message_from("orvel://localhost/popup#x", R"({"cmd":"closePopup"})");
  s->page_message_from("http://127.0.0.1:8000/evil", R"({"cmd":"newTab"})");
  s->page_message_from("orvel://localhostx/shell", R"({"cmd":"newTab"})");
  s->page_message_from("http://localhost/shell", R"({"cmd":"newTab"})");
  EXPECT_THAT(received(), ::testing::ElementsAre(R"(shell 7 {"cmd":"newTab"})", R"(popup 7 {"cmd":"closePopup"})"));
}

TEST_F(UiViews, NavigationStaysOnTheInternalOriginAndNoWindowOpens) {
  for (auto* v : {desktop.view("shell"), desktop.view("popup")}) {
    const auto& hooks = v->spec().hooks;
    EXPECT_TRUE(hooks.allow_navigation("orvel://localhost/settings"));
    EXPECT_TRUE(hooks.allow_navigation("orvel://localhost"));
    for (const char* url : {"http://127.0.0.1:8000/", "https://example.org/", "about:blank", "orvel://localhost.x/",
                            "data:text/html,x", "javascript:alert(1)", "file:///etc/passwd"})
      EXPECT_FALSE(hooks.allow_navigation(url)) << url;
    EXPECT_FALSE(v->request_window("orvel://localhost/newtab"));
    EXPECT_FALSE(v->request_window("https://example.org/"));
    EXPECT_EQ(v->spec().store, platform::ViewSpec::Ui);
    ASSERT_EQ(v->spec().start_scripts.size(), 1u);
    EXPECT_EQ(v->spec().start_scripts[0], ui_start_script());
  }
}

TEST_F(UiViews, TheSchemeIsServedAndFollowsTheCommittedPage) {
  auto* s = desktop.view("shell");
  auto answer = s->request("GET", "orvel://localhost/newtab");
  ASSERT_TRUE(*answer);
  EXPECT_EQ((*answer)->status, 200);
  s->commit("orvel://localhost/shell");
  EXPECT_EQ((*s->request("GET", "orvel://localhost/nope"))->status, 404);
}

}  // namespace
}  // namespace orvel::win
