// The view's report of commits, certificate failures and web processes,
// and the data stores its views keep apart, with real web views.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "e2e/gtk_fixture.h"
#include "e2e/loopback_server.h"
#include "e2e/tls_server.h"

namespace orvel::platform {
namespace {

using namespace std::chrono_literals;

// The engine's web processes that this test process started.
std::set<pid_t> web_processes() {
  namespace fs = std::filesystem;
  std::set<pid_t> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid …: the command may hold spaces and parentheses.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    std::ifstream cmdline(entry.path() / "cmdline");
    std::string exe;
    std::getline(cmdline, exe, '\0');
    if (parent == ::getpid() && fs::path(exe).filename() == "WebKitWebProcess") out.insert(std::stoi(name));
  }
  return out;
}

std::set<pid_t> minus(const std::set<pid_t>& a, const std::set<pid_t>& b) {
  std::set<pid_t> out;
  for (pid_t p : a)
    if (!b.contains(p)) out.insert(p);
  return out;
}

// Whether any file below `dir` holds `text`.
bool some_file_holds(const std::filesystem::path& dir, const std::string& text) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string content(std::istreambuf_iterator<char>(in), {});
    if (content.find(text) != std::string::npos) return true;
  }
  return false;
}

class GtkViewHooksTest : public testing::GtkPlatformTest {
 protected:
  // A view whose page messages are kept, in order, in `inbox`.
  WebView& listening_view(ViewSpec spec, std::deque<std::string>& inbox) {
    spec.hooks.message = [&inbox](std::string, std::string text, bool) { inbox.push_back(std::move(text)); };
    return view(std::move(spec));
  }

  // The next message of `inbox`, or "(none)" when none came in time.
  std::string next_message(std::deque<std::string>& inbox) {
    if (!run_until([&] { return !inbox.empty(); })) return "(none)";
    std::string text = std::move(inbox.front());
    inbox.pop_front();
    return text;
  }

  // Lets the engine go on for a while, long enough for a wrong report to show.
  void settle() {
    run_until([] { return false; }, 400ms);
  }
};

// The engine tells of each change of the view's history as it happens: a
// new page, a page added by the document itself, and going back and
// forward; nothing waits for anyone to ask the view.
TEST_F(GtkViewHooksTest, HistoryChangesAreReportedAsTheEngineMakesThem) {
  testing::LoopbackServer server("<!doctype html><p>page</p>");
  std::vector<std::pair<bool, bool>> reports;
  ViewSpec spec{.store = ViewSpec::Ephemeral};
  spec.hooks.history_changed = [&](bool back, bool forward) { reports.emplace_back(back, forward); };
  WebView& v = view(std::move(spec));
  const auto until = [&](std::pair<bool, bool> state) {
    EXPECT_TRUE(run_until([&] { return !reports.empty() && reports.back() == state; }))
        << "last report: "
        << (reports.empty() ? "(none)"
                            : std::to_string(reports.back().first) + " " + std::to_string(reports.back().second));
  };

  v.load(server.url("/a"));
  until({false, false});
  v.load(server.url("/b"));
  until({true, false});
  v.go(-1);
  until({false, true});
  v.evaluate("history.pushState(null, '', '/c'); 1", ScriptWorld::Page);
  until({true, false});
}

// The second server holds its answer: until it comes nothing was committed
// there, whether the page moved on by itself or the browser loaded the
// address (the view then already shows it); then the commit is reported once.
TEST_F(GtkViewHooksTest, CommittedReportsTheAddressOnlyOnceItsAnswerCame) {
  for (const bool by_the_page : {true, false}) {
    SCOPED_TRACE(by_the_page ? "the page moves on" : "the browser loads it");
    testing::LoopbackServer later("<p>x</p>", {{"/held", {"Content-Type: text/html\r\n", "<p>arrived</p>", true}}});
    const std::string moves_on = "<!doctype html><script>location.href = '" + later.url("/held") + "';</script>";
    testing::LoopbackServer first(by_the_page ? moves_on : "<p>start</p>");
    std::vector<std::string> commits;
    ViewSpec spec{.url = first.url("/start")};
    spec.hooks.committed = [&](std::string url, std::optional<PageCertificate> certificate) {
      commits.push_back(url + (certificate ? " with a certificate" : ""));
    };
    WebView& v = view(std::move(spec));
    if (!by_the_page) {
      ASSERT_TRUE(run_until([&] { return !commits.empty() && !v.loading(); }));
      v.load(later.url("/held"));
    }
    ASSERT_TRUE(run_until([&] { return !later.requested().empty(); }));
    settle();
    EXPECT_EQ(commits, std::vector<std::string>{first.url("/start")});
    EXPECT_EQ(v.url(), by_the_page ? first.url("/start") : later.url("/held"));

    later.release();
    ASSERT_TRUE(run_until([&] { return commits.size() >= 2 && !v.loading(); }));
    settle();
    EXPECT_EQ(commits, (std::vector<std::string>{first.url("/start"), later.url("/held")}));
  }
}

// HTTPS-only's question is put for the main frame alone: the browser's own
// load before its request leaves (once), a page's own move once its answer
// came, and then nothing of that answer shows. Frames are never asked.
TEST_F(GtkViewHooksTest, OnlyTheMainFramesPlainLoadsAreAskedForHttpsOnly) {
  const std::string html = "Content-Type: text/html\r\n";
  testing::LoopbackServer server("<p>x</p>",
                                 {{"/frames",
                                   {html,
                                    "<!doctype html><iframe src='/frame'></iframe><script>setTimeout(() => {"
                                    " document.querySelector('iframe').src = '/frame2'; }, 50)</script>"}},
                                  {"/moves", {html, "<!doctype html><script>location.href = '/dropped'</script>"}}});
  std::vector<std::string> asked, commits;
  const std::set<std::string> drop{server.url("/gone"), server.url("/dropped")};
  ViewSpec spec{.url = server.url("/frames")};
  spec.hooks.insecure_navigation = [&](std::string url, bool) {
    asked.push_back(url);
    return drop.contains(url);
  };
  spec.hooks.committed = [&](std::string url, std::optional<PageCertificate>) { commits.push_back(url); };
  WebView& v = view(std::move(spec));
  const auto requested = [&](const char* path) {
    const std::vector<std::string> r = server.requested();
    return std::find(r.begin(), r.end(), path) != r.end();
  };
  ASSERT_TRUE(run_until([&] { return requested("/frame2") && !v.loading(); }));
  settle();
  EXPECT_EQ(asked, std::vector<std::string>{server.url("/frames")});

  v.load(server.url("/gone"));
  ASSERT_TRUE(run_until([&] { return asked.size() == 2; }));
  settle();
  EXPECT_FALSE(requested("/gone"));

  v.load(server.url("/moves"));
  ASSERT_TRUE(run_until([&] { return asked.size() == 4 && !v.loading(); }));
  settle();
  EXPECT_EQ(asked, (std::vector<std::string>{server.url("/frames"), server.url("/gone"), server.url("/moves"),
                                             server.url("/dropped")}));
  EXPECT_TRUE(requested("/dropped"));
  EXPECT_EQ(commits, (std::vector<std::string>{server.url("/frames"), server.url("/moves")}));
}

// A cookie a page set is seen by the views of its own store only; each
// private view has a store of its own, and nothing of it reaches the disk.
TEST_F(GtkViewHooksTest, CookiesStayInTheStoreThatGotThem) {
  const std::string page = "<!doctype html><script>window.ipc.postMessage(document.cookie || 'none')</script>";
  const auto cookie = [&](const char* value) {
    return testing::LoopbackServer::Answer{
        "Content-Type: text/html\r\nSet-Cookie: orvel=" + std::string(value) + "; Max-Age=3600\r\n", page};
  };
  testing::LoopbackServer server(page, {{"/set-kept", cookie("kept-7f3a")}, {"/set-private", cookie("private-c91e")}});
  // A case loads `path` in a new view, or in the view of an earlier case
  // (`same_view_as`), or in a new view related to that one (`related_to`).
  struct Case {
    const char* what;
    ViewSpec::Store store;
    uint8_t id;
    const char* path;
    const char* sees;
    std::optional<size_t> same_view_as{};
    std::optional<size_t> related_to{};
  };
  const std::vector<Case> cases = {
      {"profile 1 gets a cookie", ViewSpec::Profile, 1, "/set-kept", "orvel=kept-7f3a"},
      {"another view of profile 1", ViewSpec::Profile, 1, "/read", "orvel=kept-7f3a"},
      {"profile 2", ViewSpec::Profile, 2, "/read", "none"},
      {"the browser's own store", ViewSpec::Ui, 0, "/read", "none"},
      {"a private view gets a cookie", ViewSpec::Ephemeral, 0, "/set-private", "orvel=private-c91e"},
      {"another private view", ViewSpec::Ephemeral, 0, "/read", "none"},
      {"the first private view again", ViewSpec::Ephemeral, 0, "/read", "orvel=private-c91e", 4},
      {"a view related to the first private one", ViewSpec::Ephemeral, 0, "/read", "orvel=private-c91e", {}, 4},
      {"the browser's own store after", ViewSpec::Ui, 0, "/read", "none"},
  };
  std::vector<std::pair<WebView*, std::deque<std::string>>> made(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    auto& [v, inbox] = c.same_view_as ? made[*c.same_view_as] : made[i];
    if (c.same_view_as) {
      v->load(server.url(c.path));
    } else {
      ViewSpec spec{.url = server.url(c.path), .store = c.store, .store_id = Uuid{c.id}};
      if (c.related_to) spec.related = made[*c.related_to].first;
      v = &listening_view(std::move(spec), inbox);
    }
    EXPECT_EQ(next_message(inbox), c.sees) << c.what;
  }
  // The profile's cookie is kept on disk, so looking there finds what is written.
  const auto profile_1 = dir_ / "WebView/Stores" / ("01" + std::string(30, '0')) / "data";
  EXPECT_TRUE(run_until([&] { return some_file_holds(profile_1, "kept-7f3a"); }, 5s));
  EXPECT_FALSE(some_file_holds(dir_, "private-c91e"));
}

// The related view lives in the process of the view it names: ending that
// process ends both, and neither the views of another process of the same
// store nor those of another store.
TEST_F(GtkViewHooksTest, AnEndedProcessEndsItsViewsOnly) {
  testing::LoopbackServer server("<!doctype html><script>window.ipc.postMessage('ready')</script>");
  std::vector<std::string> ended;
  const auto spec = [&](const char* name, ViewSpec::Store store, WebView* related = nullptr) {
    ViewSpec s{.name = name, .url = server.url(std::string("/") + name), .store = store, .store_id = Uuid{3}};
    s.related = related;
    s.hooks.process_ended = [&ended, name] { ended.push_back(name); };
    return s;
  };
  std::deque<std::string> inbox;
  WebView& other_store = listening_view(spec("other-store", ViewSpec::Profile), inbox);
  ASSERT_EQ(next_message(inbox), "ready");
  const std::set<pid_t> before = web_processes();
  WebView& opener = listening_view(spec("opener", ViewSpec::Ui), inbox);
  ASSERT_EQ(next_message(inbox), "ready");
  const std::set<pid_t> opener_processes = minus(web_processes(), before);
  ASSERT_FALSE(opener_processes.empty());

  listening_view(spec("related", ViewSpec::Ui, &opener), inbox);
  ASSERT_EQ(next_message(inbox), "ready");
  WebView& unrelated = listening_view(spec("unrelated", ViewSpec::Ui), inbox);
  ASSERT_EQ(next_message(inbox), "ready");

  for (pid_t pid : opener_processes) ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ASSERT_TRUE(run_until([&] { return ended.size() >= 2; }));
  settle();
  std::map<std::string, std::string> results;
  other_store.evaluate("1+1", ScriptWorld::Page, [&](std::string json) { results["other-store"] = json; });
  unrelated.evaluate("1+1", ScriptWorld::Page, [&](std::string json) { results["unrelated"] = json; });
  ASSERT_TRUE(run_until([&] { return results.size() == 2; }));
  std::sort(ended.begin(), ended.end());
  EXPECT_EQ(ended, (std::vector<std::string>{"opener", "related"}));
  EXPECT_EQ(results, (std::map<std::string, std::string>{{"other-store", "2"}, {"unrelated", "2"}}));
}

// The engine empties a view's title when its process ends; the page it
// showed keeps its name until another document commits, which then names
// itself, with no title too.
TEST_F(GtkViewHooksTest, AnEndedProcessKeepsTheTitleUntilTheNextCommit) {
  const std::string html = "Content-Type: text/html; charset=utf-8\r\n";
  testing::LoopbackServer server("<!doctype html><title>Trang A</title><p>a</p>",
                                 {{"/b", {html, "<!doctype html><title>Trang B</title><p>b</p>"}},
                                  {"/untitled", {html, "<!doctype html><p>c</p>"}}});
  std::vector<std::string> titles;
  bool ended = false;
  const std::set<pid_t> before = web_processes();
  ViewSpec spec{.url = server.url("/a"), .store = ViewSpec::Ephemeral};
  spec.hooks.title = [&](std::string title) { titles.push_back(std::move(title)); };
  spec.hooks.process_ended = [&] { ended = true; };
  WebView& v = view(std::move(spec));
  ASSERT_TRUE(run_until([&] { return !titles.empty() && titles.back() == "Trang A"; }));
  const std::set<pid_t> own = minus(web_processes(), before);
  ASSERT_FALSE(own.empty());

  for (pid_t pid : own) ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ASSERT_TRUE(run_until([&] { return ended; }));
  settle();
  EXPECT_EQ(titles.back(), "Trang A");

  v.load(server.url("/b"));
  EXPECT_TRUE(run_until([&] { return titles.back() == "Trang B"; }));
  for (pid_t pid : minus(web_processes(), before)) ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ended = false;
  ASSERT_TRUE(run_until([&] { return ended; }));
  v.load(server.url("/untitled"));
  ASSERT_TRUE(run_until([&] { return v.committed_url() == server.url("/untitled") && !v.loading(); }));
  settle();
  EXPECT_EQ(titles.back(), "");
}

TEST_F(GtkViewHooksTest, ARelatedViewMustBeLiveAndOfTheSameStore) {
  WebView& ui = view({.url = "about:blank"});
  WebView& profile = view({.url = "about:blank", .store = ViewSpec::Profile, .store_id = Uuid{1}});
  WebView* gone = &view({.url = "about:blank"});
  views_.pop_back();
  const std::string other_store = "a related view must use the same data store as the view it shares a process with";
  const std::vector<std::tuple<const char*, ViewSpec::Store, uint8_t, WebView*, std::string>> cases = {
      {"a destroyed view", ViewSpec::Ui, 0, gone, "the related view is gone"},
      {"private next to the browser's own", ViewSpec::Ephemeral, 0, &ui, other_store},
      {"the browser's own next to a profile", ViewSpec::Ui, 0, &profile, other_store},
      {"another profile", ViewSpec::Profile, 2, &profile, other_store},
  };
  for (const auto& [what, store, id, related, error] : cases) {
    ViewSpec spec{.url = "about:blank", .store = store, .store_id = Uuid{id}};
    spec.related = related;
    auto made = platform_->create_view(*window_, std::move(spec));
    ASSERT_FALSE(made.ok()) << what;
    EXPECT_EQ(made.message(), error) << what;
  }
}

// A self-signed certificate for the right address: the load fails with the
// general problem before any request is sent, and nothing is committed, not
// even an error page.
TEST_F(GtkViewHooksTest, AnUntrustedCertificateFailsTheLoadBeforeAnyRequest) {
  testing::TlsLoopbackServer server;
  std::vector<std::pair<std::string, CertProblem>> errors;
  std::vector<std::string> commits;
  ViewSpec spec{.url = server.url("/secret"), .store = ViewSpec::Ephemeral};
  spec.hooks.cert_error = [&](std::string url, CertProblem problem) { errors.emplace_back(url, problem); };
  spec.hooks.committed = [&](std::string url, std::optional<PageCertificate>) { commits.push_back(url); };
  WebView& v = view(std::move(spec));
  ASSERT_TRUE(run_until([&] { return !errors.empty() && !v.loading(); }));
  settle();
  EXPECT_EQ(errors, (std::vector<std::pair<std::string, CertProblem>>{{server.url("/secret"), CertProblem::Other}}));
  EXPECT_EQ(commits, std::vector<std::string>{});
  EXPECT_GE(server.connections(), 1);
  EXPECT_EQ(server.requests(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orvel::platform
