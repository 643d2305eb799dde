// A page's request for a window names the document that asked: the one
// the main frame committed, not the address the view shows, with real web
// views.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "e2e/gtk_fixture.h"
#include "e2e/loopback_server.h"

namespace orvel::platform {
namespace {

using namespace std::chrono_literals;

SchemeResponse html(const std::string& body) {
  return {200, {{"Content-Type", "text/html; charset=utf-8"}}, std::make_shared<const Bytes>(body.begin(), body.end())};
}

class GtkWindowRequestTest : public testing::GtkPlatformTest {};

// One view, allowed to open windows without a click, goes from the
// browser's own pages to a web page and back; each step's requests are
// compared as "address, asked by".
TEST_F(GtkWindowRequestTest, AWindowRequestNamesTheCommittedDocumentThatAsked) {
  testing::LoopbackServer server("<!doctype html><script>window.open('javascript:1'); window.open('/x');</script>",
                                 {{"/held", {"Content-Type: text/html\r\n", "<p>arrived</p>", true}}});
  std::vector<std::string> requests;
  std::vector<std::string> commits;
  ViewSpec spec{.url = "orvel://localhost/opener", .windows_without_gesture = true};
  spec.hooks.scheme = [](std::string, std::string url, Headers, SchemeReply reply) {
    reply(html(url.ends_with("/opener") ? "<!doctype html><script>window.open('/x');</script>" : "<p>quiet</p>"));
  };
  spec.hooks.new_window = [&](std::string url, std::optional<std::string> initiator) {
    requests.push_back(url + ", asked by " + initiator.value_or("(unknown)"));
    return false;
  };
  spec.hooks.committed = [&](std::string url, std::optional<PageCertificate>) { commits.push_back(url); };
  WebView& v = view(std::move(spec));
  const auto next_requests = [&](size_t count) {
    EXPECT_TRUE(run_until([&] { return requests.size() >= count; })) << "requests so far: " << requests.size();
    run_until([] { return false; }, 300ms);  // long enough for a stray request to show
    return std::exchange(requests, {});
  };
  const auto open_from_page = [&](const std::string& path) {
    v.evaluate("window.open('" + path + "'); 1", ScriptWorld::Page);
    return next_requests(1);
  };

  // The browser's own page asks as it loads.
  EXPECT_EQ(next_requests(1), std::vector<std::string>{"orvel://localhost/x, asked by orvel://localhost/opener"});

  // A web page that replaced it asks at once, before the view is polled.
  v.load(server.url("/web"));
  EXPECT_EQ(next_requests(2), (std::vector<std::string>{"javascript:1, asked by " + server.url("/web"),
                                                        server.url("/x") + ", asked by " + server.url("/web")}));

  // While a navigation away from the browser's page is pending, the asking
  // document may be either; once it was stopped, the old one is known again.
  v.load("orvel://localhost/quiet");
  ASSERT_TRUE(run_until([&] { return !commits.empty() && commits.back() == "orvel://localhost/quiet"; }));
  v.load(server.url("/held"));
  ASSERT_TRUE(run_until([&] { return !server.requested().empty() && server.requested().back() == "/held"; }));
  ASSERT_TRUE(v.loading());
  EXPECT_EQ(open_from_page("/pending"), std::vector<std::string>{"orvel://localhost/pending, asked by (unknown)"});
  v.stop();
  ASSERT_TRUE(run_until([&] { return !v.loading(); }));
  EXPECT_EQ(open_from_page("/stopped"),
            std::vector<std::string>{"orvel://localhost/stopped, asked by orvel://localhost/quiet"});
  server.release();
  EXPECT_EQ(commits.back(), "orvel://localhost/quiet");
}

// Windows without a click follow the browser's word for each document: a
// page it allows gets them, the page after it in the same view gets none,
// even from a script that runs before the engine hears the new answer.
TEST_F(GtkWindowRequestTest, WindowsWithoutAClickOnlyForDocumentsAllowedThem) {
  const std::string opens = "<!doctype html><script>window.open('/x');</script>";
  testing::LoopbackServer server("<p>quiet</p>", {{"/allowed", {"Content-Type: text/html\r\n", opens, false}},
                                                  {"/refused", {"Content-Type: text/html\r\n", opens, false}}});
  std::vector<std::string> requests;
  std::vector<std::string> asked;
  ViewSpec spec{.url = server.url("/refused")};
  spec.hooks.windows_without_gesture = [&](std::string url) {
    asked.push_back(url);
    return url.ends_with("/allowed");
  };
  spec.hooks.new_window = [&](std::string url, std::optional<std::string> initiator) {
    requests.push_back(url + ", asked by " + initiator.value_or("(unknown)"));
    return false;
  };
  WebView& v = view(std::move(spec));
  const auto settled = [&] { run_until([] { return false; }, 500ms); };

  ASSERT_TRUE(run_until([&] { return !v.loading() && v.committed_url() == server.url("/refused"); }));
  settled();
  EXPECT_EQ(requests, std::vector<std::string>{});

  v.load(server.url("/allowed"));
  ASSERT_TRUE(run_until([&] { return !requests.empty(); }));
  EXPECT_EQ(requests, std::vector<std::string>{server.url("/x") + ", asked by " + server.url("/allowed")});

  requests.clear();
  v.load(server.url("/refused"));
  ASSERT_TRUE(run_until([&] { return !v.loading() && v.committed_url() == server.url("/refused"); }));
  settled();
  EXPECT_EQ(requests, std::vector<std::string>{});
  EXPECT_NE(std::find(asked.begin(), asked.end(), server.url("/refused")), asked.end());
}

// Without the user's press, a page allowed windows gets a few: a loop of
// requests gets three, and the refusals after them are told once. The
// next page starts with three of its own.
TEST_F(GtkWindowRequestTest, APageAllowedWindowsWithoutAClickGetsAFew) {
  testing::LoopbackServer server(
      "<!doctype html><script>for (let i = 0; i < 200; i++) window.open('/w' + i);</script>");
  std::vector<std::string> requests;
  std::vector<std::string> refused;
  ViewSpec spec{.url = server.url("/a"), .windows_without_gesture = true};
  spec.hooks.new_window = [&](std::string url, std::optional<std::string>) {
    requests.push_back(url.substr(url.rfind('/')));
    return false;
  };
  spec.hooks.window_refused = [&](std::string url) { refused.push_back(url.substr(url.rfind('/'))); };
  WebView& v = view(std::move(spec));
  const auto settled = [&](const std::string& path) {
    EXPECT_TRUE(run_until([&] { return !v.loading() && v.committed_url() == server.url(path); }));
    run_until([] { return false; }, 500ms);
  };
  settled("/a");
  EXPECT_EQ(requests, (std::vector<std::string>{"/w0", "/w1", "/w2"}));
  EXPECT_EQ(refused, std::vector<std::string>{"/w3"});

  v.load(server.url("/b"));
  settled("/b");
  EXPECT_EQ(requests, (std::vector<std::string>{"/w0", "/w1", "/w2", "/w0", "/w1", "/w2"}));
  EXPECT_EQ(refused, (std::vector<std::string>{"/w3", "/w3"}));
}

}  // namespace
}  // namespace orvel::platform
