/*
 * Checks what happens in the window when background work reports back: filter updates, fetched
 * icons, extension packages and data imports. A test dispatches the finished event directly, with
 * no worker running, and then reads the scripts sent to the views, the calls recorded by the fake
 * services, and the application state. These records pile up over a test, so steps that count
 * messages or compare whole call lists either clear them first or look for text that earlier steps
 * can't have produced. The web page opened beside the internal page shows that internal messages
 * stay away from ordinary sites.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "win/app/filter_updates.h"
#include "win/app/ui_state.h"
#include "win/mod/user_event_fixture.h"

namespace orvel::win {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WorkerEvents : public testing::UserEventWindow {
 protected:
  // An internal page and a web page, both with their views.
  uint64_t settings_page = 0, web_page = 0;

  WorkerEvents() {
    settings_page = open("orvel://localhost/settings");
    web_page = open("https://a.example/");
  }

  // A present tree or row list. Their records belong to parts not built
  // yet and nothing here reads them, so a pointer that owns nothing will do.
  template <class T>
  std::shared_ptr<T> present() {
    // The aliasing constructor pairs an empty owner with a real address. The result passes a null
    // check, which is how an event says that a list was read, but it deletes nothing and must not
    // be dereferenced.
    return std::shared_ptr<T>(std::shared_ptr<void>(), reinterpret_cast<T*>(&marker_));
  }

  // The info lines of the browser's application target logged since `from` records.
  std::vector<std::string> app_infos_since(size_t from) const {
    std::vector<std::string> out;
    const auto all = logs.records();
    // `from` is the record count taken before a dispatch, so lines of earlier cases are left out
    // without clearing the log. Other targets and levels are skipped.
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].level == log::Level::Info && all[i].target == "orvel_browser::win::app") out.push_back(all[i].message);
    return out;
  }

 private:
  // Only its address is used, to give present() something that is not null.
  char marker_ = 0;
};

TEST_F(WorkerEvents, FilterProgressAndResultReachTheInternalPages) {
  // Values an update could overwrite. The rule count has to come back in the next two messages,
  // though neither event supplies a new one.
  app.filter_rule_count = 41000;
  app.settings.last_filter_update = 123;
  app.filter_update_running = true;

  dispatch(AppEvent::FilterStatus{.status = "Đang tải 2 danh sách lọc…"});
  EXPECT_EQ(
      page_messages(
          settings_page,
          R"({"busy":true,"failed":{},"lists":[],"rules":41000,"status":"Đang tải 2 danh sách lọc…","type":"filters"})"),
      1u);
  EXPECT_TRUE(app.win.state_dirty);

  // Loaded from the cache: no count, nothing downloaded.
  app.win.state_dirty = false;
  dispatch(AppEvent::FilterEngine{.lists = {"vn"}, .status = "Bộ lọc tích hợp", .rules = 0, .downloaded = false});
  EXPECT_EQ(
      page_messages(
          settings_page,
          R"({"busy":false,"failed":{},"lists":["vn"],"rules":41000,"status":"Bộ lọc tích hợp","type":"filters"})"),
      1u);
  // Only a download may move the update time or mark the settings dirty. An engine loaded from the
  // cache still ends the running update, and its rule count of 0 leaves the 41000 in place.
  EXPECT_EQ(app.settings.last_filter_update, 123u);
  EXPECT_FALSE(app.settings_dirty);
  EXPECT_FALSE(app.filter_update_running);
  EXPECT_TRUE(app.win.state_dirty);

  dispatch(AppEvent::FilterEngine{.lists = {"vn", "ads"}, .status = "x", .rules = 52000, .downloaded = true});
  EXPECT_EQ(app.filter_rule_count, 52000u);
  EXPECT_EQ(app.filter_list_ids, (std::vector<std::string>{"vn", "ads"}));
  // The new time comes from a clock, so the test asks only that it is later than 123.
  EXPECT_GT(app.settings.last_filter_update, 123u);
  EXPECT_TRUE(app.settings_dirty);

  // One installation for each engine event, cached or downloaded, and none for the progress
  // message.
  EXPECT_THAT(fake.calls, ElementsAre("install_filter_engine", "install_filter_engine"));
  EXPECT_EQ(page_messages(web_page, "filters"), 0u);
}

TEST_F(WorkerEvents, AFailedListSaysWhyUntilADownloadOfItSucceeds) {
  // Reads the failures through the JSON built for the pages, so the test sees what a page would be
  // told and not the stored records.
  const auto failed_of = [&] { return filters_json(app)["failed"].dump(); };
  app.filter_update_running = true;
  dispatch(AppEvent::FilterEngine{
      .status = "0 danh sách hoạt động · 2 lỗi tải",
      .fetches = {.failed = {{"easylist", "máy chủ từ chối kết nối"}, {"abpvn", "máy chủ trả lời lỗi HTTP 503"}}}});
  // The keys come out sorted: "abpvn" stands before "easylist" although the event names them the
  // other way round.
  EXPECT_EQ(page_messages(settings_page,
                          R"("failed":{"abpvn":"máy chủ trả lời lỗi HTTP 503","easylist":"máy chủ từ chối kết nối"})"),
            1u);
  // Nothing stored: the next start tries again.
  EXPECT_EQ(app.settings.last_filter_update, 0u);

  // A run that fetched neither keeps both; one that stored a list clears it.
  app.filter_update_running = true;
  dispatch(AppEvent::FilterEngine{.status = "0 danh sách đang hoạt động"});
  EXPECT_EQ(failed_of(), R"({"abpvn":"máy chủ trả lời lỗi HTTP 503","easylist":"máy chủ từ chối kết nối"})");
  app.filter_update_running = true;
  // Storing "abpvn" removes its failure, and the new reason for "easylist" replaces the old one
  // instead of being added to it.
  dispatch(
      AppEvent::FilterEngine{.lists = {"abpvn"},
                             .status = "1 danh sách hoạt động · 1 lỗi tải",
                             .downloaded = true,
                             .fetches = {.stored = {"abpvn"}, .failed = {{"easylist", "máy chủ không trả lời kịp"}}}});
  EXPECT_EQ(failed_of(), R"({"easylist":"máy chủ không trả lời kịp"})");
  EXPECT_EQ(page_messages(settings_page, R"("failed":{"easylist":"máy chủ không trả lời kịp"})"), 1u);
}

TEST_F(WorkerEvents, AFailureIsToldOnlyForAListThatIsOn) {
  const auto failed_of = [&] { return filters_json(app)["failed"].dump(); };
  app.settings.filter_lists = {"abpvn", "easylist", "easyprivacy"};
  app.filter_update_running = true;
  dispatch(AppEvent::FilterEngine{
      .status = "0 danh sách hoạt động · 2 lỗi tải",
      .fetches = {.failed = {{"abpvn", "máy chủ trả lời lỗi HTTP 503"}, {"easylist", "máy chủ từ chối kết nối"}}}});
  EXPECT_EQ(failed_of(), R"({"abpvn":"máy chủ trả lời lỗi HTTP 503","easylist":"máy chủ từ chối kết nối"})");

  // Switched off, a list's failure is told neither to the window nor to
  // the pages, at once and after the run that follows the change.
  app.settings.filter_lists = {"easylist", "easyprivacy"};
  // No event was dispatched since the setting changed, so the lists that are off are left out when
  // the JSON is built.
  EXPECT_EQ(failed_of(), R"({"easylist":"máy chủ từ chối kết nối"})");
  EXPECT_EQ(json::Value::parse(ui_state_text(app, nullptr))["filters"]["failed"].dump(),
            R"({"easylist":"máy chủ từ chối kết nối"})");
  // The first run's message named "abpvn", so the journal has to be empty before the zero count
  // below can mean anything.
  desktop.clear_journal();
  app.filter_update_running = true;
  dispatch(AppEvent::FilterEngine{.status = "0 danh sách hoạt động · 1 lỗi tải",
                                  .fetches = {.failed = {{"easylist", "máy chủ từ chối kết nối"}}}});
  EXPECT_EQ(page_messages(settings_page, R"("failed":{"easylist":"máy chủ từ chối kết nối"})"), 1u);
  EXPECT_EQ(page_messages(settings_page, "abpvn"), 0u);

  // Switched on again, it starts from its next download.
  app.settings.filter_lists = {"abpvn", "easylist", "easyprivacy"};
  // The run made while "abpvn" was off did not keep its old failure, so switching the list on does
  // not bring back the HTTP 503.
  EXPECT_EQ(failed_of(), R"({"easylist":"máy chủ từ chối kết nối"})");
}

TEST_F(WorkerEvents, FetchedIconsReloadOnTheInternalPages) {
  dispatch(AppEvent::IconsFetched{});
  EXPECT_THAT(fake.calls, ElementsAre("site_icons_fetched"));
  EXPECT_EQ(page_messages(settings_page, R"("type":"iconsUpdated")"), 1u);
  EXPECT_EQ(page_messages(web_page, "iconsUpdated"), 0u);
}

TEST_F(WorkerEvents, AnExtensionPackageTellsThePagesAndTheStorePagesOfItsProfile) {
  const std::string work = profiles::create_profile(app.profiles, "Công việc", std::nullopt).id;
  fake.store_prefix = "https://store.example/detail/";
  const uint64_t store = open("https://store.example/detail/abc");
  // Same address, different profile: the store page to notify must be chosen by profile as well as
  // by address.
  const uint64_t other_profile_store = open("https://store.example/detail/abc", work);
  // The bytes start an unpack off the main thread, which reports nothing
  // yet; the install ends when the unpacked package comes back.
  const auto unpacked = [](std::string failure) {
    // An empty `failure` stands for a successful unpack, and only then is a staged extension
    // attached. Otherwise `staged` stays null, which the loop below uses to tell whether an
    // installation is due.
    AppEvent::ExtUnpacked done{.failure = std::move(failure), .profile = "default", .from_store = true};
    if (done.failure.empty()) {
      done.staged = std::make_shared<extensions::StagedExtension>();
      done.staged->folder = "w";
      done.staged->record.name = "Chặn quảng cáo";
    }
    return done;
  };
  // `package` holds either the bytes or the text of a failed download. `unpack_started` and
  // `installed` are the answers the fake gives, and `unpack` is the second event, absent when the
  // first one already ends the attempt.
  struct Case {
    std::variant<Bytes, std::string> package;
    Status unpack_started;
    std::optional<AppEvent::ExtUnpacked> unpack;
    Result<std::string> installed;
    std::string page_message, shell_message, store_script;
  };
  // Each case gets one stage further: the download fails, the unpack can't start, the unpack
  // fails, the installation fails, and finally all succeed. "unused" marks cases that end before
  // the installation. The store page gets 'add' after any failure and 'installed' only after
  // success.
  const Case cases[] = {
      {std::string("tải gói thất bại"),
       {},
       std::nullopt,
       "unused",
       R"({"message":"tải gói thất bại","profile":"default","type":"extensionError"})",
       R"({"ok":false,"text":"tải gói thất bại","type":"extInstallResult"})",
       "window.__orvelStore('add');"},
      {Bytes{1, 2, 3}, fail("gói hỏng"), std::nullopt, "unused",
       R"({"message":"gói hỏng","profile":"default","type":"extensionError"})",
       R"({"ok":false,"text":"gói hỏng","type":"extInstallResult"})", "window.__orvelStore('add');"},
      {Bytes{1, 2, 3},
       {},
       unpacked("không giải nén được"),
       "unused",
       R"({"message":"không giải nén được","profile":"default","type":"extensionError"})",
       R"({"ok":false,"text":"không giải nén được","type":"extInstallResult"})",
       "window.__orvelStore('add');"},
      {Bytes{1, 2, 3},
       {},
       unpacked(""),
       fail("đĩa đầy"),
       R"({"message":"đĩa đầy","profile":"default","type":"extensionError"})",
       R"({"ok":false,"text":"đĩa đầy","type":"extInstallResult"})",
       "window.__orvelStore('add');"},
      {Bytes{1, 2, 3},
       {},
       unpacked(""),
       "Chặn quảng cáo",
       R"({"name":"Chặn quảng cáo","profile":"default","type":"extensionInstalled"})",
       R"({"ok":true,"text":"Chặn quảng cáo","type":"extInstallResult"})",
       "window.__orvelStore('installed');"},
  };
  for (const auto& c : cases) {
    desktop.clear_journal();
    fake.calls.clear();
    fake.unpack_started = c.unpack_started;
    fake.installed = c.installed;
    app.win.state_dirty = false;

    dispatch(AppEvent::ExtPackage{.package = c.package, .profile = "default"});
    if (c.unpack) {
      // With the unpack under way, the first event does nothing else. The empty journal proves
      // that neither the shell nor a page hears of the package before its result is known.
      EXPECT_THAT(fake.calls, ElementsAre("start_store_unpack default  3"));
      EXPECT_THAT(desktop.journal(), IsEmpty());
      fake.calls.clear();
      dispatch(*c.unpack);
      if (c.unpack->staged) {
        // Expected in the "đĩa đầy" case too, since that failure is the answer to this very call.
        EXPECT_THAT(fake.calls, Contains("place_extension default Chặn quảng cáo"));
      }
    }

    EXPECT_EQ(page_messages(settings_page, c.page_message), 1u) << c.page_message;
    EXPECT_EQ(shell_messages(c.shell_message), 1u) << c.shell_message;
    EXPECT_EQ(page_messages(store, c.store_script), 1u);
    EXPECT_THAT(ops("view tab-" + std::to_string(other_profile_store)), IsEmpty());
    EXPECT_THAT(ops("view tab-" + std::to_string(web_page)), IsEmpty());
    EXPECT_THAT(fake.calls, Contains("clear_pending_store_install"));
    // The extension state goes out last, after failures as well as after success, so it follows
    // whatever the attempt changed.
    EXPECT_EQ(fake.calls.back(), "send_extension_state default");
    EXPECT_TRUE(app.win.state_dirty);
  }
}

// A profile deleted while its package unpacked gets nothing: the unpacked
// folder is not put in place, and what the unpack made goes.
TEST_F(WorkerEvents, AnUnpackForAProfileDeletedMeanwhileInstallsNothing) {
  app.profiles.profiles = {{.id = "default", .name = "", .color = "#5291DE", .created = 0}};
  AppEvent::ExtUnpacked done{.profile = "da-xoa", .from_store = true};
  // Staged and without a failure, this unpack would otherwise be installed; the missing profile is
  // the sole reason to refuse it.
  done.staged = std::make_shared<extensions::StagedExtension>();
  dispatch(std::move(done));
  // The full list in order: the pending installation is cleared, the unpacked files are discarded,
  // and place_extension does not appear.
  EXPECT_THAT(fake.calls, ElementsAre("clear_pending_store_install", "discard_unpacked da-xoa"));
  EXPECT_EQ(shell_messages(R"({"ok":false,"text":"Không tìm thấy hồ sơ da-xoa","type":"extInstallResult"})"), 1u);
}

TEST_F(WorkerEvents, AnImportReportsWhatItAddedAndWhatFailed) {
  const std::string bookmarks_line = "dấu trang Đã nhập: thêm 7 mục";
  app.profiles.profiles = {{.id = "default", .name = "", .color = "#5291DE", .created = 0}};
  // `bookmarks` and `history` say which lists the event carries. `rows` is the history service's
  // answer: a count, a failure, or nothing when the store doesn't open. The last two fields have
  // defaults, so only the cases about a missing profile or a failed save set them.
  struct Case {
    std::string name;
    bool bookmarks, history;
    std::optional<Result<uint64_t>> rows;
    std::string result, summary;
    std::string profile = "default";
    Status saved = {};
  };
  // Errors of the import itself follow the one from reading, "Chrome: x", so a single new failure
  // makes the summary say 2. In "nothing read" the store is absent as well, but no history was to
  // be written, so this adds no error.
  const Case cases[] = {
      {"both", true, true, Result<uint64_t>(uint64_t{30}),
       R"({"bookmarks":7,"bookmarksPresent":3,"errors":["Chrome: x"],"history":30,"notes":[]})",
       "nhập dữ liệu: 7 dấu trang, 30 lịch sử, 1 lỗi"},
      {"history fails", false, true, Result<uint64_t>(fail("đĩa đầy")),
       R"({"bookmarks":0,"bookmarksPresent":0,"errors":["Chrome: x","Lịch sử: đĩa đầy"],"history":0,"notes":[]})",
       "nhập dữ liệu: 0 dấu trang, 0 lịch sử, 2 lỗi"},
      // A store that does not open is a failure, not an empty success.
      {"no history store", false, true, std::nullopt,
       R"({"bookmarks":0,"bookmarksPresent":0,"errors":["Chrome: x","Lịch sử: không mở được lịch sử"],"history":0,"notes":[]})",
       "nhập dữ liệu: 0 dấu trang, 0 lịch sử, 2 lỗi"},
      {"nothing read", false, false, std::nullopt,
       R"({"bookmarks":0,"bookmarksPresent":0,"errors":["Chrome: x"],"history":0,"notes":[]})",
       "nhập dữ liệu: 0 dấu trang, 0 lịch sử, 1 lỗi"},
      // The merge counts, and the page learns its file was not written.
      {"bookmarks not saved", true, false, std::nullopt,
       R"({"bookmarks":7,"bookmarksPresent":3,"errors":["Chrome: x","Dấu trang: đĩa đầy"],"history":0,"notes":[]})",
       "nhập dữ liệu: 7 dấu trang, 0 lịch sử, 2 lỗi", "default", fail("đĩa đầy")},
      // A target deleted while the run read takes nothing.
      {"target gone", true, true, Result<uint64_t>(uint64_t{30}),
       R"({"bookmarks":0,"bookmarksPresent":0,"errors":["Chrome: x","Không tìm thấy hồ sơ p9"],"history":0,"notes":[]})",
       "nhập dữ liệu: 0 dấu trang, 0 lịch sử, 2 lỗi", "p9"},
  };
  // The same for all cases. A result with 0 bookmarks therefore means that the merge was not run,
  // not that the fake had nothing to add.
  fake.bookmarks_added = 7;
  fake.bookmarks_present = 3;
  for (const auto& c : cases) {
    desktop.clear_journal();
    fake.calls.clear();
    fake.history_rows = c.rows;
    fake.bookmarks_saved = c.saved;
    const size_t logged = logs.records().size();

    dispatch(AppEvent::ImportFinished{
        .page = settings_page,
        .profile = c.profile,
        .folder = "Đã nhập",
        .errors = {"Chrome: x"},
        .bookmarks = c.bookmarks ? present<std::vector<bookmarks::Bookmark>>() : nullptr,
        .history = c.history ? present<std::vector<history::HistoryRow>>() : nullptr,
    });

    // "default" is the only profile left in the list, so this is false just for "p9".
    const bool merged = c.profile == "default";
    EXPECT_EQ(page_messages(settings_page, R"({"result":)" + c.result + R"(,"type":"importDone"})"), 1u) << c.name;
    // Sent in every case, even when nothing was merged.
    EXPECT_EQ(page_messages(settings_page, R"({"type":"bookmarksChanged"})"), 1u) << c.name;
    // The lists are compared whole: the bookmark line comes before the summary, and no other info
    // line of this target may appear. A merge whose save failed still logs its 7 entries.
    std::vector<std::string> expected_logs;
    if (c.bookmarks && merged) expected_logs.push_back(bookmarks_line);
    expected_logs.push_back(c.summary);
    EXPECT_EQ(app_infos_since(logged), expected_logs) << c.name;
    // A missing target keeps both services from being called, though the event carries both lists.
    // A failed save still counts as one call.
    EXPECT_EQ(fake.named("import_bookmarks").size(), c.bookmarks && merged ? 1u : 0u) << c.name;
    EXPECT_EQ(fake.named("import_history").size(), c.history && merged ? 1u : 0u) << c.name;
  }

  // What the reading left out on purpose reaches the page as notes, not
  // as errors.
  desktop.clear_journal();
  // Carries neither list, so the counts are 0, and the note must leave "errors" empty.
  dispatch(AppEvent::ImportFinished{
      .page = settings_page, .profile = "default", .folder = "Đã nhập", .notes = {"Dấu trang: bỏ qua 2 thư mục"}});
  EXPECT_EQ(page_messages(settings_page, R"("errors":[],"history":0,"notes":["Dấu trang: bỏ qua 2 thư mục"]})"), 1u);

  // Without the page that asked, the import still counts and tells the pages.
  desktop.clear_journal();
  // `page` keeps its default, which matches no open tab: the result has no receiver, while the
  // general change message still goes out.
  dispatch(AppEvent::ImportFinished{.profile = "default", .folder = "Đã nhập"});
  EXPECT_EQ(page_messages(settings_page, "importDone"), 0u);
  EXPECT_EQ(page_messages(settings_page, "bookmarksChanged"), 1u);
}

}  // namespace
}  // namespace orvel::win
