/*
 * Checks which events the side panel takes for its app views and what they change. Each event goes
 * through side_view_event_filter: true means the panel used it up, false leaves it to the usual
 * handling. The effect shows in the view's record in app.side.views, or in the JSON state last
 * pushed to the header page. A push needs a ready header and a state that differs from the one
 * sent before, so the fixture gets past the first push before a test begins.
 */
#include "win/side/side_events.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "side_fixture.h"
#include "win/side/side_state.h"

namespace orvel::win::testing {
namespace {

class SideEvents : public SideWindow {
 protected:
  // Opening comes first, since view_id looks up a record that exists only then. The ready call and
  // the push give later message counts a fixed starting point.
  SideEvents() {
    action("open", "a");
    side_header_ready(app);
    push_side_state(app);
    a = view_id("a");
  }

  uint64_t a = 0;

  bool take(AppEvent event) { return side_view_event_filter(app, event); }

  json::Value last_state() const { return json::Value::parse(last_message_json()); }

  // The argument of the header's last receive call.
  std::string last_message_json() const {
    // back() needs at least one message, so a state must have been pushed before this is called.
    const std::string last = header_messages().back();
    const std::string call = "window.__orvelReceive(";
    // Cuts out what stands between the last receive call's opening bracket and the end of the try
    // block around it, which leaves the bare JSON.
    const size_t from = last.rfind(call) + call.size(), to = last.rfind(");}catch");
    return last.substr(from, to - from);
  }
};

TEST_F(SideEvents, ATitleCountGivesTheBadgeInOnePush) {
  const size_t before = header_messages().size();
  // The number in brackets at the start of the title becomes the app's unread count, and with one
  // app counting also the panel's total.
  EXPECT_TRUE(take(AppEvent::TitleChanged{.title = "(12) Zalo", .tab = a}));
  ASSERT_EQ(header_messages().size(), before + 1);
  const json::Value state = last_state();
  EXPECT_EQ(state["type"], "side");
  EXPECT_EQ(state["apps"][0]["unread"], 12);
  EXPECT_EQ(state["unread"], 12);
  EXPECT_EQ(state["apps"][0]["title"], "(12) Zalo");

  // Nothing changed: nothing is evaluated.
  EXPECT_TRUE(take(AppEvent::TitleChanged{.title = "(12) Zalo", .tab = a}));
  // The explicit push finds the same state as last time and sends nothing.
  push_side_state(app);
  EXPECT_EQ(header_messages().size(), before + 1);

  // The page said it is ready again: it gets the whole state.
  side_header_ready(app);
  // The state is still the same; only the ready call before it makes this push send again.
  push_side_state(app);
  EXPECT_EQ(header_messages().size(), before + 2);
}

TEST_F(SideEvents, LongTitlesAreCut) {
  // Each x is one byte, so the 300 that remain are bytes and characters alike.
  take(AppEvent::TitleChanged{.title = std::string(500, 'x'), .tab = a});
  EXPECT_EQ(app.side.views.at("a").title.size(), 300u);
}

TEST_F(SideEvents, TheViewsRecordFollowsItsPage) {
  take(AppEvent::NavStarting{.url = "https://a.example.com/inbox", .tab = a});
  EXPECT_EQ(app.side.views.at("a").url, "https://a.example.com/inbox");
  EXPECT_TRUE(app.side.views.at("a").loading);
  // The loading mark set by NavStarting lasts until this event.
  take(AppEvent::NavCompleted{.tab = a});
  EXPECT_FALSE(app.side.views.at("a").loading);
  take(AppEvent::Audio{.tab = a, .playing = true});
  EXPECT_TRUE(last_state()["apps"][0]["audible"]);
  take(AppEvent::Favicon{.image = {1, 2, 3}, .tab = a});
  EXPECT_EQ(last_state()["apps"][0]["icon"], fmt::format("/favicon/{}?v=1", a));
  EXPECT_NE(app.images->icon(a), nullptr);
  // An empty image removes the stored icon, and the address falls back to the one made from the
  // host of the record's url.
  take(AppEvent::Favicon{.image = {}, .tab = a});
  EXPECT_EQ(last_state()["apps"][0]["icon"], "/site-icon/a.example.com");
  EXPECT_EQ(app.images->icon(a), nullptr);
  // An end the browser announced for the view is used up by its crash;
  // the tabs' announced ends stay.
  app.tasks.crashes.expected_exits[a] = {.reload = false, .registered = app.platform.now()};
  app.tasks.crashes.expected_exits[5] = {.reload = true, .registered = app.platform.now()};
  take(AppEvent::Crashed{.tab = a});
  EXPECT_TRUE(last_state()["apps"][0]["crashed"]);
  // No event said that the sound stopped; the crash itself clears the mark.
  EXPECT_FALSE(last_state()["apps"][0]["audible"]);
  EXPECT_FALSE(app.tasks.crashes.expected_exits.contains(a));
  EXPECT_TRUE(app.tasks.crashes.expected_exits.contains(5));
}

TEST_F(SideEvents, OnlyAppViewsEventsAreTaken) {
  EXPECT_FALSE(take(AppEvent::TitleChanged{.title = "x", .tab = 5}));
  EXPECT_FALSE(take(AppEvent::CloseRequested{.tab = 5}));
  EXPECT_FALSE(take(AppEvent::IconsFetched{}));
  // The focus of an app view is noted, and handled as usual too.
  EXPECT_FALSE(take(AppEvent::ContentFocused{.tab = a}));
  EXPECT_TRUE(app.side.focused);
  // A download is left to the usual handling even though it comes from an app view.
  EXPECT_FALSE(take(AppEvent::DownloadStarted{.url = "https://a.example.com/f", .tab = a}));
}

TEST_F(SideEvents, ADroppedViewsLateEventsAreSwallowed) {
  action("unload", "a");
  // Counted after the unload, so that anything the unload itself sent is not held against the late
  // events.
  const size_t before = header_messages().size();
  // The old id has no record any more but is still told apart from a tab's id: tab 5 in the test
  // above gets false for the same kind of event.
  EXPECT_TRUE(take(AppEvent::TitleChanged{.title = "(3) x", .tab = a}));
  EXPECT_TRUE(take(AppEvent::NewWindow{.url = "https://example.com/", .tab = a}));
  EXPECT_TRUE(take(AppEvent::Crashed{.tab = a}));
  EXPECT_FALSE(take(AppEvent::DownloadStarted{.url = "https://a.example.com/f", .tab = a}));
  EXPECT_FALSE(take(AppEvent::Shortcut{.tab = a}));
  EXPECT_EQ(header_messages().size(), before);
  EXPECT_TRUE(app.win.tabs.tabs.empty());
}

// An app page's one click would otherwise open files, scripts and the
// browser's own pages in a tab.
TEST_F(SideEvents, ANewWindowOpensOnlyWebAddressesInATab) {
  const std::string refused[] = {
      "file:///etc/hostname", "orvel://localhost/settings", "javascript:1", "data:text/html,x", "about:blank", ""};
  for (const std::string& url : refused) {
    EXPECT_TRUE(take(AppEvent::NewWindow{.url = url, .tab = a})) << url;
    EXPECT_TRUE(app.win.tabs.tabs.empty()) << url;
  }
  const std::vector<std::string> logged = infos();
  // Each of the six refusals, the empty address included, leaves one log line that names the app
  // by its id.
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "thanh bên: chặn cửa sổ tự bật của a"),
            static_cast<long>(std::size(refused)));

  // With "work" put in front, the opened tab shows that it takes the first profile and not the
  // default one.
  app.profiles.profiles.insert(app.profiles.profiles.begin(), profile("work"));
  EXPECT_TRUE(take(AppEvent::NewWindow{.url = "http://127.0.0.1:8080/x", .tab = a}));
  ASSERT_EQ(app.win.tabs.tabs.size(), 1u);
  const tabs::Tab& opened = app.win.tabs.tabs.front();
  EXPECT_EQ(opened.url, "http://127.0.0.1:8080/x");
  EXPECT_EQ(opened.profile, "work");
  EXPECT_FALSE(opened.incognito);
  EXPECT_EQ(app.win.tabs.active, opened.id);
}

}  // namespace
}  // namespace orvel::win::testing
