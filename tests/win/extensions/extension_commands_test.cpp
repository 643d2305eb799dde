// The extension commands on the headless double: which profile they act
// on, the package file's limit, the switches and the page an extension
// opens.

#include "win/cmd/extension_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "extension_fixture.h"
#include "win/extensions/profile_extensions.h"

namespace orvel::win::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using ExtensionCommands = ExtensionWindow;

// The keys stand in alphabetical order and the text is matched as written, so a changed word,
// another order or another profile would not match.
constexpr const char* kNoId =
    R"({"message":"Không tìm thấy mã tiện ích. Hãy dán đường dẫn trang tiện ích trên Chrome Web Store.","profile":"default","type":"extensionError"})";

// The input has the shape of a store address, but "not-an-id" is no extension id, so the command
// ends before any download is asked for. The error goes to both internal pages, while the web page
// of the same profile hears nothing.
TEST_F(ExtensionCommands, StoreInputWithoutAnIdAnswersEveryInternalPageAndStartsNothing) {
  const uint64_t settings = open("orvel://localhost/settings");
  const uint64_t history = open("orvel://localhost/history");
  const uint64_t web = open("https://a.example/");

  run(ipc::cmd::ExtInstallStore{.input = "https://a.example/detail/not-an-id"});

  EXPECT_EQ(page_messages(settings, kNoId), 1u);
  EXPECT_EQ(page_messages(history, kNoId), 1u);
  EXPECT_EQ(page_messages(web, "extensionError"), 0u);
  // An input that is refused must not mark a download as running either, because that mark would
  // turn away the next install.
  EXPECT_THAT(jobs, IsEmpty());
  EXPECT_FALSE(app.store_install);
}

// `app.store_install` is the lock: the first command sets it, a second one finds it set and does
// nothing, and the arrival of the package clears it. The fixture only records jobs, so the first
// download stays pending until the test delivers its result.
TEST_F(ExtensionCommands, OneStoreDownloadAtATime) {
  const uint64_t settings = open("orvel://localhost/settings");
  // The spaces around the id are part of the case: a pasted id is trimmed, and both the job and
  // the lock hold the bare 32 letters.
  run(ipc::cmd::ExtInstallStore{.input = "  " + kIdA + " "});
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].id, kIdA);
  EXPECT_EQ(jobs[0].profile, "default");
  // The store is told its own fallback version.
  EXPECT_EQ(jobs[0].engine_version, "");
  EXPECT_EQ(app.store_install, (StoreInstall{.profile = "default", .id = kIdA}));
  EXPECT_EQ(page_messages(settings, R"("busy":true)"), 1u);
  EXPECT_THAT(infos(), ::testing::Contains("tiện ích: tải " + kIdA + " từ Chrome Web Store cho hồ sơ default"));

  desktop.clear_journal();
  // While the first download is pending, another id neither starts a job nor sends the pages a new
  // list; the command is dropped, not queued.
  run(ipc::cmd::ExtInstallStore{.input = kIdB});
  EXPECT_EQ(jobs.size(), 1u);
  EXPECT_THAT(evaluations(tab_view(settings)), IsEmpty());

  // The package's arrival ends the download, whatever came of it.
  deliver(AppEvent::ExtPackage{.package = std::string("mạng lỗi"), .profile = "default"});
  // The event carried an error text instead of package bytes, so this shows that a failed download
  // frees the lock as well.
  EXPECT_FALSE(app.store_install);
  run(ipc::cmd::ExtInstallStore{.input = kIdB});
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].id, kIdB);
}

// A download that never starts leaves nothing busy behind.
TEST_F(ExtensionCommands, AStoreDownloadThatCannotStartIsOverAtOnce) {
  const uint64_t settings = open("orvel://localhost/settings");
  // The fixture still records the job and then returns false, which stands for a worker that could
  // not be started.
  downloads_start = false;
  run(ipc::cmd::ExtInstallStore{.input = kIdA});
  EXPECT_FALSE(app.store_install);
  const auto lists = evaluations(tab_view(settings));
  // The lock is set and announced before the start is tried, so the pages get two lists: busy
  // first, then not busy once the start has failed. Without the second one they would go on
  // showing a download.
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_THAT(lists[0], HasSubstr(R"("busy":true)"));
  EXPECT_THAT(lists[1], HasSubstr(R"("busy":false)"));
  EXPECT_EQ(shell_messages(R"("ok":false)"), 1u);
  EXPECT_EQ(shell_messages("extInstallResult"), 1u);
  EXPECT_EQ(errors().size(), 1u);
  downloads_start = true;
  run(ipc::cmd::ExtInstallStore{.input = kIdA});
  // Two, because the failed attempt was recorded too. The second entry proves that the lock no
  // longer held the retry back.
  EXPECT_EQ(jobs.size(), 2u);
}

TEST_F(ExtensionCommands, APackageFileOfAtMost150MiBIsRead) {
  const uint64_t settings = open("orvel://localhost/settings");
  struct Case {
    std::string name;
    std::optional<uint64_t> size;  // none: no such file
    std::string message;           // a part of the error the pages get
    bool too_large = false;
  };
  // The limit itself is still allowed: a file of `kMaxPackageFile` bytes gets as far as the
  // package reader and fails there, while one byte more is refused for its size. The different
  // messages tell the two apart.
  const Case cases[] = {
      // Read and handed to the reader, which finds no package in zeros.
      {"exactly the limit", kMaxPackageFile, "không phải gói tiện ích"},
      {"one byte more", kMaxPackageFile + 1, "tệp quá lớn để là một tiện ích", true},
      {"missing", std::nullopt, "không đọc được tệp: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desktop.clear_journal();
    const fs::path file = dir.path() / (c.name + ".crx");
    if (c.size) {
      // An empty file is created and then extended, which fills it with zeros without the test
      // having to write 150 MiB itself.
      std::ofstream(file, std::ios::binary).close();
      fs::resize_file(file, *c.size);
    }
    // The answer has to be set before the command runs, since the command asks for the file at
    // once.
    desktop.answer_pick(platform::Platform::Pick::File, file.string());
    run(ipc::cmd::ExtInstallFile{});
    EXPECT_THAT(ops("desktop"), ::testing::Contains(HasSubstr("pick file | 0 | Chọn gói tiện ích Chrome | ")));
    // Besides the list while busy and after: the one outcome.
    std::vector<std::string> pages;
    // The first pattern leaves its closing quote out, so it matches `extensionError` and
    // `extensionInstalled` but also the list message `extensions`; the second condition takes the
    // list out again.
    for (const std::string& page : evaluations(tab_view(settings)))
      if (page.find(R"("type":"extension)") != std::string::npos &&
          page.find(R"("type":"extensions")") == std::string::npos)
        pages.push_back(page);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_THAT(pages[0], HasSubstr(R"("type":"extensionError")"));
    // The size error is compared as the whole message, up to its closing quote. The other cases
    // name only a part, as the text for a missing file goes on with a reason.
    if (c.too_large) {
      EXPECT_THAT(pages[0], HasSubstr(R"("message":"tệp quá lớn để là một tiện ích")"));
    } else {
      EXPECT_THAT(pages[0], HasSubstr(c.message));
    }
    std::error_code gone;
    fs::remove(file, gone);
  }
  EXPECT_THAT(profile_extensions(app, "default").list, IsEmpty());
}

// No answer is set for either panel, which the desktop double treats as a cancelled choice. The
// search for "extension" also covers the list message, so not even a busy list may go out.
TEST_F(ExtensionCommands, ACancelledPanelDoesNothing) {
  const uint64_t settings = open("orvel://localhost/settings");
  run(ipc::cmd::ExtInstallFile{});
  run(ipc::cmd::ExtInstallFolder{});
  EXPECT_THAT(ops("desktop"),
              ::testing::Contains(HasSubstr("pick folder | 0 | Chọn thư mục tiện ích (chứa manifest.json) | ")));
  EXPECT_EQ(page_messages(settings, "extension"), 0u);
}

TEST_F(ExtensionCommands, SwitchingToTheCurrentValueWritesNothing) {
  seed({record("on", "Bật"), [] {
          auto e = record("off", "Tắt");
          e.enabled = false;
          return e;
        }()});
  const fs::path list = profile_folder() / "extensions.json";
  const std::string before = read_file(list);
  const uint64_t settings = open("orvel://localhost/settings");
  desktop.clear_journal();
  // Opening the tab can itself mark the state as changed, so the flags are cleared here; what is
  // set afterwards comes from the commands.
  clear_flags();

  // Two commands ask for the value already held and two name a folder without a record. None of
  // them may rewrite the file, send a list or mark the state.
  run(ipc::cmd::ExtSetEnabled{.dir = "on", .enabled = true});
  run(ipc::cmd::ExtSetEnabled{.dir = "off", .enabled = false});
  run(ipc::cmd::ExtSetEnabled{.dir = "unknown", .enabled = true});
  run(ipc::cmd::ExtRemove{.dir = "unknown"});
  EXPECT_EQ(read_file(list), before);
  EXPECT_THAT(evaluations(tab_view(settings)), IsEmpty());
  EXPECT_FALSE(app.win.state_dirty);

  // The counterpart, a real change: it writes the file, sends one list and marks the state.
  // `list[1]` is "off" because the records keep the order they were seeded in.
  run(ipc::cmd::ExtSetEnabled{.dir = "off", .enabled = true});
  EXPECT_NE(read_file(list), before);
  EXPECT_TRUE(profile_extensions(app, "default").list[1].enabled);
  EXPECT_EQ(page_messages(settings, R"("type":"extensions")"), 1u);
  EXPECT_TRUE(app.win.state_dirty);
}

TEST_F(ExtensionCommands, OpeningChoosesTheAskedPageElseTheOther) {
  auto both = record("both", "Cả hai", kIdA);
  both.popup = "popup.html";
  // The leading slash is deliberate: "/options.html" and "popup.html" must both end up with
  // exactly one slash after the id.
  both.options = "/options.html";
  auto popup_only = record("popup-only", "Bảng", kIdA);
  popup_only.popup = "p.html";
  auto options_only = record("options-only", "Tuỳ chọn", kIdB);
  options_only.options = "o.html";
  auto no_id = record("no-id", "Không mã");
  no_id.popup = "p.html";
  no_id.options = "o.html";
  auto climbing = record("climbing", "Leo", kIdA);
  climbing.popup = "../x.html";
  seed({both, popup_only, options_only, no_id, climbing, record("none", "Không trang", kIdB)});
  open("https://a.example/");

  struct Case {
    std::string dir, page;
    std::optional<std::string> url;
  };
  // When the asked page is missing, the other one opens: "popup-only" asked for options gives
  // p.html. An unknown page name such as "anything" also falls back to the page there is. A record
  // without an id, a path that climbs out with "..", a record without pages and an unknown folder
  // open nothing.
  const Case cases[] = {
      {"both", "options", "chrome-extension://" + kIdA + "/options.html"},
      {"both", "popup", "chrome-extension://" + kIdA + "/popup.html"},
      {"popup-only", "options", "chrome-extension://" + kIdA + "/p.html"},
      {"options-only", "popup", "chrome-extension://" + kIdB + "/o.html"},
      {"options-only", "anything", "chrome-extension://" + kIdB + "/o.html"},
      {"no-id", "popup", std::nullopt},
      {"climbing", "popup", std::nullopt},
      {"none", "options", std::nullopt},
      {"unknown", "popup", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir + " " + c.page);
    // Tabs opened by earlier cases stay open and warnings pile up, so each case compares with the
    // counts from just before its own command.
    const size_t tabs_before = app.win.tabs.tabs.size();
    const size_t warnings_before = logs.messages(log::Level::Warn).size();
    run(ipc::cmd::ExtOpen{.dir = c.dir, .page = c.page}, ipc::IpcSource::popup());
    if (c.url) {
      ASSERT_EQ(app.win.tabs.tabs.size(), tabs_before + 1);
      EXPECT_EQ(tab(*app.win.tabs.active).url, *c.url);
      EXPECT_EQ(tab(*app.win.tabs.active).profile, "default");
      EXPECT_FALSE(tab(*app.win.tabs.active).incognito);
    } else {
      EXPECT_EQ(app.win.tabs.tabs.size(), tabs_before);
      const auto warnings = logs.messages(log::Level::Warn);
      ASSERT_EQ(warnings.size(), warnings_before + 1);
      EXPECT_EQ(warnings.back(), "tiện ích " + c.dir + " chưa được nạp hoặc không có trang " + c.page);
    }
  }
  // Nothing of an extension is handed to the desktop.
  EXPECT_THAT(ops("desktop"), ::testing::Not(::testing::Contains(HasSubstr("open_path"))));
}

TEST_F(ExtensionCommands, NothingHappensForAPrivateTab) {
  auto e = record("ext", "Tiện ích", kIdA);
  e.popup = "popup.html";
  seed({e});
  const std::string before = read_file(profile_folder() / "extensions.json");
  const uint64_t settings = open("orvel://localhost/settings");
  // The private tab is opened last and so is the active one. The shell and popup sources below
  // name no tab, only the page source does, so all three lead to this tab.
  const uint64_t secret = open("https://a.example/", std::nullopt, true);
  // With answers ready, an install that got as far as a panel would go on. The empty desktop
  // journal below shows that no panel was opened at all.
  desktop.answer_pick(platform::Platform::Pick::File, (dir.path() / "x.crx").string());
  desktop.answer_pick(platform::Platform::Pick::Folder, dir.path().string());
  desktop.clear_journal();
  clear_flags();

  struct Case {
    std::string name;
    ipc::IpcSource source;
  };
  for (const Case& c : {Case{"chrome", ipc::IpcSource::shell()}, Case{"popup", ipc::IpcSource::popup()},
                        Case{"page", ipc::IpcSource::page(secret)}}) {
    SCOPED_TRACE(c.name);
    run(ipc::cmd::ExtInstallStore{.input = kIdA}, c.source);
    // From a regular tab this input would send an error to the settings page; from a private one
    // even that message is held back.
    run(ipc::cmd::ExtInstallStore{.input = "no id"}, c.source);
    run(ipc::cmd::ExtInstallFile{}, c.source);
    run(ipc::cmd::ExtInstallFolder{}, c.source);
    run(ipc::cmd::ExtSetEnabled{.dir = "ext", .enabled = false}, c.source);
    run(ipc::cmd::ExtOpen{.dir = "ext", .page = "popup"}, c.source);
    run(ipc::cmd::ExtRemove{.dir = "ext"}, c.source);
  }
  EXPECT_THAT(jobs, IsEmpty());
  EXPECT_FALSE(app.store_install);
  // Just the settings page and the private tab: `ExtOpen` added none.
  EXPECT_EQ(app.win.tabs.tabs.size(), 2u);
  EXPECT_THAT(ops("desktop"), IsEmpty());
  EXPECT_THAT(evaluations(tab_view(settings)), IsEmpty());
  EXPECT_FALSE(app.win.state_dirty);
  EXPECT_EQ(read_file(profile_folder() / "extensions.json"), before);
  EXPECT_TRUE(fs::exists(profile_folder() / "Extensions" / "ext" / "manifest.json"));
}

}  // namespace
}  // namespace orvel::win::testing
