#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/log_capture.h"
#include "win/content/content_fixture.h"

namespace orvel::win::testing {
namespace {

using ::testing::ElementsAre;

std::string body(const std::shared_ptr<std::optional<platform::SchemeResponse>>& answer) {
  if (!answer->has_value() || !(*answer)->body) return "(no answer)";
  return std::string((*answer)->body->begin(), (*answer)->body->end());
}

TEST_F(ContentTest, PageMessagesCarryThePostingDocumentsAddress) {
  ContentView view = make({.url = "orvel://localhost/newtab", .view_id = 4});
  page(view).commit("orvel://localhost/newtab");
  EXPECT_THAT(events.take(), ElementsAre("NavStarting 4 orvel://localhost/newtab"));
  // A page of the web that sent its tab to an internal address and posts
  // before that load commits: its own address goes with the message.
  page(view).set_state("orvel://localhost/settings", true, false, false);
  page(view).page_message_from("http://127.0.0.1:8000/", R"({"cmd":"navigate"})");
  page(view).page_message_from("http://127.0.0.1:8000/", R"({"cmd":"navigate"})", true);
  page(view).page_message(R"({"cmd":"ready"})");
  EXPECT_THAT(events.take(), ElementsAre(R"(ContentIpc 4 http://127.0.0.1:8000/ {"cmd":"navigate"})",
                                         R"(ContentIpc 4 http://127.0.0.1:8000/ {"cmd":"navigate"} (helper))",
                                         R"(ContentIpc 4 orvel://localhost/settings {"cmd":"ready"})"));
}

TEST_F(ContentTest, OnlyTheHelpersFocusSignalCounts) {
  ContentView view = make({.url = "http://127.0.0.1:8000/", .view_id = 4});
  struct Case {
    std::string text;
    bool from_helper;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {R"({"t":"__orvelFocus"})", true, {"ContentFocused 4"}},
      // A page posting the signal would hand itself the keyboard: dropped.
      {R"({"t":"__orvelFocus"})", false, {}},
      // Any other text is a message, whoever posts it.
      {R"({"t":"__orvelFocus"} )", false, {R"(ContentIpc 4 http://127.0.0.1:8000/ {"t":"__orvelFocus"} )"}},
  };
  for (const Case& c : cases) {
    page(view).page_message(c.text, c.from_helper);
    EXPECT_EQ(events.take(), c.events) << c.text << " " << c.from_helper;
  }
}

// How many of the events posted since the last look are page messages.
std::size_t page_messages(orvel::testing::EventSink& events) {
  const std::vector<std::string> posted = events.take();
  return static_cast<std::size_t>(
      std::ranges::count_if(posted, [](const std::string& e) { return e.starts_with("ContentIpc "); }));
}

TEST_F(ContentTest, AWebPagesTextsAreHeldToTheCapAndTheViewsBudget) {
  orvel::testing::LogCapture log;
  const std::string web = "http://127.0.0.1:8000/";
  const std::string own = "orvel://localhost/newtab";
  ContentView view = make({.url = web, .view_id = 4});
  struct Case {
    std::string name;
    std::string url;
    bool from_helper;
    std::size_t bytes;
    std::size_t sent, taken;
    std::size_t warnings;
  };
  const std::vector<Case> cases = {
      {"a flood of small texts keeps a second's worth, told once", web, false, 80, 1200, 500, 1},
      // A page that floods leaves the helper's own requests their room.
      {"the helper's texts have a budget of their own", web, true, 80, 600, 500, 1},
      {"a text at the cap", web, false, 262144, 1, 1, 0},
      {"a text over the cap never arrives", web, false, 262145, 3, 0, 0},
      {"the browser's own pages have no budget", own, false, 80, 2000, 2000, 0},
      {"nor a cap", own, false, 1u << 20, 1, 1, 0},
  };
  for (const Case& c : cases) {
    desktop.advance(std::chrono::seconds(5));
    const std::size_t logged = log.messages(log::Level::Warn).size();
    const std::string text(c.bytes, 'a');
    for (std::size_t i = 0; i < c.sent; ++i) page(view).page_message_from(c.url, text, c.from_helper);
    EXPECT_EQ(page_messages(events), c.taken) << c.name;
    const std::vector<std::string> warnings = log.messages(log::Level::Warn);
    ASSERT_EQ(warnings.size() - logged, c.warnings) << c.name;
    if (c.warnings > 0) {
      EXPECT_EQ(warnings.back(), "tab 4: trang gửi tin nhắn dồn dập quá mức: bỏ phần vượt mức") << c.name;
    }
  }
}

TEST_F(ContentTest, WhatAViewHasQueuedIsBoundedUntilTheMainLoopTakesIt) {
  ContentView view = make({.url = "http://127.0.0.1:8000/", .view_id = 4});
  const std::string text(262144, 'a');
  // One a second, within the rate: 32 of them fill what may wait.
  for (int i = 0; i < 40; ++i) {
    page(view).page_message(text);
    desktop.advance(std::chrono::seconds(1));
  }
  EXPECT_EQ(page_messages(events), 32u);
  // Handled, they make room again.
  page(view).page_message(text);
  EXPECT_EQ(page_messages(events), 1u);
}

TEST_F(ContentTest, TheViewsCallbacksBecomeEventsOfItsId) {
  orvel::testing::LogCapture log;
  ContentView view = make({.view_id = 9});
  platform::HeadlessView& p = page(view);
  p.set_title("Trang chủ");
  EXPECT_FALSE(p.request_window("https://accounts.test/o/oauth2/auth?client_id=1&redirect_uri=x"));
  p.crash();
  for (auto problem : {platform::CertProblem::BadIdentity, platform::CertProblem::Expired,
                       platform::CertProblem::Revoked, platform::CertProblem::Other})
    p.cert_error("https://bad.test/", problem);
  p.fullscreen(true);
  p.fullscreen(false);
  EXPECT_THAT(events.take(), ElementsAre("TitleChanged 9 Trang chủ",
                                         "NewWindow 9 https://accounts.test/o/oauth2/auth?client_id=1&redirect_uri=x "
                                         "from (unknown)",
                                         "Crashed 9", "CertError 9 https://bad.test/ 1",
                                         "CertError 9 https://bad.test/ 2", "CertError 9 https://bad.test/ 4",
                                         "CertError 9 https://bad.test/ 5", "Fullscreen 9 true", "Fullscreen 9 false"));
  EXPECT_THAT(log.messages(log::Level::Warn), ElementsAre("tiến trình trang của tab 9 đã dừng"));
  EXPECT_EQ(log.records().at(0).target, "orvel_browser::win::content");
}

// A failed load shows the browser's page under the failed address, which
// is no internal page and no visit: its title and its end say so, and a
// certificate problem comes again once the load has ended, after the
// start that the failure's page announced. A document of its own then
// loads as any does.
TEST_F(ContentTest, AFailedLoadShowsTheBrowsersPageAndEndsAsAFailure) {
  ContentView view = make({.url = "orvel://localhost/newtab", .view_id = 5});
  platform::HeadlessView& p = page(view);
  p.commit("orvel://localhost/newtab");
  p.set_state("orvel://localhost/newtab", false, false, false);
  poll();
  ASSERT_TRUE(view.state->internal_page.load());

  const std::string hostile = "https://bad.test/<script>alert(1)</script>";
  p.cert_error(hostile, platform::CertProblem::Expired);
  const std::optional<std::string> shown = p.fail_load(hostile, net::NetError::Certificate);
  ASSERT_TRUE(shown);
  EXPECT_NE(shown->find("Chứng chỉ bảo mật không hợp lệ. Kẻ gian có thể đang chặn kết nối."), std::string::npos);
  EXPECT_NE(shown->find("Thử lại"), std::string::npos);
  // The address travels as data: nothing in it can end the page's script.
  EXPECT_EQ(shown->find("<script>alert"), std::string::npos);
  EXPECT_NE(shown->find(R"(https://bad.test/\u003cscript>alert(1)\u003c/script>)"), std::string::npos);
  EXPECT_FALSE(view.state->internal_page.load());
  p.set_title("Kết nối không an toàn");
  p.set_state(hostile, false, false, false);
  EXPECT_THAT(events.take(), ElementsAre("CertError 5 " + hostile + " 2", "NavStarting 5 " + hostile,
                                         "TitleChanged 5 Kết nối không an toàn (failed)"));
  EXPECT_THAT(poll(), ElementsAre("SourceChanged 5 " + hostile, "HistoryChanged 5 false false",
                                  "NavCompleted 5 (failed)", "CertError 5 " + hostile + " 2"));

  // Thử lại: the address loads this time.
  p.set_state(hostile, true, false, false);
  EXPECT_THAT(poll(), ElementsAre("NavStarting 5 " + hostile));
  p.commit(hostile);
  p.set_title("Trang");
  p.set_state(hostile, false, false, false);
  EXPECT_THAT(events.take(), ElementsAre("TitleChanged 5 Trang"));
  EXPECT_THAT(poll(), ElementsAre("HistoryChanged 5 false false", "NavCompleted 5"));
}

// The tab still shows an internal address while a web page that replaced it
// asks for a window: the request goes on with what the view knew of the
// asking document, never the tab's address, and no window opens by itself.
TEST_F(ContentTest, AWindowRequestCarriesTheAskingDocumentNotTheTabsAddress) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {"http://127.0.0.1:8000/", "NewWindow 3 javascript:1 from http://127.0.0.1:8000/"},
      {"orvel://localhost/newtab", "NewWindow 3 javascript:1 from orvel://localhost/newtab"},
      {std::nullopt, "NewWindow 3 javascript:1 from (unknown)"},
  };
  ContentView view = make({.url = "orvel://localhost/newtab", .view_id = 3});
  page(view).commit("orvel://localhost/newtab");
  EXPECT_THAT(events.take(), ElementsAre("NavStarting 3 orvel://localhost/newtab"));
  page(view).set_state("orvel://localhost/newtab", false, false, false);
  for (const auto& [initiator, posted] : cases) {
    EXPECT_FALSE(page(view).request_window("javascript:1", initiator));
    EXPECT_THAT(events.take(), ElementsAre(posted));
  }
}

// A window the view's gate refused is an event of its own kind: the main
// loop only tells it.
TEST_F(ContentTest, AWindowTheViewRefusedIsPostedAsRefused) {
  ContentView view = make({.url = "http://127.0.0.1:8000/", .view_id = 8});
  page(view).refuse_window("http://127.0.0.1:8000/again");
  EXPECT_THAT(events.take(), ElementsAre("NewWindow 8 http://127.0.0.1:8000/again from (unknown) (refused)"));
}

// A link the user sends to a new tab takes the page's road for windows,
// marked as the user's click, behind the page or in front of it.
TEST_F(ContentTest, ALinkSentToANewTabIsAWindowRequestOfTheUsersClick) {
  ContentView view = make({.url = "http://127.0.0.1:8000/", .view_id = 5});
  page(view).click_link_to_new_tab("http://127.0.0.1:8000/b", false, "http://127.0.0.1:8000/");
  page(view).click_link_to_new_tab("http://127.0.0.1:8000/c", true);
  EXPECT_THAT(events.take(),
              ElementsAre("NewWindow 5 http://127.0.0.1:8000/b from http://127.0.0.1:8000/ (click, behind)",
                          "NewWindow 5 http://127.0.0.1:8000/c from (unknown) (click, front)"));
}

// The engine's word on the history reaches the browser at once; the poll
// then finds nothing new to tell, and a change the hook missed it still
// reports.
TEST_F(ContentTest, HistoryChangesArePostedAsTheEngineReportsThem) {
  ContentView view = make({.url = "http://127.0.0.1:8000/", .view_id = 6});
  page(view).change_history(true, false);
  page(view).change_history(true, false);
  EXPECT_THAT(events.take(), ElementsAre("HistoryChanged 6 true false"));
  page(view).set_state("http://127.0.0.1:8000/", false, true, false);
  EXPECT_THAT(poll(), ElementsAre("SourceChanged 6 http://127.0.0.1:8000/"));
  page(view).set_state("http://127.0.0.1:8000/", false, true, true);
  EXPECT_THAT(poll(), ElementsAre("HistoryChanged 6 true true"));
}

// The flag follows the committed document only: neither an address a load
// merely asked for nor the poll's reading of it changes it.
TEST_F(ContentTest, TheInternalPageFlagFollowsTheCommittedAddress) {
  struct Case {
    std::function<void(platform::HeadlessView&)> page;
    bool internal;
  };
  const std::vector<std::pair<std::string, Case>> cases = {
      {"commit newtab", {[](auto& v) { v.commit("orvel://localhost/newtab"); }, true}},
      {"provisional web page", {[](auto& v) { v.set_state("http://127.0.0.1:8000/", true, false, false); }, true}},
      {"commit web page", {[](auto& v) { v.commit("http://127.0.0.1:8000/"); }, false}},
      {"provisional newtab", {[](auto& v) { v.set_state("orvel://localhost/newtab", true, false, false); }, false}},
      {"commit origin alone", {[](auto& v) { v.commit("orvel://localhost"); }, true}},
      {"commit longer host", {[](auto& v) { v.commit("orvel://localhostx/"); }, false}},
      {"commit query", {[](auto& v) { v.commit("orvel://localhost?x=1"); }, true}},
      {"commit fragment", {[](auto& v) { v.commit("orvel://localhost#top"); }, true}},
      {"commit dotted host", {[](auto& v) { v.commit("orvel://localhost.evil.test/"); }, false}},
      {"commit https localhost", {[](auto& v) { v.commit("https://localhost/"); }, false}},
  };
  ContentView view = make({.view_id = 1});
  for (const auto& [name, c] : cases) {
    c.page(page(view));
    (void)poll();
    EXPECT_EQ(view.state->internal_page.load(), c.internal) << name;
    EXPECT_EQ(body(page(view).request("GET", "orvel://localhost/app.js")), c.internal ? "internal" : "web") << name;
  }
}

}  // namespace
}  // namespace orvel::win::testing
