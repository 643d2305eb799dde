/*
 * Pins down the behaviour of the headless platform that other tests rely on. A test plays the
 * outside world by calling the double: it advances the clock, scripts answers and failures, acts
 * as the page inside a view, and completes pending work by hand. The code under test sees the
 * results through its callbacks and hooks, and the journal keeps what was asked of the platform,
 * in order. Work that a real engine would finish later stays pending until the test releases it,
 * so tests can look at the state in between.
 */
#include "platform/headless/headless_platform.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <thread>

namespace orvel::platform {
namespace {

using namespace std::chrono_literals;

TEST(HeadlessPlatform, TimersFireInTimeOrderAsTheClockAdvances) {
  HeadlessPlatform platform;
  std::vector<std::string> fired;
  platform.every(150ms, [&] { fired.push_back("poll"); });
  platform.every(400ms, [&] { fired.push_back("slow"); });
  // By 449ms the 150ms timer has fired at 150 and 300 and the 400ms timer once. The next
  // millisecond reaches 450, the third "poll".
  platform.advance(449ms);
  EXPECT_EQ(fired, (std::vector<std::string>{"poll", "poll", "slow"}));
  platform.advance(1ms);
  EXPECT_EQ(fired.back(), "poll");
}

TEST(HeadlessPlatform, ScriptedFailuresAndTheJournal) {
  HeadlessPlatform platform;
  // The 1 limits the failure to a single call: window "a" fails and "b" succeeds. The failed call
  // leaves no entry in the journal checked below.
  platform.fail_next("create_window", 1, "no display");
  auto first = platform.create_window({.title = "a"});
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(first.message(), "no display");
  auto window = platform.create_window({.title = "b"});
  ASSERT_TRUE(window.ok());
  (*window)->show(false);
  auto view = platform.create_view(**window,
                                   {.name = "chrome",
                                    .url = "orvel://localhost/shell",
                                    .start_scripts = {{.text = "a()"}, {.text = "b()", .world = ScriptWorld::Helper}}});
  ASSERT_TRUE(view.ok());
  const std::string w = "window " + std::to_string((*window)->id());
  EXPECT_EQ(platform.journal(), (std::vector<JournalEntry>{{w, "create", "b"},
                                                           {w, "show", ""},
                                                           {"view chrome", "create", "orvel://localhost/shell"},
                                                           {"view chrome", "start_script", "a()"},
                                                           {"view chrome", "start_script_helper", "b()"}}));
  EXPECT_EQ(platform.view("chrome"), view->get());
  // The caller owns the view, and the platform's lookup by name stops finding it once it is
  // destroyed.
  view->reset();
  EXPECT_EQ(platform.view("chrome"), nullptr);
}

TEST(HeadlessPlatform, ViewsPlayThePageSide) {
  HeadlessPlatform platform;
  auto window = platform.create_window({});
  std::vector<std::string> messages;
  ViewSpec spec{.name = "tab", .url = "https://example.org/"};
  // The url tells which document spoke: page_message uses the view's own address,
  // page_message_from the one it is given.
  spec.hooks.message = [&](std::string url, std::string text, bool from_helper) {
    messages.push_back(url + " " + text + (from_helper ? " (helper)" : ""));
  };
  // The reply's body is the requested url itself, copied into bytes.
  spec.hooks.scheme = [](std::string, std::string url, Headers, SchemeReply reply) {
    reply({200, {{"Content-Type", "text/plain"}}, std::make_shared<const Bytes>(url.begin(), url.end())});
  };
  auto view = platform.create_view(**window, std::move(spec));
  // A plain pointer to the page side of the view; it is valid only while `view` holds the object.
  auto* page = platform.view("tab");
  page->page_message("hi");
  page->page_message("mine", true);
  page->page_message_from("https://other.test/", "there");
  EXPECT_EQ(messages, (std::vector<std::string>{"https://example.org/ hi", "https://example.org/ mine (helper)",
                                                "https://other.test/ there"}));

  // The answer is an optional that stays empty until the hook replies, so it is checked before the
  // status is read.
  auto answer = page->request("GET", "orvel://localhost/x");
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ((*answer)->status, 200);

  std::vector<std::string> results;
  // Only the text "1+1" gets a prepared answer. "later()" has none, so its callback waits until
  // complete_pending supplies the result.
  page->answer_script("1+1", "2");
  // Drops the entries made by creating the window and the view, leaving just the two evaluations
  // to compare.
  platform.clear_journal();
  (*view)->evaluate("1+1", ScriptWorld::Page, [&](std::string json) { results.push_back(json); });
  (*view)->evaluate("later()", ScriptWorld::Helper, [&](std::string json) { results.push_back(json); });
  EXPECT_EQ(page->pending_scripts(), 1u);
  page->complete_pending("\"done\"");
  EXPECT_EQ(results, (std::vector<std::string>{"2", "\"done\""}));
  // The journal tells the worlds apart.
  EXPECT_EQ(platform.journal(),
            (std::vector<JournalEntry>{{"view tab", "evaluate", "1+1"}, {"view tab", "evaluate_helper", "later()"}}));
}

TEST(HeadlessPlatform, DesktopAnswersAreScriptedAndRefusedOffTheMainThread) {
  HeadlessPlatform platform;
  // An answer serves one call. The next alert has none left and throws, while a pick without one
  // returns nothing, like a dialog the user closed.
  platform.answer_alert(1001);
  EXPECT_EQ(platform.alert("t", "x", 0, {"Không", "Có"}).response, 1001);
  EXPECT_THROW(platform.alert("t", "x", 0, {"OK"}), BrokenInvariant);  // no answer scripted
  platform.answer_pick(Platform::Pick::Folder, "/tmp");
  EXPECT_EQ(platform.pick(Platform::Pick::Folder, nullptr, "m", ""), "/tmp");
  EXPECT_EQ(platform.pick(Platform::Pick::Folder, nullptr, "m", ""), std::nullopt);
  platform.set_cursor({5, 6});
  // Off the main thread the calls are refused with empty results and do not throw. The cursor was
  // set to 5,6 beforehand, so the 0,0 seen here can only be the refusal.
  std::thread([&] {
    EXPECT_FALSE(platform.alert("t", "x", 0, {"OK"}).shown);
    EXPECT_EQ(platform.cursor_px(), (PointPx{0, 0}));
  }).join();
  EXPECT_EQ(platform.cursor_px(), (PointPx{5, 6}));
}

}  // namespace
}  // namespace orvel::platform

namespace orvel::platform {
namespace {

TEST(HeadlessPlatform, AProfileStoreInUseCannotBeRemoved) {
  HeadlessPlatform platform;
  auto window = platform.create_window({});
  const Uuid profile{1, 2, 3};
  std::vector<std::string> answers;
  auto record = [&](std::string error) { answers.push_back(error); };
  {
    auto view = platform.create_view(**window, {.name = "tab", .store = ViewSpec::Profile, .store_id = profile});
    // A private view of another store does not hold it.
    auto incognito = platform.create_view(**window, {.name = "private", .store = ViewSpec::Ephemeral});
    // Asked while the "tab" view still holds the profile's store, so it is refused. The closing
    // brace destroys both views, and the same request then succeeds, reported as an empty error.
    platform.remove_profile_store(profile, record);
  }
  platform.remove_profile_store(profile, record);
  EXPECT_EQ(answers, (std::vector<std::string>{"data store is currently opened", ""}));
  // The id is written as 32 hex digits: bytes 1, 2 and 3 come first and the bytes left out of the
  // initialiser are zero.
  EXPECT_EQ(platform.journal().back(),
            (JournalEntry{"desktop", "remove_profile_store", "01020300000000000000000000000000"}));
}

TEST(HeadlessPlatform, DownloadsAndNewWindowsAskTheViewsHooks) {
  HeadlessPlatform platform;
  auto window = platform.create_window({});
  std::vector<std::string> ends;
  // Taken only when a download is accepted. The refused .exe uses up no number, so x.zip gets 7
  // and y.zip gets 8.
  uint64_t next_id = 7;
  ViewSpec spec{.name = "tab"};
  spec.hooks.new_window = [](std::string url, std::optional<std::string>) {
    return url.starts_with("https://accounts.");
  };
  // Returning nothing refuses the download; a target gives it its id and its path.
  spec.hooks.download_start = [&](std::string, std::string suggested) -> std::optional<DownloadTarget> {
    if (suggested.ends_with(".exe")) return std::nullopt;
    return DownloadTarget{.id = next_id++, .path = "/dl/" + suggested};
  };
  spec.hooks.download_end = [&](uint64_t id, DownloadEnd end) {
    ends.push_back(fmt::format("{} {}", id, static_cast<int>(end)));
  };
  auto view = platform.create_view(**window, std::move(spec));
  auto* page = platform.view("tab");
  EXPECT_TRUE(page->request_window("https://accounts.example/login"));
  EXPECT_FALSE(page->request_window("https://ads.example/"));

  const auto zip = page->download("https://a/x.zip", "x.zip");
  ASSERT_TRUE(zip);
  EXPECT_EQ(zip->id, 7u);
  EXPECT_EQ(zip->path, "/dl/x.zip");
  EXPECT_EQ(page->download("https://a/x.exe", "x.exe"), std::nullopt);
  const auto second = page->download("https://a/y.zip", "y.zip");
  EXPECT_EQ(platform.running_downloads(), (std::vector<uint64_t>{7, 8}));

  EXPECT_EQ(platform.download_bytes(7), (DownloadBytes{}));
  EXPECT_TRUE(platform.download_progress(7, 100, 400));
  EXPECT_EQ(platform.download_bytes(7), (DownloadBytes{.received = 100, .total = 400}));
  // An id that was never handed out has no byte count at all, unlike a new download, which has a
  // default one.
  EXPECT_EQ(platform.download_bytes(9), std::nullopt);

  // A cancel ends the transfer later, as the engine does; an end reaches
  // the browser after the view has gone.
  platform.cancel_download(8);
  // Cancelling an unknown id is harmless: no end is reported for it, now or later.
  platform.cancel_download(99);
  EXPECT_TRUE(ends.empty());
  // From here on `page` points to a destroyed view and must not be used.
  view->reset();
  platform.finish_pending();
  EXPECT_TRUE(platform.end_download(7, DownloadEnd::Done));
  // A download ends once. The second end is turned down and does not reach the hook, so `ends` has
  // one entry for 7.
  EXPECT_FALSE(platform.end_download(7, DownloadEnd::Failed));
  // The second figure is the numeric value of DownloadEnd: 2 for the cancelled transfer and 0 for
  // Done. The cancelled one comes first because finish_pending ran before end_download.
  EXPECT_EQ(ends, (std::vector<std::string>{"8 2", "7 0"}));
  EXPECT_TRUE(platform.running_downloads().empty());
}

}  // namespace
}  // namespace orvel::platform

namespace orvel::platform {
namespace {

TEST(HeadlessPlatform, RuleStoreCompletesLaterWithTheEnginesErrors) {
  HeadlessPlatform platform;
  auto store = platform.open_rule_store("Filters/webkit");
  std::vector<std::string> results;
  auto note = [&](std::string what) {
    // `what` is copied because the callback runs after note() has returned; `results` belongs to
    // the test and can be held by reference.
    return [&, what](std::shared_ptr<RuleList> list, std::string error) {
      results.push_back(what + ": " + (list ? "list" : error));
    };
  };
  store->compile("easylist", R"([{"trigger":{"url-filter":"ads"},"action":{"type":"block"}}])", note("compile"));
  store->compile("bad", R"([{"trigger":{"url-filter":"x"},"action":{"type":"explode"}}])", note("bad"));
  store->lookup("missing", note("lookup"));
  EXPECT_TRUE(results.empty());  // nothing completes before the loop turns
  platform.finish_pending();
  EXPECT_EQ(results, (std::vector<std::string>{"compile: list", "bad: Invalid action type.",
                                               "lookup: Unspecified error during lookup."}));

  // An optional, so that a callback that never ran differs from one that gave an empty list.
  std::optional<std::vector<std::string>> ids;
  store->identifiers([&](auto got) { ids = got; });
  // Success is reported as an empty string, so the starting value must be something else to show
  // that the callback ran.
  std::string removed = "?";
  store->remove("easylist", [&](std::string error) { removed = error; });
  platform.finish_pending();
  // The list that failed to compile was not stored under its name. "easylist" is still present
  // because the names were asked for before the removal.
  EXPECT_EQ(ids, std::vector<std::string>{"easylist"});
  EXPECT_EQ(removed, "");
}

TEST(HeadlessPlatform, RuleStoresOfOneFolderShareTheirListsAndCompletionsRunInAnyOrder) {
  HeadlessPlatform platform;
  std::vector<std::string> done;
  auto note = [&](std::string what) {
    return
        [&, what](std::shared_ptr<RuleList> list, std::string) { done.push_back(what + (list ? " ok" : " failed")); };
  };
  const std::string rules = R"([{"trigger":{"url-filter":"ads"},"action":{"type":"block"}}])";
  // The store returned here is not kept, yet its compile still completes later, and the next call
  // opens the same folder again.
  platform.open_rule_store("Filters/webkit")->compile("a", rules, note("a"));
  platform.open_rule_store("Filters/webkit")->compile("b", rules, note("b"));
  ASSERT_EQ(platform.pending_completions(), 2u);
  // Position 1 is the compile of "b". Once it is done only "a" is left, at position 0, so asking
  // for position 1 again fails.
  EXPECT_TRUE(platform.finish_pending_at(1));
  EXPECT_FALSE(platform.finish_pending_at(1));
  platform.finish_pending();
  EXPECT_EQ(done, (std::vector<std::string>{"b ok", "a ok"}));

  platform.open_rule_store("Filters/webkit")->lookup("a", note("same folder"));
  // The same name in another folder is not found: lists are shared by folder, not across the
  // platform.
  platform.open_rule_store("Other/webkit")->lookup("a", note("other folder"));
  platform.finish_pending();
  EXPECT_EQ(done, (std::vector<std::string>{"b ok", "a ok", "same folder ok", "other folder failed"}));
}

TEST(HeadlessPlatform, MenuItemsAnswerTheirIdAndKey) {
  HeadlessPlatform platform;
  std::vector<std::string> chosen;
  platform.install_menu(
      {{"Tệp", {{"newTab", "Tab mới", "Cmd+T"}, {"", "", "", MenuItem::Separator}}},
       {"Xem", {{"fullscreen", "Toàn màn hình", "Ctrl+Cmd+F"}, {"about", "Giới thiệu", "", MenuItem::About}}}},
      [&](std::string id, uint64_t window) { chosen.push_back(id + " " + std::to_string(window)); });
  // The window passed to press() reaches the callback; without one the callback gets 0, as in the
  // next entries of `chosen`.
  EXPECT_TRUE(platform.press("Cmd+T", 3));
  // F11 works the fullscreen item too, although the key written in the menu is Ctrl+Cmd+F.
  EXPECT_TRUE(platform.press("F11"));
  EXPECT_FALSE(platform.press("Cmd+Y"));
  EXPECT_TRUE(platform.activate("newTab"));
  EXPECT_FALSE(platform.activate("about"));  // a standard item acts by itself
  EXPECT_EQ(chosen, (std::vector<std::string>{"newTab 3", "fullscreen 0", "newTab 0"}));
}

}  // namespace
}  // namespace orvel::platform
