/*
 * Follows a request for a new window from the event to its result: an opened tab, a blocked notice
 * or a logged refusal. The outcome depends on who asked, on the address, on how the request arose
 * and on the settings for ads, pop-ups and shields. The fake engine gives a preset answer and logs
 * each question, so the tests can tell "asked and allowed" from "not asked at all". Tests that
 * loop over cases either rebuild the tab store or count differences, because tabs stay open
 * between cases.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/filters/shields.h"
#include "win/app/popup_blocked.h"
#include "win/mod/page_messages.h"
#include "win/mod/user_event_fixture.h"

namespace orvel::win {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using NewWindowEvents = testing::UserEventWindow;

TEST_F(NewWindowEvents, AWebPagesWindowOpensAsAnActiveTabBesideIt) {
  const std::string work = profiles::create_profile(app.profiles, "Công việc", std::nullopt).id;
  // The opener gets a profile of its own and a second tab is opened after it. The new tab must
  // then take its profile and opener from the tab named in the event, not from the one opened
  // last.
  const uint64_t opener = open("https://a.example/", work);
  open("https://other.example/");
  app.settings.adblock = false;

  dispatch(AppEvent::NewWindow{.url = "https://b.example/", .tab = opener, .initiator = "https://a.example/"});

  ASSERT_EQ(app.win.tabs.tabs.size(), 3u);
  const tabs::Tab& opened = tab(*app.win.tabs.active);
  EXPECT_EQ(opened.url, "https://b.example/");
  EXPECT_EQ(opened.profile, work);
  EXPECT_EQ(opened.opener, opener);
  EXPECT_THAT(fake.calls, IsEmpty());  // no filter asked with adblock off
}

TEST_F(NewWindowEvents, TheFilterJudgesByTheDocumentThatAsked) {
  // The defaults describe a blocked pop-up, so a row lists only what differs from that.
  struct Case {
    std::string name;
    bool adblock = true;
    std::vector<std::string> popup_allow{}, exceptions{};
    std::string url = "https://ads.example/";
    std::optional<std::string> initiator = "https://a.example/x";
    bool engine_blocks = true;
    bool opens = false;
    bool engine_asked = true;
  };
  const Case cases[] = {
      {.name = "blocked"},
      {.name = "not blocked", .engine_blocks = false, .opens = true},
      {.name = "adblock off", .adblock = false, .opens = true, .engine_asked = false},
      {.name = "pop-ups allowed", .popup_allow = {"a.example"}, .opens = true, .engine_asked = false},
      {.name = "allowed with www",
       .popup_allow = {"a.example"},
       .initiator = "https://www.a.example/",
       .opens = true,
       .engine_asked = false},
      // The tab still shows the allowed site; the document that asked is another.
      {.name = "allowed tab, other asker", .popup_allow = {"tab.example"}, .initiator = "https://c.example/"},
      {.name = "shields down", .exceptions = {"a.example"}, .opens = true, .engine_asked = false},
      {.name = "shields down with www", .exceptions = {"www.a.example"}, .opens = true, .engine_asked = false},
      {.name = "another site's shields down", .exceptions = {"b.example"}},
      {.name = "blank", .url = "about:blank", .opens = true, .engine_asked = false},
      {.name = "empty", .url = "", .opens = true, .engine_asked = false},
      {.name = "nobody known", .initiator = std::nullopt},
  };
  for (const auto& c : cases) {
    // Starting from an empty store makes the opener the single tab, so the count afterwards is 2
    // if the window opened and 1 if not.
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    // The tab's address differs from every initiator in the table, so a decision based on the tab
    // instead of the asking document would show up.
    const uint64_t opener = open("https://tab.example/");
    app.settings.adblock = c.adblock;
    app.settings.popup_allow = c.popup_allow;
    app.settings.shield_exceptions = c.exceptions;
    // The policy is computed from the settings and kept separately, so it has to be rebuilt after
    // they change. Otherwise a case would be judged by the exceptions of the one before.
    app.content->shared.shields = filters::shield_policy(app.settings);
    fake.engine_blocks = c.engine_blocks;
    fake.calls.clear();

    dispatch(AppEvent::NewWindow{.url = c.url, .tab = opener, .initiator = c.initiator});

    EXPECT_EQ(app.win.tabs.tabs.size(), c.opens ? 2u : 1u) << c.name;
    // The order matters: the engine is asked first and the notice follows. An unknown asker is
    // passed to the engine as an empty source, which leaves a space at the end of the entry. The
    // reason at the end of the notice means "advertising".
    std::vector<std::string> expected;
    if (c.engine_asked) expected.push_back("engine_blocks_request " + c.url + " " + c.initiator.value_or(""));
    if (!c.opens) expected.push_back("notify_popup_blocked " + std::to_string(opener) + " " + c.url + " quảng cáo");
    EXPECT_EQ(fake.calls, expected) << c.name;
  }
}

// The user's middle or Ctrl click is no pop-up: no filter judges it, and
// the tab opens behind the page, or in front with Shift.
TEST_F(NewWindowEvents, ALinkTheUserSendsToANewTabOpensBehindOrInFrontUnjudged) {
  using From = AppEvent::NewWindow::From;
  // The engine would refuse if it were asked, so the open tab together with an empty call list
  // shows that the question was skipped.
  fake.engine_blocks = true;
  for (const From from : {From::ClickBehind, From::ClickFront}) {
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    const uint64_t opener = open("https://a.example/");
    fake.calls.clear();

    dispatch(AppEvent::NewWindow{
        .url = "https://ads.example/", .tab = opener, .initiator = "https://a.example/", .from = from});

    ASSERT_EQ(app.win.tabs.tabs.size(), 2u);
    const tabs::Tab& opened = app.win.tabs.tabs.back();
    EXPECT_EQ(opened.url, "https://ads.example/");
    EXPECT_EQ(opened.opener, opener);
    // ClickFront activates the new tab, while ClickBehind leaves the opener active.
    EXPECT_EQ(app.win.tabs.active, from == From::ClickFront ? opened.id : opener);
    EXPECT_THAT(fake.calls, IsEmpty());
  }
}

// A window the view's own gate refused opens nothing, whatever would have
// let it through here, and is told as the page's guard tells its own: a web
// address, within the page load's share of reports.
TEST_F(NewWindowEvents, AWindowTheViewRefusedIsToldAsBlockedAndNeverOpens) {
  using From = AppEvent::NewWindow::From;
  // Either of these two settings would let an ordinary pop-up from this page through, so the
  // refusal can come only from the From::Refused mark.
  app.settings.adblock = false;
  app.settings.popup_allow = {"a.example"};
  const uint64_t opener = open("https://a.example/");
  const auto refused = [&](const std::string& url) {
    dispatch(AppEvent::NewWindow{.url = url, .tab = opener, .initiator = "https://a.example/", .from = From::Refused});
  };
  // This address is not a web address, so it is neither opened nor reported. The single entry
  // expected below belongs to the second request.
  refused("javascript:alert(1)");
  refused("https://a.example/1");
  EXPECT_EQ(app.win.tabs.tabs.size(), 1u);
  EXPECT_EQ(fake.calls, std::vector<std::string>{"notify_popup_blocked " + std::to_string(opener) +
                                                 " https://a.example/1 " + std::string(kPopupGuardReason)});
  // With the earlier one this makes 30 refused web addresses in one page load, while the reports
  // stop at kPopupReportsPerLoad. The loop has to stay longer than that limit to reach it.
  for (int i = 2; i <= 30; ++i) refused("https://a.example/" + std::to_string(i));
  EXPECT_EQ(fake.calls.size(), kPopupReportsPerLoad);
  EXPECT_EQ(app.win.tabs.tabs.size(), 1u);
}

TEST_F(NewWindowEvents, ATabThatStillNamesAnInternalPageOpensOnlyWebAddressesForAWebPage) {
  // The log text for a web page that tried to open a non-web address in a new tab and was ignored.
  const std::string refused = "trang web định mở một địa chỉ không phải web trong tab mới: bỏ qua";
  const std::string own = "orvel://localhost/newtab";
  struct Case {
    std::optional<std::string> initiator;
    std::string url;
    bool opens;
  };
  // The tab names an internal page in each row, so its address cannot decide. A missing initiator
  // is treated like a web page and may not open script, file or internal addresses; the internal
  // page as initiator may open the settings.
  const Case cases[] = {
      {"http://127.0.0.1:8080/a", "javascript:alert(1)", false},
      {"http://127.0.0.1:8080/a", "file:///etc/passwd", false},
      {"http://127.0.0.1:8080/a", "orvel://localhost/settings", false},
      {std::nullopt, "javascript:alert(1)", false},
      {std::nullopt, "file:///etc/passwd", false},
      {std::nullopt, "orvel://localhost/settings", false},
      {"http://127.0.0.1:8080/a", "https://b.example/", true},
      {own, "orvel://localhost/settings", true},  // the browser's own page may
  };
  // Keeps the ad filter out of it, so a refusal here comes from the check of the address.
  app.settings.adblock = false;
  for (const auto& c : cases) {
    const uint64_t opener = open(own);
    const size_t tabs_before = app.win.tabs.tabs.size();
    // The log keeps growing through the loop, so a refusal is measured as the difference between
    // two counts.
    const size_t refusals_before = info_count(refused);
    dispatch(AppEvent::NewWindow{.url = c.url, .tab = opener, .initiator = c.initiator});
    EXPECT_EQ(app.win.tabs.tabs.size(), tabs_before + (c.opens ? 1 : 0)) << c.url;
    EXPECT_EQ(info_count(refused) - refusals_before, c.opens ? 0u : 1u) << c.url;
  }
}

}  // namespace
}  // namespace orvel::win
