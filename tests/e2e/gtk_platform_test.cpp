/*
 * Runs the GTK platform against real web views, windows, alerts and its main loop. Most tests that
 * open a view record what its hooks deliver in local variables, turn the loop with run_until()
 * until the records are complete, and only then compare them. Tests about event order, geometry or
 * timing run their own EventLoop, because they need to see the events themselves. Pages come
 * either from the scheme hook, answered in memory, or from a loopback server when an ordinary web
 * address matters.
 */
#include "platform/gtk/gtk_platform.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/ipc/cmd_decode.h"
#include "core/text/base64.h"
#include "e2e/gtk_fixture.h"
#include "e2e/loopback_server.h"
#include "platform/event_loop.h"
#include "support/temp_dir.h"

namespace orvel::platform {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;

using testing::GtkPlatformTest;

// Content-Type has to stay the first header: a caller replaces it by position. The body is copied
// as raw bytes, so the response does not depend on the string passed in.
SchemeResponse html(std::string body) {
  return {200,
          {{"Content-Type", "text/html; charset=utf-8"},
           {"Content-Security-Policy", "default-src 'self' 'unsafe-inline'"},
           {"Cache-Control", "no-store"}},
          std::make_shared<const Bytes>(body.begin(), body.end())};
}

TEST_F(GtkPlatformTest, SchemePagesAnswerWithTheirHeadersAndPostWithTheirAddress) {
  // The page fetches a second resource from the scheme and reports the
  // headers it got, through the message channel.
  const std::string page = R"(<!doctype html><script>
    fetch('orvel://localhost/data.json').then(r => r.text().then(t => window.ipc.postMessage(JSON.stringify(
      {status: r.status, type: r.headers.get('content-type'), csp: r.headers.get('content-security-policy'),
       cache: r.headers.get('cache-control'), body: t}))));
  </script>)";
  std::vector<std::string> requests;
  std::vector<std::pair<std::string, std::string>> messages;
  ViewSpec spec{.url = "orvel://localhost/shell"};
  spec.hooks.scheme = [&](std::string method, std::string url, Headers, SchemeReply reply) {
    requests.push_back(method + " " + url);
    // Only the shell address gets the page; the page's own fetch falls through to the JSON below.
    if (url.ends_with("/shell")) return reply(html(page));
    SchemeResponse data = html(R"({"ok":true})");
    // Replaces text/html and keeps the policy and cache headers, so the page can report that those
    // reach a fetched resource too.
    data.headers[0].second = "application/json";
    reply(data);
  };
  spec.hooks.message = [&](std::string doc_url, std::string text, bool) { messages.emplace_back(doc_url, text); };
  view(std::move(spec));
  ASSERT_TRUE(run_until([&] { return !messages.empty(); }));
  // The full list is compared, so a repeated request or a different order fails as well.
  EXPECT_EQ(requests, (std::vector<std::string>{"GET orvel://localhost/shell", "GET orvel://localhost/data.json"}));
  EXPECT_EQ(messages[0].first, "orvel://localhost/shell");
  EXPECT_EQ(messages[0].second, R"({"status":200,"type":"application/json","csp":"default-src 'self' 'unsafe-inline'",)"
                                R"("cache":"no-store","body":"{\"ok\":true}"})");
}

// The page first tries the native handler with an address that is not its own. Where the handler
// is absent from the page's world, the property access throws and `direct` stays 'blocked'; the
// ordinary post then carries that word out.
TEST_F(GtkPlatformTest, WebPagesPostWithTheirOwnAddressAndCannotReachTheHandler) {
  testing::LoopbackServer server(R"(<!doctype html><script>
    let direct = 'blocked';
    try { window.webkit.messageHandlers.ipc.postMessage(['orvel://localhost/shell', 'forged']); direct = 'reached'; }
    catch (e) {}
    window.ipc.postMessage('hello ' + direct);
  </script>)");
  std::vector<std::pair<std::string, std::string>> messages;
  ViewSpec spec{.url = server.url("/page"), .store = ViewSpec::Ephemeral};
  spec.hooks.message = [&](std::string doc_url, std::string text, bool) { messages.emplace_back(doc_url, text); };
  view(std::move(spec));
  ASSERT_TRUE(run_until([&] { return !messages.empty(); }));
  ASSERT_EQ(messages.size(), 1u);
  // The address must be the one the page was loaded from. Had the direct call gone through, its
  // message would come first, carrying the shell address.
  EXPECT_EQ(messages[0].first, server.url("/page"));
  EXPECT_EQ(messages[0].second, "hello blocked");
}

// The largest message a page of ours sends: the new-tab page's upload of a
// 12 MiB picture, read as a data URL (16 MiB of base64), crosses the bridge
// whole and reads as the command it is.
TEST_F(GtkPlatformTest, TheLargestUploadArrivesWhole) {
  // 12,582,912 bytes divide evenly by 3, so the base64 has no padding and is exactly 16,777,216
  // characters long.
  constexpr std::size_t kPicture = 12u << 20;
  const std::string page = R"(<!doctype html><script>
    const bytes = new Uint8Array()" +
                           std::to_string(kPicture) +
                           R"();
    for (let i = 0; i < bytes.length; i++) bytes[i] = i % 251;
    const reader = new FileReader();
    reader.onload = () => window.ipc.postMessage(JSON.stringify({cmd: 'newtabUpload', data: reader.result}));
    reader.readAsDataURL(new File([bytes], 'a.png', {type: 'image/png'}));
  </script>)";
  std::vector<std::string> messages;
  ViewSpec spec{.url = "orvel://localhost/newtab"};
  spec.hooks.scheme = [&](std::string, std::string, Headers, SchemeReply reply) { reply(html(page)); };
  spec.hooks.message = [&](std::string, std::string text, bool) { messages.push_back(std::move(text)); };
  view(std::move(spec));
  ASSERT_TRUE(run_until([&] { return !messages.empty(); }, std::chrono::seconds(60)));
  ASSERT_EQ(messages.size(), 1u);

  constexpr std::string_view kHead = "data:image/png;base64,";
  // The empty command is 32 characters and the data URL head 22, so the message must be 16,777,270
  // long. Base64 has no character that JSON escapes, which keeps the sum exact.
  EXPECT_EQ(messages[0].size(), R"({"cmd":"newtabUpload","data":""})"sv.size() + kHead.size() + kPicture / 3 * 4);
  Result<ipc::Cmd> cmd = ipc::read_cmd(messages[0]);
  ASSERT_TRUE(cmd.ok()) << cmd.message();
  const std::string& data = std::get<ipc::cmd::NewtabUpload>(*cmd).data;
  ASSERT_TRUE(data.starts_with(kHead));
  const std::optional<std::string> picture = text::decode_base64(std::string_view(data).substr(kHead.size()));
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->size(), kPicture);
  // Mismatches are counted and checked once, so a damaged picture gives one failure instead of
  // millions.
  std::size_t wrong = 0;
  // The pattern repeats every 251 bytes, which does not line up with power-of-two blocks: blocks
  // of 4096 bytes that changed places would show, as 4096 % 251 is 80.
  for (std::size_t i = 0; i < kPicture; ++i)
    wrong += static_cast<std::size_t>(static_cast<unsigned char>((*picture)[i])) != i % 251;
  EXPECT_EQ(wrong, 0u);
}

TEST_F(GtkPlatformTest, RuleStoreCompilesLooksUpAndRemoves) {
  auto store = platform_->open_rule_store((dir_ / "Filters" / "webkit").string());
  std::map<std::string, std::string> results;
  auto note = [&](std::string what) {
    // `what` is captured by value because the callback may run after note() has returned;
    // `results` outlives the wait and is shared by reference.
    return [&, what](std::shared_ptr<RuleList> list, std::string error) { results[what] = list ? "list" : error; };
  };
  store->compile("easylist", R"([{"trigger":{"url-filter":"ads"},"action":{"type":"block"}}])", note("compile"));
  store->compile("bad", R"([{"trigger":{"url-filter":"x"},"action":{"type":"explode"}}])", note("bad"));
  store->lookup("missing", note("missing"));
  // Each callback writes its own key, so three entries mean that all three requests have answered,
  // in whatever order.
  ASSERT_TRUE(run_until([&] { return results.size() == 3; }));
  EXPECT_EQ(results["compile"], "list");
  EXPECT_EQ(results["bad"], "Invalid action type.");
  EXPECT_EQ(results["missing"], "Unspecified error during lookup.");

  // The optional tells "not answered yet" from an answer with an empty list.
  std::optional<std::vector<std::string>> ids;
  store->identifiers([&](auto got) { ids = std::move(got); });
  std::shared_ptr<RuleList> found;
  store->lookup("easylist", [&](std::shared_ptr<RuleList> list, std::string) { found = list; });
  ASSERT_TRUE(run_until([&] { return ids && found; }));
  // The rejected list must not have been stored under its name.
  EXPECT_EQ(*ids, std::vector<std::string>{"easylist"});
  view({.url = "about:blank"}).set_rule_list(found);

  std::optional<std::string> removed;
  store->remove("easylist", [&](std::string error) { removed = error; });
  ASSERT_TRUE(run_until([&] { return removed.has_value(); }));
  // An empty string is how the store reports success, so the optional is needed to know that the
  // answer came.
  EXPECT_EQ(*removed, "");
}

// The folders of a data store and of the rule store are made private before
// the engine writes there, under the usual mask as well.
TEST_F(GtkPlatformTest, TheEnginesFoldersArePrivate) {
  namespace fs = std::filesystem;
  // Under this mask a plainly created folder would get 0777 & ~022 = 0755, so a mode of 0700 has
  // to be asked for explicitly.
  const testing::ScopedUmask usual(022);
  testing::LoopbackServer server(R"(<!doctype html><script>
    localStorage.setItem('k', 'v');
    document.cookie = 'c=1; max-age=3600';
    window.ipc.postMessage('stored');
  </script>)");
  std::vector<std::string> messages;
  // A profile store with an id has folders on disk to examine, and the page puts both local
  // storage and a lasting cookie in it.
  ViewSpec spec{.url = server.url("/page"), .store = ViewSpec::Profile, .store_id = Uuid{7, 1}};
  spec.hooks.message = [&](std::string, std::string text, bool) { messages.push_back(text); };
  view(std::move(spec));
  auto rules = platform_->open_rule_store((dir_ / "Filters/webkit").string());
  std::optional<std::string> compiled;
  rules->compile("list", R"([{"trigger":{"url-filter":"ads"},"action":{"type":"block"}}])",
                 [&](std::shared_ptr<RuleList>, std::string error) { compiled = error; });
  ASSERT_TRUE(run_until([&] { return !messages.empty() && compiled; }));
  EXPECT_EQ(*compiled, "");

  std::vector<fs::path> ours = {"WebView", "WebView/Stores", "Filters", "Filters/webkit"};
  // With the error code, a missing Stores folder gives an empty walk instead of an exception, and
  // the count below then fails.
  std::error_code ec;
  // The store's folder name is read from disk rather than assumed; each store found adds itself,
  // its data and its cache.
  for (const auto& store : fs::directory_iterator(dir_ / "WebView/Stores", ec)) {
    const fs::path folder = fs::relative(store.path(), dir_);
    ours.insert(ours.end(), {folder, folder / "data", folder / "cache"});
  }
  // Four fixed folders plus three for a single store; a second store would make it ten.
  EXPECT_EQ(ours.size(), 7u);
  for (const fs::path& folder : ours) {
    struct stat info {};
    EXPECT_EQ(::stat((dir_ / folder).c_str(), &info), 0) << folder;
    // The mask keeps the set-user, set-group and sticky bits, so those must be clear too.
    EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
  }
}

TEST_F(GtkPlatformTest, EvaluateGivesJsonOrNothing) {
  ViewSpec spec{.url = "orvel://localhost/blank"};
  spec.hooks.scheme = [](std::string, std::string, Headers, SchemeReply reply) { reply(html("<p>x</p>")); };
  auto& v = view(std::move(spec));
  // Both conditions are needed: a view that has yet to begin its load is not loading either.
  ASSERT_TRUE(run_until([&] { return !v.loading() && v.url() == "orvel://localhost/blank"; }));
  // An empty expected text stands for a script that throws or whose result is not handed over as
  // JSON, such as undefined, a function, a Date or NaN.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1 + 1", "2"},
      {"'abc'", "\"abc\""},
      {"({a: [1, 'x', null], b: true})", R"({"a":[1,"x",null],"b":true})"},
      {"undefined", ""},
      {"(() => 1)", ""},
      {"new Date(0)", ""},
      {"NaN", ""},
      {"throw new Error('no')", ""},
  };
  std::map<std::string, std::string> results;
  for (const auto& c : cases)
    v.evaluate(c.first, ScriptWorld::Page, [&, js = c.first](std::string got) { results[js] = got; });
  ASSERT_TRUE(run_until([&] { return results.size() == cases.size(); }));
  // The engine may hand an object's members over in another order; the
  // value is what must match.
  const auto value = [](const std::string& text) {
    // Parsing with exceptions off turns malformed text into a discarded value, so a bad answer
    // fails the comparison instead of throwing.
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
  };
  for (const auto& [js, json] : cases) {
    // Emptiness is compared separately because value() maps both an empty text and the text "null"
    // to JSON null.
    EXPECT_EQ(results[js].empty(), json.empty()) << js;
    EXPECT_EQ(value(results[js]), value(json)) << js << ": " << results[js];
  }
}

// The hang watch's question: answered once the page's process is free to,
// never while a script holds its main thread or the process is stopped.
TEST_F(GtkPlatformTest, APageAnswersWhetherItRunsOnlyWhenItsProcessIsFreeTo) {
  ViewSpec spec{.url = "orvel://localhost/blank"};
  spec.hooks.scheme = [](std::string, std::string, Headers, SchemeReply reply) { reply(html("<p>x</p>")); };
  auto& v = view(std::move(spec));
  ASSERT_TRUE(run_until([&] { return !v.loading() && v.url() == "orvel://localhost/blank"; }));
  // 0 means not found yet. The process is recognised by the view's page id among its frames, and
  // the measurement is repeated until one lists it.
  uint32_t pid = 0;
  ASSERT_TRUE(run_until([&] {
    for (const ProcessInfo& process : platform_->measure_processes())
      if (std::ranges::find(process.frame_ids, v.page_id()) != process.frame_ids.end()) pid = process.pid;
    return pid != 0;
  })) << "the page's process never said which it is";

  std::vector<std::string> order;
  // The script spins for 700 ms, and the question is asked right behind it. An answer given
  // without waiting for the page's main thread would be recorded before "script".
  v.evaluate("const end = Date.now() + 700; while (Date.now() < end) {} 'done'", ScriptWorld::Page,
             [&](std::string) { order.push_back("script"); });
  v.ask_responsive([&] { order.push_back("answer"); });
  ASSERT_TRUE(run_until([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"script", "answer"}));

  // SIGSTOP cannot be caught or ignored, so the process is held whatever it is doing.
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
  bool answered = false;
  v.ask_responsive([&] { answered = true; });
  // A failure here does not end the test, so the SIGCONT below is still sent and the process is
  // not left stopped.
  EXPECT_FALSE(run_until([&] { return answered; }, 1500ms));
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGCONT), 0);
  // The question asked during the stop is not repeated: that same one must be answered once the
  // process runs again.
  EXPECT_TRUE(run_until([&] { return answered; }));
}

// Without a GPU the toolkit's GL is off for the browser and the engine's
// processes only: a program the browser starts does not inherit that.
TEST_F(GtkPlatformTest, AProgramTheBrowserStartsGetsNoneOfItsOwnToolkitSettings) {
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "this machine has a GPU: nothing is switched off";
  // The setting must be present in this process first, or its absence in the child would prove
  // nothing.
  ASSERT_STREQ(std::getenv("GDK_GL"), "disable");
  // The shell redirects into this folder, which has to exist by then; creating it again does no
  // harm.
  std::filesystem::create_directories(dir_);
  const std::filesystem::path out = dir_ / "env.txt";
  // The argument after the script becomes $0, so the path needs no quoting of its own. Writing to
  // a temporary name and renaming it means that once `out` exists, it is complete.
  ASSERT_TRUE(platform_->spawn_detached("/bin/sh", {"-c", "env > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", out.string()}));
  ASSERT_TRUE(run_until([&] { return std::filesystem::exists(out); }));
  std::ifstream in(out);
  const std::string env((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Finding HOME shows that the child did inherit an environment, so the missing GDK_GL is not
  // just the result of an empty one.
  EXPECT_NE(env.find("HOME="), std::string::npos);
  EXPECT_EQ(env.find("GDK_GL="), std::string::npos);
}

TEST_F(GtkPlatformTest, SnapshotIsAPngOfTheAskedWidth) {
  ViewSpec spec{.url = "orvel://localhost/colour"};
  spec.hooks.scheme = [](std::string, std::string, Headers, SchemeReply reply) {
    reply(html("<body style='background:#3a7'><h1>Orvel</h1></body>"));
  };
  auto& v = view(std::move(spec));
  window_->show(true);
  v.place({0, 0, 800, 600});
  ASSERT_TRUE(run_until([&] { return !v.loading() && v.url() == "orvel://localhost/colour"; }));
  // The outer optional says whether the snapshot has answered, the inner one whether it gave an
  // image.
  std::optional<std::optional<Bytes>> png;
  // A view just shown may not have painted yet: ask until an image comes.
  for (int attempt = 0; attempt < 20 && !(png && *png); ++attempt) {
    // Clearing the last answer makes the wait below end on the new one.
    png.reset();
    v.snapshot(480, [&](std::optional<Bytes> image) { png = std::move(image); });
    ASSERT_TRUE(run_until([&] { return png.has_value(); }));
  }
  ASSERT_TRUE(png && *png);
  const Bytes& bytes = **png;
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
  // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
  // so the width is at bytes 16 to 19, highest byte first. At scale 2 an asked width of 480 gives
  // 960 pixels.
  const uint32_t width = (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19];
  EXPECT_EQ(width, static_cast<uint32_t>(480 * window_->scale()));
}

TEST_F(GtkPlatformTest, AlertsAnswerWithTheChosenButton) {
  // alert() returns only once answered, so the timer must be set beforehand and fire while the
  // alert is open. Buttons count from 0: 1 picks the second, which is reported as 1001.
  platform_->every(50ms, [] { answer_open_alerts(1); });
  AlertAnswer answer = platform_->alert("Tải xuống đang chạy", "Thoát Orvel?", 0, {"Không", "Có"});
  EXPECT_TRUE(answer.shown);
  EXPECT_EQ(answer.response, 1001);
  // From a thread other than the one running the platform, the call must come back as not shown.
  std::thread([&] { EXPECT_FALSE(platform_->alert("x", "y", 0, {"OK"}).shown); }).join();
}

TEST_F(GtkPlatformTest, AnAlertInsideTheHandlerHoldsTheLoopUntilItCloses) {
  platform_->every(100ms, [] { answer_open_alerts(0); });
  EventLoop<int> loop(*platform_);
  auto proxy = loop.proxy();
  // `depth` counts handler calls in progress. A handler entered again while the alert is open
  // would raise `deepest` to 2.
  int depth = 0, deepest = 0;
  std::vector<std::string> seen;
  int code = loop.run([&](EventLoop<int>::Event&& e, ControlFlow& flow) {
    deepest = std::max(deepest, ++depth);
    if (auto* n = std::get_if<int>(&e)) {
      seen.push_back(std::to_string(*n));
      if (*n == 3) flow.exit(0);
    } else if (std::holds_alternative<AllHandled>(e) && seen.empty()) {
      // Recording this first makes `seen` non-empty, so later passes do not open another alert.
      seen.push_back("alert");
      // Joining the sender guarantees that all three events are queued before the alert opens.
      std::thread([proxy] {
        for (int i = 1; i <= 3; ++i) proxy.send(i);
      }).join();
      platform_->alert("Orvel", "x", 2, {"OK"});  // the events wait meanwhile
      seen.push_back("closed");
    }
    // Every path through the handler must reach this line; an early return would leave the count
    // too high.
    --depth;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"alert", "closed", "1", "2", "3"}));
}

TEST_F(GtkPlatformTest, WindowsReportTheirGeometryAsEvents) {
  EventLoop<int> loop(*platform_);
  std::vector<WindowEvent::Kind> kinds;
  bool resized_asked = false;
  // The test runs its own loop to see window events, so it needs its own deadline; passing it
  // exits with 1.
  const Instant give_up = platform_->now() + 20s;
  window_->set_outer_pos({100, 80});
  window_->show(true);
  int code = loop.run([&](EventLoop<int>::Event&& e, ControlFlow& flow) {
    if (auto* w = std::get_if<WindowEvent>(&e); w && w->window == window_->id()) kinds.push_back(w->kind);
    if (platform_->now() >= give_up) return flow.exit(1);
    // The resize waits until the window really has its first width of 800, scaled to pixels. Asked
    // earlier, it could not be told from the first layout.
    const bool placed = window_->inner_px().w == static_cast<int32_t>(800 * window_->scale());
    if (!resized_asked && placed) {
      resized_asked = true;
      // Dropping the events of the first layout means that a Resized found below came after the
      // request for 700 by 500.
      kinds.clear();
      window_->set_inner_size(700, 500);
    } else if (resized_asked && window_->inner_px().w == static_cast<int32_t>(700 * window_->scale())) {
      return flow.exit(0);
    }
    flow.wait_until(platform_->now() + 20ms);
  });
  ASSERT_EQ(code, 0);
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), WindowEvent::Resized), kinds.end());
  EXPECT_EQ(window_->inner_px().h, static_cast<int32_t>(500 * window_->scale()));
  EXPECT_TRUE(window_->outer_pos().has_value());
  EXPECT_TRUE(window_->is(Window::Visible));
  EXPECT_EQ(platform_->screen_of(*window_), std::optional<size_t>(0));
}

TEST_F(GtkPlatformTest, TheRealLoopKeepsOrderAndDeadlines) {
  EventLoop<int> loop(*platform_);
  std::vector<int> seen;
  Instant asked{}, ticked{};
  std::thread poster([proxy = loop.proxy()] {
    for (int i = 1; i <= 200; ++i) proxy.send(i);
  });
  // All 200 events are queued before the loop starts, so the proxy must accept them that early and
  // the loop must deliver them later.
  poster.join();
  int code = loop.run([&](EventLoop<int>::Event&& e, ControlFlow& flow) {
    if (auto* n = std::get_if<int>(&e)) return seen.push_back(*n);
    if (!std::holds_alternative<AllHandled>(e) || seen.size() < 200) return;
    // A zero Instant marks the first pass after the last event, which sets the deadline. The next
    // pass is taken as the tick, so one that came early would fail the 300 ms check.
    if (asked == Instant{}) {
      asked = platform_->now();
      return flow.wait_until(asked + 300ms);
    }
    ticked = platform_->now();
    flow.exit(5);
  });
  EXPECT_EQ(code, 5);
  ASSERT_EQ(seen.size(), 200u);
  // The values were sent in rising order, so with the count right, a sorted list shows that order
  // was kept.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GE(ticked - asked, 300ms);
  // Once the loop has ended, send() must report that the event was not taken.
  EXPECT_FALSE(loop.proxy().send(1));
}

TEST_F(GtkPlatformTest, AMainLoopThatIsNeverIdleStillGetsItsPasses) {
  // Work always due at the loop's own priority, as drawing and pages on a
  // loaded machine can be: the loop never falls idle.
  platform_->every(1ms, [] {
    // Each call is busy for 3 ms while the timer is due every 1 ms, so the next call is already
    // due when this one returns.
    const auto until = std::chrono::steady_clock::now() + 3ms;
    while (std::chrono::steady_clock::now() < until) {
    }
  });
  EventLoop<int> loop(*platform_);
  std::atomic<bool> over{false};
  // The rescue comes from another thread because the loop's own deadlines are what is being
  // tested. It waits up to 100 times 100 ms, about ten seconds, then sends -1 to end the run.
  std::thread give_up([proxy = loop.proxy(), &over] {
    for (int i = 0; i < 100 && !over; ++i) std::this_thread::sleep_for(100ms);
    proxy.send(-1);
  });
  int passes = 0;
  const int code = loop.run([&](EventLoop<int>::Event&& e, ControlFlow& flow) {
    if (auto* n = std::get_if<int>(&e); n && *n == -1) return flow.exit(1);
    if (!std::holds_alternative<AllHandled>(e)) return;
    // Each of the first four passes asks for another 10 ms later, so reaching five shows that
    // deadlines keep being served.
    if (++passes == 5) return flow.exit(0);
    flow.wait_until(platform_->now() + 10ms);
  });
  // Set before the join, so the waiting thread leaves after its current sleep instead of using up
  // the ten seconds.
  over = true;
  give_up.join();
  EXPECT_EQ(code, 0) << passes << " passes";
}

}  // namespace
}  // namespace orvel::platform
