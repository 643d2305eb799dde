// Downloads a page starts by itself, on the headless double with the real
// hooks: the first goes, the rest wait for the user's answer (a few of
// them, nothing written), and the answer lets them go or drops them.

#include "win/downloads/held_downloads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "win/downloads/downloads_fixture.h"

namespace orvel::win {
namespace {

using HeldDownloads = testing::DownloadWindow;

TEST_F(HeldDownloads, AScriptsDownloadsWaitForTheAnswerAndNothingOfThemIsWritten) {
  struct Case {
    const char* site;
    bool allow;
  };
  // Each its own site: an answer holds for its site alone.
  for (const Case& c : {Case{"a.vn", false}, Case{"b.vn", true}}) {
    SCOPED_TRACE(c.site);
    const std::string origin = std::string("https://") + c.site;
    const uint64_t t = open(origin + "/");
    platform::HeadlessView& view = *page(t);
    view.commit(origin + "/");
    const size_t records_before = app.downloads.size();
    const size_t asked_before = shell_messages("downloadsHeld");
    const size_t files_before = files().size();

    // A script's loop: its first download goes, then a thousand more.
    ASSERT_TRUE(view.page_download(origin + "/f0", "f0.bin", false));
    for (int i = 1; i <= 1000; ++i)
      EXPECT_FALSE(view.page_download(origin + "/f" + std::to_string(i), "f.bin", false)) << i;
    pump();
    // Only a few wait, and none of them has a record or a file yet.
    EXPECT_EQ(view.held_downloads(), 3U);
    EXPECT_EQ(app.downloads.size(), records_before + 1);
    EXPECT_EQ(files().size(), files_before + 1);
    ASSERT_TRUE(tab(t)->downloads_held);
    EXPECT_EQ(*tab(t)->downloads_held, c.site);
    EXPECT_EQ(shell_messages("downloadsHeld"), asked_before + 1);

    command(ipc::cmd::AnswerDownloads{.id = t, .allow = c.allow});
    pump();
    EXPECT_EQ(view.held_downloads(), 0U);
    EXPECT_FALSE(tab(t)->downloads_held);
    EXPECT_EQ(app.downloads.size(), records_before + (c.allow ? 4 : 1));
    EXPECT_EQ(files().size(), files_before + (c.allow ? 4 : 1));
    // The answer holds for the site: the next goes, or is dropped at once.
    EXPECT_EQ(view.page_download(origin + "/next", "next.bin", false).has_value(), c.allow);
    EXPECT_EQ(view.held_downloads(), 0U);
    // A download the user clicked for goes either way.
    EXPECT_TRUE(view.page_download(origin + "/clicked", "clicked.bin", true));
    pump();
    EXPECT_EQ(shell_messages("downloadsHeld"), asked_before + 1);
  }
}

TEST_F(HeldDownloads, TheBrowsersOwnAndTheUsersClicksAreNeverHeld) {
  const uint64_t t = open("https://a.vn/");
  platform::HeadlessView& view = *page(t);
  view.commit("https://a.vn/");
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(view.page_download("https://a.vn/c" + std::to_string(i), "c.bin", true));
  // What the browser itself downloads (a retry, a saved link) never asks.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(begin(t, "https://a.vn/b" + std::to_string(i), "b.bin"));
  pump();
  EXPECT_EQ(view.held_downloads(), 0U);
  EXPECT_FALSE(tab(t)->downloads_held);
  EXPECT_EQ(shell_messages("downloadsHeld"), 0U);
}

TEST_F(HeldDownloads, AnAnswerForATabThatAsksNothingChangesNothing) {
  const uint64_t t = open("https://a.vn/");
  command(ipc::cmd::AnswerDownloads{.id = t, .allow = true});
  platform::HeadlessView& view = *page(t);
  view.commit("https://a.vn/");
  ASSERT_TRUE(view.page_download("https://a.vn/1", "1.bin", false));
  EXPECT_FALSE(view.page_download("https://a.vn/2", "2.bin", false));
  EXPECT_EQ(view.held_downloads(), 1U);
}

}  // namespace
}  // namespace orvel::win
