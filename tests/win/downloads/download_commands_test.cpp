// What the user does to downloads: one download's actions, the menu, the
// download folder, and the list the downloads pages get.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/omnibox/internal_pages.h"
#include "core/text/utf8.h"
#include "win/downloads/downloads_fixture.h"
#include "win/downloads/downloads_page.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;
using platform::DownloadEnd;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Sends the user's commands to the window and checks the records, the files in the download
// folder, and the journal of what the desktop and the views were asked to do. The tests play the
// engine's part themselves: begin() starts a transfer and end() finishes it.
class DownloadCommands : public testing::DownloadWindow {
 protected:
  // Opened with the fixture object, so every test starts with this ordinary tab, and download()
  // puts its records there. Tests about private tabs open their own.
  uint64_t tab_id = open("https://files.vn/page");

  // A download of the tab, ended as asked (none: still running).
  uint64_t download(const std::string& name, std::optional<DownloadEnd> how = std::nullopt,
                    const std::string& bytes = "x") {
    const auto target = begin(tab_id, "https://files.vn/" + name, name);
    EXPECT_TRUE(target);
    if (how) end(target->id, *how, bytes);
    return target->id;
  }
  void act(uint64_t id, const std::string& action) { command(ipc::cmd::DownloadAction{.id = id, .action = action}); }
  std::vector<std::string> page_views_downloading() const { return ops("view tab-" + std::to_string(tab_id)); }
  // Looks only at the fixture tab's view, so a fetch made through another tab does not count.
  // Entries stay until the journal is cleared.
  bool fetched(const std::string& url) const {
    for (const std::string& op : page_views_downloading())
      if (op == "download_url " + url) return true;
    return false;
  }
};

TEST_F(DownloadCommands, PauseAndResumeLeaveARunningDownloadAlone) {
  const uint64_t id = download("run.bin");
  const downloads::Download before = *record(id);
  // None of these touches a running transfer, not even the unknown "odd". The window is still
  // marked dirty each time because the id is known; the next test shows that an unknown id marks
  // nothing.
  for (const char* action : {"pause", "resume", "retry", "odd"}) {
    SCOPED_TRACE(action);
    app.win.state_dirty = false;
    act(id, action);
    EXPECT_EQ(*record(id), before);
    EXPECT_TRUE(app.win.state_dirty);
  }
  EXPECT_FALSE(fetched("https://files.vn/run.bin"));
  EXPECT_THAT(ops("desktop"), Not(Contains(fmt::format("cancel_download {}", id))));
}

TEST_F(DownloadCommands, AnUnknownIdMarksNothing) {
  for (const char* action : {"cancel", "remove", "retry", "open", "show", "pause"}) {
    SCOPED_TRACE(action);
    // Both flags are reset for each action, so that one action's mark cannot be taken for
    // another's.
    app.win.state_dirty = false;
    app.downloads_save.need_save = false;
    act(999, action);
    EXPECT_FALSE(app.win.state_dirty);
    EXPECT_FALSE(app.downloads_save.need_save);
  }
}

// A retry downloads the address again in the record's tab, without
// leaving the page the tab shows; the old record goes once the new
// transfer has begun.
TEST_F(DownloadCommands, RetryDownloadsAgainAndReplacesTheRecord) {
  page(tab_id)->commit("https://files.vn/page");
  const uint64_t failed = download("retry.bin", DownloadEnd::Failed);
  // On a failed record "resume" does the same as "retry". Both leave the record in the list, so a
  // fetch that never begins does not cost the user the entry.
  for (const char* action : {"retry", "resume"}) {
    SCOPED_TRACE(action);
    act(failed, action);
    EXPECT_TRUE(fetched("https://files.vn/retry.bin"));
    EXPECT_EQ(tab(tab_id)->url, "https://files.vn/page");
    EXPECT_NE(record(failed), nullptr);  // until the new transfer begins
  }
  // The new transfer of the same address in the same tab takes the old record's place, which
  // leaves one entry for the file, under a new id.
  const auto again = begin(tab_id, "https://files.vn/retry.bin", "retry.bin");
  ASSERT_TRUE(again);
  EXPECT_EQ(record(failed), nullptr);
  EXPECT_THAT(record_ids(), ElementsAre(again->id));
  EXPECT_EQ(tab(tab_id)->url, "https://files.vn/page");
  EXPECT_NE(tab(tab_id), nullptr);
}

TEST_F(DownloadCommands, RetryNeedsAFittingPage) {
  const uint64_t other = open("https://a.vn/");
  const uint64_t gone = download("gone.bin", DownloadEnd::Failed);
  close_tab(app, tab_id);
  // The record's tab is gone: the active tab takes it.
  act(gone, "retry");
  EXPECT_THAT(ops("view tab-" + std::to_string(other)), Contains("download_url https://files.vn/gone.bin"));

  // A private record is retried only in its own tab.
  const uint64_t secret_tab = open("https://b.vn/", true);
  const auto secret = begin(secret_tab, "https://b.vn/s.bin", "s.bin");
  ASSERT_TRUE(secret);
  end(secret->id, DownloadEnd::Failed);
  activate_tab(app, other);
  close_tab(app, secret_tab);
  // The journal still holds the allowed fetch of gone.bin. With it cleared, the loop below can
  // check both refused retries by finding no download_url in any view.
  desktop.clear_journal();
  act(secret->id, "retry");
  // No page fits when the active tab is private either.
  const uint64_t active_secret = open("https://c.vn/", true);
  act(gone, "retry");
  for (const auto& e : desktop.journal()) EXPECT_NE(e.op, "download_url") << e.target << " " << e.args;
  // A refused retry keeps its record, so it can be tried again when a fitting tab is there.
  EXPECT_NE(record(secret->id), nullptr);
  EXPECT_NE(record(gone), nullptr);
  (void)active_secret;

  // Only web addresses are fetched again.
  activate_tab(app, other);
  // This record was fetched through this same active tab earlier in the test, so the address alone
  // causes the refusal.
  downloads::find_download(app.downloads, gone)->url = "file:///etc/passwd";
  act(gone, "retry");
  for (const auto& e : desktop.journal()) EXPECT_NE(e.op, "download_url") << e.target << " " << e.args;
}

TEST_F(DownloadCommands, RemoveWorksInEveryState) {
  const uint64_t running = download("a.bin");
  const uint64_t done = download("b.bin", DownloadEnd::Done);
  const uint64_t failed = download("c.bin", DownloadEnd::Failed);
  // Removal has to clear both the window's records and the content side's entries. Only the
  // running download also needs its transfer cancelled.
  for (uint64_t id : {running, done, failed}) act(id, "remove");
  EXPECT_THAT(app.downloads, IsEmpty());
  EXPECT_THAT(app.content->downloads.entries, IsEmpty());
  EXPECT_THAT(ops("desktop"), Contains(fmt::format("cancel_download {}", running)));
  EXPECT_THAT(files(), ElementsAre("b.bin"));  // the file itself stays
}

TEST_F(DownloadCommands, OpenAndShowActOnTheFileOrItsFolder) {
  const uint64_t doc = download("doc.pdf", DownloadEnd::Done);
  const uint64_t setup = download("setup.exe", DownloadEnd::Done);
  const uint64_t failed = download("lost.bin", DownloadEnd::Failed);
  const std::string doc_path = (folder / "doc.pdf").string();
  const std::string setup_path = (folder / "setup.exe").string();
  desktop.clear_journal();

  act(doc, "open");
  act(doc, "show");
  desktop.answer_alert(1000);  // "Không"
  // A program file is asked about on every opening; an earlier answer is not remembered. The PDF
  // above opens without a question.
  act(setup, "open");
  desktop.answer_alert(1001);  // "Có"
  act(setup, "open");
  act(failed, "open");  // nothing: it did not finish
  act(failed, "show");  // its folder
  const std::string question =
      "alert Mở tệp tải về | “setup.exe” là tệp chương trình, có thể chạy lệnh trên máy tính của bạn.\n\nChỉ mở nếu "
      "bạn tin trang web đã cung cấp nó. Mở tệp này? | 0 | Không, Có";
  // The journal in order: the refused opening leaves its question alone, the accepted one leaves a
  // question followed by "open". Showing the failed download opens the folder itself, as there is
  // no finished file to reveal.
  EXPECT_THAT(ops("desktop"), ElementsAre("open " + doc_path, "reveal " + doc_path, question, question,
                                          "open " + setup_path, "open " + folder.string()));
}

TEST_F(DownloadCommands, AFinishedFileThatHasGoneIsMarkedMissing) {
  const uint64_t id = download("gone.txt", DownloadEnd::Done);
  // Opened before the file goes, so that the page can be told of the change without asking for it.
  const uint64_t downloads_page = open("orvel://localhost/downloads");
  fs::remove(folder / "gone.txt");
  desktop.clear_journal();
  // Cleared after the setup, so the flag checked below can only come from marking the record
  // missing.
  app.downloads_save.need_save = false;

  act(id, "show");
  EXPECT_TRUE(record(id)->missing);
  EXPECT_TRUE(app.downloads_save.need_save);
  EXPECT_THAT(ops("desktop"), IsEmpty());
  EXPECT_EQ(page_messages(downloads_page, R"("missing":true)"), 1u);  // the pages at once

  // The file came back: the page asking again sees it.
  write(folder / "gone.txt", "x");
  // A request from the page looks at the files again, so the missing mark is lifted once the file
  // is back.
  command(ipc::cmd::DownloadsRequest{}, ipc::IpcSource::page(downloads_page));
  EXPECT_FALSE(record(id)->missing);
}

TEST_F(DownloadCommands, TheDownloadsPageGetsTheWholeListNewestFirst) {
  const uint64_t older = download("old.bin", DownloadEnd::Done);
  const uint64_t newer = download("new.bin");
  const uint64_t secret_tab = open("https://b.vn/", true);
  const auto secret = begin(secret_tab, "https://b.vn/s.bin", "s.bin");
  ASSERT_TRUE(secret);
  const json::Value message = downloads_page_json(app);
  EXPECT_EQ(message["type"], "downloads");
  ASSERT_EQ(message["items"].size(), 3u);
  // The order follows when the downloads began, whether or not they have ended, and the private
  // tab's download is listed with the others.
  EXPECT_EQ(message["items"][0]["id"], secret->id);
  EXPECT_EQ(message["items"][1]["id"], newer);
  EXPECT_EQ(message["items"][2]["id"], older);
  // Pins the number of fields in an item; adding or dropping one means changing this count.
  EXPECT_EQ(message["items"][2].size(), 13u);
  EXPECT_EQ(message["dir"], folder.string());
  app.settings.download_dir = "";
  // An empty setting stands for the Downloads folder in the user's home, and the page is given
  // that real path, not the empty text.
  EXPECT_EQ(downloads_page_json(app)["dir"], (dir.path() / "home" / "Downloads").string());

  // A folder name that is not UTF-8 reaches the page repaired instead of
  // voiding the whole message.
  app.downloads.front().path = "/srv/t\xE0i/s.bin";
  // The front record is the newest and so becomes item 0. The byte E0 opens a three-byte sequence,
  // but an "i" follows, so that one byte becomes U+FFFD and the "i" is kept.
  const json::Value repaired = downloads_page_json(app);
  EXPECT_EQ(repaired["items"][0]["path"], "/srv/t\uFFFDi/s.bin");
  EXPECT_TRUE(text::is_valid_utf8(repaired.dump()));

  // The page that loads gets it; a request from the chrome page reaches
  // every downloads page.
  const uint64_t a = open("orvel://localhost/downloads");
  // The fragment does not matter: this tab counts as a downloads page too.
  const uint64_t b = open("orvel://localhost/downloads#x");
  // A page that reports itself ready is answered alone, so b stays at 0. The counts are running
  // totals: the chrome page's request then brings a to 2 and b to 1.
  command(ipc::cmd::PageReady{.page = "downloads"}, ipc::IpcSource::page(a));
  EXPECT_EQ(page_messages(a, R"("type":"downloads")"), 1u);
  EXPECT_EQ(page_messages(b, R"("type":"downloads")"), 0u);
  command(ipc::cmd::DownloadsRequest{});
  EXPECT_EQ(page_messages(a, R"("type":"downloads")"), 2u);
  EXPECT_EQ(page_messages(b, R"("type":"downloads")"), 1u);
}

// Changes reach the open downloads pages at most every 500 ms.
TEST_F(DownloadCommands, ThePagesFollowTheListAtTheirPace) {
  const uint64_t shown = open("orvel://localhost/downloads");
  (void)download("p.bin", DownloadEnd::Done);
  // The first change goes out on the first tick, with no wait. The one made next is held back at
  // 100 ms and sent at 500 ms, counted from that first sending.
  browser.tick(app);
  EXPECT_EQ(page_messages(shown, R"("type":"downloads")"), 1u);
  command(ipc::cmd::DownloadsMenu{.action = "clearAll"});
  tick_after(100ms);
  EXPECT_EQ(page_messages(shown, R"("type":"downloads")"), 1u);
  tick_after(400ms);
  EXPECT_EQ(page_messages(shown, R"("type":"downloads")"), 2u);
  tick_after(600ms);  // nothing new
  EXPECT_EQ(page_messages(shown, R"("type":"downloads")"), 2u);
}

TEST_F(DownloadCommands, TheMenuClearsOpensAndEmpties) {
  const uint64_t running = download("r.bin");
  const uint64_t done = download("d.bin", DownloadEnd::Done);
  const uint64_t failed = download("f.bin", DownloadEnd::Failed);
  desktop.clear_journal();

  // "clear" only takes ended downloads out of the recent ones; all three records stay in the list.
  // "clearAll" further down deletes the ended ones and still spares the running one.
  command(ipc::cmd::DownloadsMenu{.action = "clear"});
  EXPECT_TRUE(record(running)->recent);
  EXPECT_FALSE(record(done)->recent);
  EXPECT_EQ(record_ids().size(), 3u);
  command(ipc::cmd::DownloadsMenu{.action = "folder"});
  // The journal was emptied before the first command, so this also shows that "clear" asked
  // nothing of the desktop.
  EXPECT_THAT(ops("desktop"), ElementsAre("open " + folder.string()));
  command(ipc::cmd::DownloadsMenu{.action = "clearAll"});
  EXPECT_THAT(record_ids(), ElementsAre(running));
  EXPECT_TRUE(app.downloads_save.need_save);
  (void)failed;

  for (const char* action : {"page", "webview"}) {
    SCOPED_TRACE(action);
    command(ipc::cmd::DownloadsMenu{.action = action});
    EXPECT_EQ(omnibox::internal_page_name(tab(*app.win.tabs.active)->url), "downloads");
  }
  size_t pages = 0;
  for (const auto& t : app.win.tabs.tabs) pages += omnibox::internal_page_name(t.url) == "downloads";
  // Both actions lead to the same page, and the second goes back to the tab the first one opened
  // instead of adding another.
  EXPECT_EQ(pages, 1u);
}

TEST_F(DownloadCommands, TheFolderIsPickedOrReset) {
  const fs::path chosen = dir.path() / "chọn";
  fs::create_directories(chosen);
  // The answers are used in order: the first picker is cancelled and must leave the setting alone,
  // the second returns the chosen folder.
  desktop.answer_pick(platform::Platform::Pick::Folder, std::nullopt);
  desktop.answer_pick(platform::Platform::Pick::Folder, chosen.string());
  command(ipc::cmd::PickDownloadDir{});
  EXPECT_EQ(app.settings.download_dir, folder.string());
  command(ipc::cmd::PickDownloadDir{});
  EXPECT_EQ(app.settings.download_dir, chosen.string());
  // A reset empties the setting without asking: three commands, but only two pickers in the list
  // below.
  command(ipc::cmd::PickDownloadDir{.reset = true});
  EXPECT_EQ(app.settings.download_dir, "");
  std::vector<std::string> picks = ops("desktop");
  std::erase_if(picks, [](const std::string& op) { return !op.starts_with("pick "); });
  // Each picker starts from the folder set at that moment. The second still starts from the old
  // one, because the cancelled pick changed nothing.
  EXPECT_THAT(picks, ElementsAre("pick folder | 0 | Chọn thư mục lưu tệp tải xuống | " + folder.string(),
                                 "pick folder | 0 | Chọn thư mục lưu tệp tải xuống | " + folder.string()));
}

TEST_F(DownloadCommands, TheSnapshotCarriesThePopupsDownloads) {
  // Fourteen running downloads and a finished one. "clear" takes the finished one out, and of the
  // fourteen left the popup gets at most 12, starting with the newest, 13.bin.
  for (int i = 0; i < 14; ++i) download(fmt::format("{}.bin", i));
  const uint64_t done = download("done.bin", DownloadEnd::Done);
  command(ipc::cmd::DownloadsMenu{.action = "clear"});
  (void)done;
  const json::Value items = active_downloads_json(app);
  ASSERT_EQ(items.size(), 12u);
  EXPECT_EQ(items[0]["file"], "13.bin");
  // Marked by hand so that the next tick sends the shell a snapshot; the journal is then cleared
  // so that only this one is counted.
  app.win.state_dirty = true;
  desktop.clear_journal();
  browser.tick(app);
  EXPECT_EQ(shell_messages(R"("file":"13.bin")"), 1u);
  EXPECT_EQ(shell_messages(R"("file":"done.bin")"), 0u);
}

}  // namespace
}  // namespace orvel::win
