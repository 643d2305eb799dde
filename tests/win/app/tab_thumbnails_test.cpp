/*
 * Follows page pictures from capture to disk and back. save_thumbnail hands them to background
 * writers that store encrypted files, and load_tab_thumbnail or opening the overview reads them
 * into app.images and raises the tab's `thumb` version. The fixture installs a data key, and tests
 * that look at a saved file first wait for the writers. Two maps keep the work down:
 * thumb_written_at spaces out the writes of a tab, and thumb_attempted stops repeated reads.
 */
#include "win/app/tab_thumbnails.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/thumbs/thumbnail_files.h"
#include "core/thumbs/thumbnail_names.h"
#include "core/vault/file_io.h"
#include "support/data_key.h"
#include "win/app/overview.h"
#include "win/app/tab_fixture.h"
#include "win/mod/tab_events.h"

namespace orvel::win::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

class TabThumbnails : public TabWindow {
 protected:
  TabThumbnails() {
    // The key must be in place before any picture is saved or loaded. As a member it is
    // initialised before this body runs, so it can be handed over here.
    orvel::testing::use_data_key(key);
    app.settings.thumbnails = true;
  }
  ~TabThumbnails() override {
    // No writer may be asking for the key while the slot is replaced.
    app.thumbnail_writers.wait();
    orvel::testing::use_data_key(std::nullopt);
  }

  // The path depends on profile, address and key, so it names a different file as soon as the
  // tab's address changes.
  fs::path file_of(uint64_t id) const { return thumbs::thumbnail_path(folder(), tab(id).profile, tab(id).url, &key); }
  fs::path folder() const { return dir / "Thumbnails"; }
  // What the tab's file holds, after every write has ended.
  std::optional<std::string> stored(uint64_t id) {
    app.thumbnail_writers.wait();
    // Age is judged by the file system's clock, not by the desktop clock that the tests advance.
    return thumbs::read_thumbnail(folder(), tab(id).profile, tab(id).url, &key, fs::file_time_type::clock::now());
  }
  // A failed ASSERT only leaves this helper; the calling test goes on and fails at its own checks.
  void store(uint64_t id, std::string_view bytes) {
    ASSERT_TRUE(thumbs::store_thumbnail_file(folder(), tab(id).profile, tab(id).url, bytes, &key).ok());
  }

  vault::DataKey key = orvel::testing::test_key();
};

TEST_F(TabThumbnails, OnlyANormalTabShowingAWebPageIsWritten) {
  struct Case {
    std::string name, url;
    bool incognito, written;
  };
  const Case cases[] = {
      {"http page", "http://a.example/", false, true},    {"https page", "https://b.example/", false, true},
      {"private tab", "https://c.example/", true, false}, {"internal page", "orvel://localhost/newtab", false, false},
      {"file page", "file:///tmp/a.html", false, false},
  };
  for (const Case& c : cases) {
    // Tabs and files of earlier cases stay, so each case has its own address and the folder can be
    // counted at the end.
    const uint64_t id = add_tab(c.url, "default", c.incognito);
    save_thumbnail(app, id, {1, 2, 3});
    EXPECT_EQ(stored(id).has_value(), c.written) << c.name;
    EXPECT_EQ(fs::exists(file_of(id)), c.written) << c.name;
    // Refused tabs must not be given a write time, so the map shows which saves were accepted.
    EXPECT_EQ(app.thumb_written_at.contains(id), c.written) << c.name;
  }
  // A tab that is not in the active window.
  save_thumbnail(app, 424242, {1});
  app.thumbnail_writers.wait();
  EXPECT_FALSE(app.thumb_written_at.contains(424242));
  // Two files, one for the http page and one for the https page. Counting the folder also catches
  // a picture stored under a name that file_of would not look for.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 2);
}

// The writes come at 0, 10 and 20 seconds. "b" is dropped, and being dropped it must not restart
// the wait; otherwise "c", only 10 seconds later, would be dropped as well.
TEST_F(TabThumbnails, ATabIsWrittenAtMostOnceEvery20Seconds) {
  const uint64_t id = add_tab("https://a.example/");
  save_thumbnail(app, id, {'a'});
  EXPECT_EQ(stored(id), "a");
  desktop.advance(10s);
  save_thumbnail(app, id, {'b'});
  EXPECT_EQ(stored(id), "a");
  desktop.advance(10s);  // 20 s after the first write
  save_thumbnail(app, id, {'c'});
  EXPECT_EQ(stored(id), "c");

  // Another tab is not held back by this one.
  const uint64_t other = add_tab("https://b.example/");
  save_thumbnail(app, other, {'d'});
  EXPECT_EQ(stored(other), "d");
}

TEST_F(TabThumbnails, AWriteIsDueAfter20SecondsAndNeverWhenTheClockWentBack) {
  // With the present fixed at 100 s, a last write at 80 s is exactly 20 s old and due, so the
  // limit itself counts. A last write at 101 s lies in the future and is not due.
  const Instant t{100s};
  struct Case {
    std::string name;
    std::optional<Instant> last;
    bool due;
  };
  const Case cases[] = {
      {"never written", std::nullopt, true},
      {"19.999 s ago", t - 19999ms, false},
      {"20 s ago", t - 20s, true},
      {"an hour ago", t - 1h, true},
      {"just now", t, false},
      {"in the future", t + 1s, false},
  };
  for (const Case& c : cases) EXPECT_EQ(thumbnail_write_due(c.last, t), c.due) << c.name;
}

TEST_F(TabThumbnails, ASnapshotEventKeepsThePictureInMemoryAndOnDisk) {
  const uint64_t id = add_tab("https://a.example/");
  on_thumbnail(app, {.image = {7, 8}, .tab = id});
  // The pointer is null when no picture is held, so the test stops here before dereferencing it.
  ASSERT_TRUE(app.images->thumb(id));
  EXPECT_THAT(*app.images->thumb(id), ElementsAre(7, 8));
  EXPECT_EQ(stored(id), "\x07\x08");
  // stored() decrypts, so it cannot tell how the bytes lie on disk. Reading the file raw shows the
  // header of the encrypted form instead of the picture's two bytes.
  EXPECT_TRUE(vault::read_file(file_of(id)).value().starts_with("ORVENC1"));
}

TEST_F(TabThumbnails, AStoredPictureIsLoadedOncePerTabForANormalTabWithoutOne) {
  struct Case {
    std::string name;
    // The defaults describe a tab that would load its picture, apart from `loaded`, so each case
    // names just what differs.
    bool thumbnails = true, safe_mode = false, incognito = false, has_picture = false, stored = true, loaded = false;
  };
  const Case cases[] = {
      {.name = "stored picture", .loaded = true},     {.name = "thumbnails off", .thumbnails = false},
      {.name = "safe mode", .safe_mode = true},       {.name = "private tab", .incognito = true},
      {.name = "has a picture", .has_picture = true}, {.name = "nothing stored", .stored = false},
  };
  for (const Case& c : cases) {
    // The case name in the address gives each case its own file; with a shared one, "nothing
    // stored" would find the picture of an earlier case.
    const uint64_t id = add_tab("https://a.example/" + c.name, "default", c.incognito);
    if (c.stored) store(id, "pic");
    // Only the version is set, with no bytes in app.images, so a picture found there afterwards
    // can come only from the load.
    tabs::tab_by_id(app.win.tabs, id)->thumb = c.has_picture ? 3 : 0;
    app.settings.thumbnails = c.thumbnails;
    app.safe_mode = c.safe_mode;
    // Cleared last, so that a set flag can only come from the load below.
    app.win.state_dirty = false;

    load_tab_thumbnail(app, id);

    EXPECT_EQ(app.images->thumb(id) != nullptr, c.loaded) << c.name;
    if (c.loaded) {
      EXPECT_THAT(*app.images->thumb(id), ElementsAre('p', 'i', 'c')) << c.name;
    }
    // A load raises the version from 0 to 1. Otherwise the number stays as it was, 3 or 0.
    EXPECT_EQ(tab(id).thumb, c.loaded ? 1u : c.has_picture ? 3u : 0u) << c.name;
    EXPECT_EQ(app.win.state_dirty, c.loaded) << c.name;
    // Off or in safe mode the tab is not marked as tried: it loads later.
    EXPECT_EQ(app.thumb_attempted.contains(id), c.thumbnails && !c.safe_mode) << c.name;
  }
}

TEST_F(TabThumbnails, ASecondOverviewOpeningDoesNotReadTheFilesAgain) {
  const uint64_t id = add_tab("https://a.example/");
  store(id, "first");
  open_overview(app);
  ASSERT_TRUE(app.images->thumb(id));
  close_overview(app, std::nullopt);

  // The tab is put back to having no picture while a newer file waits on disk. Only the mark left
  // by the first opening can then keep the second from reading it.
  app.images->forget_tab(id);
  tabs::tab_by_id(app.win.tabs, id)->thumb = 0;
  store(id, "second");
  open_overview(app);
  EXPECT_FALSE(app.images->thumb(id));
  EXPECT_EQ(tab(id).thumb, 0u);
}

TEST_F(TabThumbnails, APictureStored31DaysAgoIsDeletedAndTheTabShowsNone) {
  const uint64_t id = add_tab("https://a.example/");
  store(id, "old");
  // Set after storing, because writing the file would renew its time.
  fs::last_write_time(file_of(id), fs::file_time_type::clock::now() - 31 * 24h);

  // The load itself removes the outdated file. To the tab this looks like having no file at all:
  // version 0 and no new state to send.
  load_tab_thumbnail(app, id);

  EXPECT_FALSE(fs::exists(file_of(id)));
  EXPECT_FALSE(app.images->thumb(id));
  EXPECT_EQ(tab(id).thumb, 0u);
  EXPECT_FALSE(app.win.state_dirty);
}

}  // namespace
}  // namespace orvel::win::testing
