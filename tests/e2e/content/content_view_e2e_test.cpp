// Content views over real web views: what the poll and the callbacks post
// while pages load from a server on 127.0.0.1.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "e2e/content/held_internal.h"
#include "e2e/gtk_fixture.h"
#include "e2e/loopback_server.h"
#include "support/app_event_text.h"
#include "win/content/content_registry.h"
#include "win/content/content_view.h"
#include "win/content/view_ops.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;

// A page that keeps its load going for 0.4 s, longer than the poll's
// period, so that a pass sees it loading.
std::string slow_page(const std::string& title, const std::string& body = "") {
  return "<!doctype html><meta charset=utf-8><title>" + title +
         "</title><script>const t0=Date.now();while(Date.now()-t0<400){}</script>" + body;
}

// A port on 127.0.0.1 where nothing listens.
uint16_t closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

bool is_navigation(const std::string& event) {
  for (std::string_view name : {"NavStarting ", "SourceChanged ", "HistoryChanged ", "NavCompleted "})
    if (event.starts_with(name)) return true;
  return false;
}

class ContentViewE2E : public orvel::testing::GtkPlatformTest {
 protected:
  void TearDown() override {
    views.clear();
    held_internal_requests().clear();
    GtkPlatformTest::TearDown();
  }

  ContentView& make(const std::string& url) {
    auto made = create_content_view({.profile_key = "orvel-default", .url = url, .view_id = 1}, *platform_, *window_,
                                    sink.proxy(), registry);
    if (!made) ADD_FAILURE() << made.message();
    views.push_back(std::move(*made));
    return views.back();
  }

  // Runs the loop until `done` holds for what was posted so far; with
  // `extra_passes`, the test also polls between the timer's passes.
  bool wait(const std::function<bool()>& done, bool extra_passes = false,
            std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return run_until(
        [&] {
          if (extra_passes) poll_content_views(*registry, platform_->now());
          for (auto& event : sink.take()) seen.push_back(std::move(event));
          return done();
        },
        limit);
  }
  bool wait_for(const std::string& event, bool extra_passes = false) {
    return wait([&] { return std::find(seen.begin(), seen.end(), event) != seen.end(); }, extra_passes);
  }
  // The poll's events among those seen, and forgets them all.
  std::vector<std::string> take_navigation() {
    std::vector<std::string> out;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(out), is_navigation);
    seen.clear();
    return out;
  }

  std::shared_ptr<ContentRegistry> registry = std::make_shared<ContentRegistry>();
  orvel::testing::EventSink sink;
  std::vector<std::string> seen;
  std::vector<ContentView> views;
};

TEST_F(ContentViewE2E, LoadsFragmentsHistoryAndBack) {
  orvel::testing::LoopbackServer server("", {{"/a", {"Content-Type: text/html\r\n", slow_page("Trang A")}},
                                             {"/b", {"Content-Type: text/html\r\n", slow_page("Trang B")}}});
  const std::string a = server.url("/a"), b = server.url("/b");
  ContentView& view = make(a);
  ASSERT_TRUE(wait([&] {
    return std::ranges::count(seen, "NavCompleted 1") && std::ranges::count(seen, "TitleChanged 1 Trang A");
  }));
  EXPECT_THAT(take_navigation(), ElementsAre("NavStarting 1 " + a, "SourceChanged 1 " + a,
                                             "HistoryChanged 1 false false", "NavCompleted 1"));

  // In place of the current entry: a fragment change that adds one also
  // changes the history, and says so.
  evaluate_script(view, "location.replace('#part')");
  ASSERT_TRUE(wait_for("SourceChanged 1 " + a + "#part"));
  (void)wait([] { return false; }, false, 600ms);
  EXPECT_THAT(take_navigation(), ElementsAre("SourceChanged 1 " + a + "#part"));

  ASSERT_TRUE(load_view_url(view, b));
  ASSERT_TRUE(wait_for("NavCompleted 1"));
  std::vector<std::string> second = take_navigation();
  ASSERT_GE(second.size(), 4u);
  EXPECT_EQ(second[0], "NavStarting 1 " + b);
  EXPECT_EQ(second[1], "SourceChanged 1 " + b);
  EXPECT_THAT(std::vector(second.end() - 2, second.end()),
              ElementsAre("HistoryChanged 1 true false", "NavCompleted 1"));

  go_back(view);
  ASSERT_TRUE(wait([&] {
    return std::ranges::count(seen, "SourceChanged 1 " + a + "#part") &&
           std::ranges::count(seen, "HistoryChanged 1 false true");
  }));
  EXPECT_EQ(current_view_url(*view.view), a + "#part");
  EXPECT_EQ(server.requested(), (std::vector<std::string>{"/a", "/b"}));
}

TEST_F(ContentViewE2E, ARefusedConnectionStillEndsTheLoad) {
  const std::string url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  make(url);
  ASSERT_TRUE(wait_for("NavCompleted 1", true));
  const std::vector<std::string> events = take_navigation();
  EXPECT_EQ(events.front(), "NavStarting 1 " + url);
  EXPECT_THAT(events, Contains("SourceChanged 1 " + url));
}

TEST_F(ContentViewE2E, FindCountsAtMostAThousandMatches) {
  std::string words;
  for (int i = 0; i < 1500; ++i) words += "Ánh ";
  orvel::testing::LoopbackServer server("<!doctype html><meta charset=utf-8><p>" + words + "</p><p>ÁNH sáng</p>");
  ContentView& view = make(server.url("/"));
  ASSERT_TRUE(wait_for("NavCompleted 1"));
  find_in_page(view, "ÁNH S", false, sink.proxy());
  ASSERT_TRUE(wait_for("FindResult 1 1"));
  find_in_page(view, "ánh", false, sink.proxy());
  ASSERT_TRUE(wait_for("FindResult 1 1000"));
}

// A web page posts while the browser sends its tab to an internal address
// (a web page may not send it there itself): the message is the web
// page's, and until the internal page commits the view is not an internal
// page.
TEST_F(ContentViewE2E, AMessageSentWhileAnInternalPageLoadsIsTheSendersOwn) {
  orvel::testing::LoopbackServer server(
      "<!doctype html><script>function post(){window.ipc.postMessage('{\"cmd\":\"openSettings\"}')}</script>");
  const std::string page = server.url("/p");
  ContentView& view = make(page);
  ASSERT_TRUE(wait_for("NavCompleted 1"));
  ASSERT_TRUE(load_view_url(view, "orvel://localhost/newtab"));
  ASSERT_TRUE(wait([&] { return !held_internal_requests().empty(); }));
  evaluate_page_script(view, "post()");
  ASSERT_TRUE(wait([&] {
    return !held_internal_requests().empty() &&
           std::ranges::count(seen, "ContentIpc 1 " + page + R"( {"cmd":"openSettings"})");
  }));
  EXPECT_FALSE(view.state->internal_page);
  EXPECT_FALSE(held_internal_requests().front().from_internal_page);
  (void)wait([] { return false; }, false, 300ms);
  EXPECT_FALSE(view.state->internal_page);

  const std::string html = "<!doctype html><script>window.ipc.postMessage('ready')</script>";
  HeldRequest request = std::move(held_internal_requests().front());
  held_internal_requests().erase(held_internal_requests().begin());
  request.reply({.headers = {{"Content-Type", "text/html"}},
                 .body = std::make_shared<const platform::Bytes>(html.begin(), html.end())});
  ASSERT_TRUE(wait_for("ContentIpc 1 orvel://localhost/newtab ready"));
  EXPECT_TRUE(view.state->internal_page);
}

}  // namespace
}  // namespace orvel::win::testing
