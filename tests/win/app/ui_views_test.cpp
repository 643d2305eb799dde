/*
 * Drives the chrome view and the popup view on the headless desktop and checks what each lets
 * through: page messages by the address they come from, navigations, new windows, and requests for
 * the orvel scheme. The fixture builds both windows first, then the chrome view, then the popup
 * view, which takes the chrome view as an argument. Accepted messages pass through an AppProxy
 * into a channel as AppEvent values, and received() turns them into lines of text to compare.
 */
#include "win/app/ui_views.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "win/multiwin/window_build.h"

namespace orvel::win {
namespace {

// Views of the browser's own pages over the headless desktop; their
// messages land in a channel of the test's own.
class UiViews : public ::testing::Test {
 protected:
  UiViews() {
    window = std::move(create_browser_window(desktop, std::nullopt, {}, 800, 600).value());
    popup_window = std::move(create_popup_window(desktop, *window).value());
    // Icon 1 is the only one stored, so the scheme test has one icon to find and one, 2, to miss.
    images->put_icon(1, std::make_shared<const platform::Bytes>(platform::Bytes{0x89, 'P', 'N', 'G'}));
    // The 7 is the window id that comes back in each event, as in "shell 7 ...".
    shell = std::move(create_chrome_view(desktop, *window, proxy, 7, nullptr, {.images = images}).value());
    popup = std::move(create_popup_view(desktop, *popup_window, proxy, 7, shell.get(), {.images = images}).value());
  }

  // Empties the channel, so a second call returns only what arrived since the first. Events of
  // other kinds are popped and dropped without a trace.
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

  // Members are destroyed from last to first: the views, then their windows, then the channel and
  // the desktop. Declaring a view above its window or the desktop would let it outlive what it was
  // created on.
  platform::HeadlessPlatform desktop;
  std::shared_ptr<SharedImages> images = std::make_shared<SharedImages>();
  // The callback can be empty because received() polls the channel with pop().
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
  // Each of these three differs from the accepted address in its own way: another origin
  // altogether, a host that merely begins with "localhost", and the right host under the wrong
  // scheme.
  s->page_message_from("http://127.0.0.1:8000/evil", R"({"cmd":"newTab"})");
  s->page_message_from("orvel://localhostx/shell", R"({"cmd":"newTab"})");
  s->page_message_from("http://localhost/shell", R"({"cmd":"newTab"})");
  // Each view trusts its own page only: the popup page's messages run as
  // the popup's, the chrome page's as the chrome's.
  s->page_message_from("orvel://localhost/popup", R"({"cmd":"newTab"})");
  p->page_message_from("orvel://localhost/shell", R"({"cmd":"popup"})");
  p->page_message_from("orvel://localhost/settings", R"({"cmd":"popup"})");
  // "popupx" begins with "popup", so comparing only the start of the path would let this one in.
  p->page_message_from("orvel://localhost/popupx", R"({"cmd":"popup"})");
  EXPECT_THAT(received(), ::testing::ElementsAre(R"(shell 7 {"cmd":"newTab"})", R"(popup 7 {"cmd":"closePopup"})"));
}

TEST_F(UiViews, NavigationStaysOnTheViewsOwnPageAndNoWindowOpens) {
  for (const std::string name : {"shell", "popup"}) {
    auto* v = desktop.view(name);
    const auto& hooks = v->spec().hooks;
    const std::string own = "orvel://localhost/" + name;
    // A fragment or a query still means the same page. own + "x" and own + "/x" below share the
    // prefix but are other paths, so they are refused.
    for (const std::string& url : {own, own + "#x", own + "?v=2"}) EXPECT_TRUE(hooks.allow_navigation(url)) << url;
    for (const std::string& url : std::vector<std::string>{
             "http://127.0.0.1:8000/", "https://example.org/", "about:blank", "orvel://localhost.x/",
             "data:text/html,x", "javascript:alert(1)", "file:///etc/passwd", "orvel://localhost/settings",
             "orvel://localhost", std::string("orvel://localhost/") + (name == "shell" ? "popup" : "shell"), own + "x",
             own + "/x"})
      EXPECT_FALSE(hooks.allow_navigation(url)) << url;
    // An address of the browser's own is refused as well: the answer does not depend on where the
    // new window would lead.
    EXPECT_FALSE(v->request_window("orvel://localhost/newtab"));
    EXPECT_FALSE(v->request_window("https://example.org/"));
    EXPECT_EQ(v->spec().store, platform::ViewSpec::Ui);
    ASSERT_EQ(v->spec().start_scripts.size(), 1u);
    EXPECT_EQ(v->spec().start_scripts[0].text, ui_start_script());
    EXPECT_EQ(v->spec().start_scripts[0].world, platform::ScriptWorld::Page);
  }
}

// These views show only the browser's own pages, so they read the private
// pictures of the store they were given, unless a Referer says otherwise.
TEST_F(UiViews, TheSchemeIsServedFromTheGivenStore) {
  for (auto* v : {desktop.view("shell"), desktop.view("popup")}) {
    EXPECT_EQ((*v->request("GET", "orvel://localhost/favicon/1"))->status, 200);
    EXPECT_EQ((*v->request("GET", "orvel://localhost/favicon/2"))->status, 404);
    // The icon exists, but a foreign Referer gets the same 404 as a missing icon, so the status
    // does not give away that it is there.
    EXPECT_EQ((*v->request("GET", "orvel://localhost/favicon/1", {{"Referer", "http://x/"}}))->status, 404);
    EXPECT_EQ((*v->request("GET", "orvel://localhost/nope"))->status, 404);
  }
}

}  // namespace
}  // namespace orvel::win
