#include "core/history/history_store.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "core/history/history_suggest.h"
#include "core/history/store_fixture.h"
#include "core/vault/sealed.h"
#include "support/child_process.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// The temporary files whose names start so are refused while it is set.
std::string& blocked_image_prefix() {
  static std::string prefix;
  return prefix;
}

}  // namespace

// Stands in for the C library's call in this test program, which links the
// writer statically: a refused name fails as in a folder one may not write.
extern "C" int mkostemps(char* name, int suffix_length, int flags) {
  using Real = int (*)(char*, int, int);
  static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "mkostemps"));
  const std::string& prefix = blocked_image_prefix();
  if (!prefix.empty() && std::string_view(name).starts_with(prefix)) {
    errno = EACCES;
    return -1;
  }
  return real(name, suffix_length, flags);
}

namespace orvel::history {
namespace {

namespace fs = std::filesystem;
using orvel::testing::read_bytes;
using orvel::testing::test_key;
using orvel::testing::use_data_key;
using testing::all_rows;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::open_store;
using testing::urls_of;

constexpr std::string_view kMigrated = "lịch sử đã chuyển sang dạng mã hoá";
constexpr std::string_view kTable =
    "CREATE TABLE urls (url TEXT PRIMARY KEY, title TEXT NOT NULL DEFAULT '', "
    "visit_count INTEGER NOT NULL DEFAULT 0, last_visit INTEGER NOT NULL DEFAULT 0);";

// Runs the sqlite3 program on a database file, quietly: `args` are its
// options followed by the SQL. True when it succeeded.
bool sqlite3_cli(const fs::path& db, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-cmd", ".output /dev/null"};
  all.insert(all.end(), args.begin(), args.end() - 1);
  all.push_back(db.string());
  all.push_back(args.back());
  return orvel::testing::ChildProcess("/usr/bin/sqlite3", all).wait() == 0;
}

class HistoryStoreFiles : public ::testing::Test {
 protected:
  orvel::testing::TempDir dir;
  orvel::testing::LogCapture logs;
  fs::path folder = dir / "Profiles" / "default";
  fs::path image = folder / "history.orvel";
  fs::path legacy = folder / "history.sqlite";

  HistoryStoreFiles() { use_data_key(test_key()); }
  ~HistoryStoreFiles() override { use_data_key(std::nullopt); }

  // An earlier version's plain database in write-ahead-log mode whose rows
  // lie only in its -wal file: the closing program does not fold it in.
  void write_legacy_with_rows_in_wal() {
    fs::create_directories(folder);
    ASSERT_TRUE(sqlite3_cli(legacy, {fmt::format("PRAGMA journal_mode=WAL; {}", kTable)}));
    ASSERT_TRUE(sqlite3_cli(legacy, {"-cmd", ".dbconfig no_ckpt_on_close on",
                                     "INSERT INTO urls VALUES ('https://a.vn/', 'A', 3, 1000);"
                                     "INSERT INTO urls VALUES ('https://b.vn/', 'B', 1, 2000);"}));
    ASSERT_GT(fs::file_size(legacy.string() + "-wal"), 0u);
  }
  bool legacy_files_exist() const {
    return fs::exists(legacy) || fs::exists(legacy.string() + "-wal") || fs::exists(legacy.string() + "-shm");
  }
  size_t migrated_lines() const {
    const auto infos = logs.messages(log::Level::Info);
    return static_cast<size_t>(std::count(infos.begin(), infos.end(), kMigrated));
  }
  // The sealed writer cannot make the image's temporary file meanwhile, so
  // every image write fails; the database files beside it are untouched.
  void block_image_writes() { blocked_image_prefix() = image.string() + "."; }
  void unblock_image_writes() { blocked_image_prefix().clear(); }
};

TEST_F(HistoryStoreFiles, ANewProfileOpensEmptyAndHasNoImageUntilAChangeIsFlushed) {
  HistoryStore store = open_store(folder);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_THAT(all_rows(store), IsEmpty());
  EXPECT_FALSE(store.dirty);
  EXPECT_EQ(store.path, image);

  EXPECT_TRUE(flush_history(store));
  EXPECT_FALSE(fs::exists(image));

  ASSERT_TRUE(record_visit(store, "https://a.vn/", "A", 1000).ok());
  EXPECT_TRUE(store.dirty);
  EXPECT_TRUE(flush_history(store));
  EXPECT_FALSE(store.dirty);
  EXPECT_TRUE(fs::exists(image));
}

TEST_F(HistoryStoreFiles, TheImageRoundTripsSealedWithTheKeyAndPlainWithout) {
  struct Case {
    const char* name;
    std::optional<vault::DataKey> key;
    std::string_view starts;
  };
  const Case cases[] = {
      {"with the key", test_key(), vault::seal_magic},
      {"without a key", std::nullopt, std::string_view("SQLite format 3\0", 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    use_data_key(c.key);
    {
      HistoryStore store = open_store(folder);
      ASSERT_TRUE(record_visit(store, "https://a.vn/", "Tin tức", 1000).ok());
      ASSERT_TRUE(record_visit(store, "https://b.vn/", "", 2000).ok());
      ASSERT_TRUE(flush_history(store));
    }
    EXPECT_TRUE(read_bytes(image).starts_with(c.starts));
    HistoryStore again = open_store(folder);
    EXPECT_THAT(all_rows(again),
                ElementsAre(HistoryRow{"https://a.vn/", "Tin tức", 1, 1000}, HistoryRow{"https://b.vn/", "", 1, 2000}));
    EXPECT_FALSE(again.dirty);
  }
}

TEST_F(HistoryStoreFiles, ALegacyDatabaseMigratesWithTheRowsOfItsLogOnce) {
  write_legacy_with_rows_in_wal();
  {
    HistoryStore store = open_store(folder);
    EXPECT_THAT(urls_of(all_rows(store)), ElementsAre("https://a.vn/", "https://b.vn/"));
    EXPECT_FALSE(store.dirty);
  }
  EXPECT_TRUE(read_bytes(image).starts_with(vault::seal_magic));
  EXPECT_FALSE(legacy_files_exist());
  EXPECT_EQ(migrated_lines(), 1u);

  HistoryStore again = open_store(folder);
  EXPECT_THAT(urls_of(all_rows(again)), ElementsAre("https://a.vn/", "https://b.vn/"));
  EXPECT_EQ(migrated_lines(), 1u);
}

TEST_F(HistoryStoreFiles, AFailedImageWriteKeepsTheLegacyFileUntilTheImageIsFoundAtTheNextStart) {
  write_legacy_with_rows_in_wal();
  block_image_writes();
  {
    HistoryStore store = open_store(folder);
    EXPECT_THAT(urls_of(all_rows(store)), ElementsAre("https://a.vn/", "https://b.vn/"));
    EXPECT_TRUE(store.dirty);
    EXPECT_TRUE(fs::exists(legacy));
    EXPECT_EQ(migrated_lines(), 0u);
    EXPECT_THAT(logs.messages(log::Level::Warn), ElementsAre(::testing::StartsWith("không lưu được lịch sử: ")));

    // Only the opening deletes the legacy file.
    unblock_image_writes();
    ASSERT_TRUE(record_visit(store, "https://c.vn/", "C", 3000).ok());
    EXPECT_TRUE(flush_history(store));
    EXPECT_TRUE(fs::exists(legacy));
  }
  HistoryStore next_start = open_store(folder);
  EXPECT_THAT(urls_of(all_rows(next_start)), ElementsAre("https://a.vn/", "https://b.vn/", "https://c.vn/"));
  EXPECT_FALSE(next_start.dirty);
  EXPECT_TRUE(fs::exists(legacy));
  EXPECT_EQ(migrated_lines(), 0u);
}

TEST_F(HistoryStoreFiles, AnImageThatOpensToNothingIsLikeAMissingOne) {
  write_legacy_with_rows_in_wal();
  ASSERT_TRUE(vault::write_sealed_file(image, "").ok());
  HistoryStore store = open_store(folder);
  EXPECT_THAT(urls_of(all_rows(store)), ElementsAre("https://a.vn/", "https://b.vn/"));
  EXPECT_FALSE(legacy_files_exist());
}

// The run goes on with a new history rather than none; the damaged file
// stays as it was, and the image written beside it is what later starts
// open.
TEST_F(HistoryStoreFiles, ALegacyFileThatIsNoDatabaseStaysAndTheRunStartsANewHistory) {
  const std::string damaged = "không phải cơ sở dữ liệu, chỉ là chữ thường cho đủ dài";
  orvel::testing::write_bytes(legacy, damaged);
  HistoryStore store = open_store(folder);
  EXPECT_THAT(all_rows(store), IsEmpty());
  EXPECT_THAT(logs.messages(log::Level::Warn), ElementsAre(HasSubstr("file is not a database")));
  EXPECT_EQ(read_bytes(legacy), damaged);
  EXPECT_FALSE(fs::exists(image));

  ASSERT_TRUE(record_visit(store, "https://a.vn/", "A", 1000).ok());
  ASSERT_TRUE(flush_history(store));
  HistoryStore later = open_store(folder);
  EXPECT_THAT(urls_of(all_rows(later)), ElementsAre("https://a.vn/"));
  EXPECT_EQ(read_bytes(legacy), damaged);
}

// A migrated history's address-bar copy is read from the migrated bytes on
// a thread of its own, as an image's is, not by the first keystroke.
TEST_F(HistoryStoreFiles, AMigratedHistoryReadsItsAddressBarCopyOnAThreadOfItsOwn) {
  write_legacy_with_rows_in_wal();
  HistoryStore store = open_store(folder);
  ASSERT_NE(store.suggest_index, nullptr);
  Result<std::vector<HistoryRow>> rows = history_suggestion_rows(store, "a.vn", 3000);
  ASSERT_TRUE(rows.ok());
  EXPECT_THAT(urls_of(*rows), ElementsAre("https://a.vn/"));
}

TEST_F(HistoryStoreFiles, AnImageSavedBeforeTheCaseFreeIndexGetsItWhenItOpens) {
  fs::create_directories(folder);
  ASSERT_TRUE(sqlite3_cli(image, {fmt::format("{}INSERT INTO urls VALUES ('https://a.vn/', 'A', 1, 5);", kTable)}));
  HistoryStore store = open_store(folder);
  EXPECT_THAT(urls_of(all_rows(store)), ElementsAre("https://a.vn/"));
  Result<CachedStatement> index =
      store.conn.prepare_cached("SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'urls_url_nocase'");
  ASSERT_TRUE(index.ok());
  EXPECT_EQ((*index)->step().value_or(false), true);
}

// A run with the key would write its new image over one it cannot open; a
// run without the key cannot write over a sealed image at all, and a run
// with the key may still open it. Bytes that are no database, sealed or
// not, are set aside by any run, which then keeps its visits.
TEST_F(HistoryStoreFiles, AnImageThatDoesNotOpenIsSetAsideUnlessOnlyTheKeyIsMissing) {
  struct Case {
    const char* name;
    std::optional<vault::DataKey> key;
    bool set_aside;
    bool flushed;
    std::string damaged;  // written instead of a sealed history; empty: none
  };
  const Case cases[] = {
      {"another key", test_key(0x77), true, true, ""},
      {"no key", std::nullopt, false, false, ""},
      {"damaged bytes, no key", std::nullopt, true, true, "SQLite format 3 và rác phía sau, không đọc được"},
      {"damaged bytes, the key", test_key(), true, true, "không phải cơ sở dữ liệu, chỉ là chữ cho đủ dài"},
      {"a sealed non-database, the key", test_key(), true, true, vault::seal_with(test_key(), "rác đã mã hoá")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    use_data_key(test_key());
    if (c.damaged.empty()) {
      HistoryStore first = open_store(folder);
      ASSERT_TRUE(record_visit(first, "https://a.vn/", "A", 1000).ok());
      ASSERT_TRUE(flush_history(first));
    } else {
      orvel::testing::write_bytes(image, c.damaged);
    }
    const std::string sealed = read_bytes(image);

    use_data_key(c.key);
    HistoryStore store = open_store(folder);
    EXPECT_THAT(all_rows(store), IsEmpty());
    const fs::path bad = folder / "history.bad";
    EXPECT_EQ(fs::exists(bad), c.set_aside);
    if (c.set_aside) {
      EXPECT_EQ(read_bytes(bad), sealed);
      EXPECT_THAT(logs.messages(log::Level::Warn), Contains(HasSubstr("history.bad")));
    }

    ASSERT_TRUE(record_visit(store, "https://b.vn/", "B", 2000).ok());
    EXPECT_EQ(flush_history(store), c.flushed);
    EXPECT_EQ(read_bytes(image) == sealed, !c.flushed);
  }
}

// The tick's flush: a history of many pages, copied a slice at a time (a
// budget of nothing is one step of pages per call), then written by the
// worker.
class PeriodicFlush : public HistoryStoreFiles {
 protected:
  HistoryStore store = open_store(folder);

  PeriodicFlush() {
    std::vector<HistoryRow> rows;
    for (int i = 0; i < 4000; ++i)
      rows.push_back({fmt::format("https://trang-{}.vn/bai/{}", i % 97, i), fmt::format("Bài số {}", i), 1, 1000 + i});
    EXPECT_TRUE(import_history_rows(store, rows).ok());
  }

  // One call of the tick; true while the flush is under way.
  bool slice(bool begin) { return step_history_flush(store, begin, std::chrono::microseconds(0)); }
  // The calls up to the end of the round, waiting for the worker.
  void finish_round() {
    while (slice(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::vector<std::string> image_urls() {
    HistoryStore reopened = open_store(folder);
    return urls_of(all_rows(reopened));
  }
};

TEST_F(PeriodicFlush, ChangesMadeWhileCopyingAreInTheImageAndLaterOnesWaitForTheNextRound) {
  ASSERT_TRUE(slice(true));
  ASSERT_NE(store.flushing, nullptr);
  EXPECT_TRUE(store.flushing->copying());
  ASSERT_TRUE(record_visit(store, "https://trong-luc-chep.vn/", "Trong lúc chép", 9000).ok());
  int slices = 1;
  while (store.flushing && store.flushing->copying()) {
    ASSERT_TRUE(slice(false));
    ++slices;
  }
  EXPECT_GT(slices, 2);
  // Copied whole: the store is clean while the worker writes.
  EXPECT_FALSE(store.dirty);
  ASSERT_TRUE(record_visit(store, "https://sau-khi-chep.vn/", "Sau khi chép", 9001).ok());
  finish_round();
  EXPECT_EQ(store.flushing, nullptr);
  EXPECT_TRUE(store.dirty);
  std::vector<std::string> urls = image_urls();
  EXPECT_EQ(urls.size(), 4001u);
  EXPECT_THAT(urls, Contains("https://trong-luc-chep.vn/"));
  EXPECT_THAT(urls, Not(Contains("https://sau-khi-chep.vn/")));

  // Between rounds nothing starts.
  EXPECT_FALSE(slice(false));
  EXPECT_TRUE(store.dirty);
  ASSERT_TRUE(slice(true));
  finish_round();
  EXPECT_FALSE(store.dirty);
  EXPECT_THAT(image_urls(), Contains("https://sau-khi-chep.vn/"));
  EXPECT_FALSE(slice(true));
}

TEST_F(PeriodicFlush, AFailedWriteIsLoggedAndLeavesTheStoreDirtyForTheNextRound) {
  ASSERT_TRUE(flush_history(store));
  const std::string before = read_bytes(image);
  ASSERT_TRUE(record_visit(store, "https://moi.vn/", "Mới", 9000).ok());
  block_image_writes();
  ASSERT_TRUE(slice(true));
  while (store.flushing->copying()) ASSERT_TRUE(slice(false));
  while (!store.flushing->written()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  unblock_image_writes();
  finish_round();
  EXPECT_TRUE(store.dirty);
  EXPECT_TRUE(read_bytes(image) == before) << "the image changed";
  EXPECT_THAT(logs.messages(log::Level::Warn), Contains(HasSubstr("không lưu được lịch sử: ")));

  ASSERT_TRUE(slice(true));
  finish_round();
  EXPECT_FALSE(store.dirty);
  EXPECT_THAT(image_urls(), Contains("https://moi.vn/"));
}

// Quitting, or a command that writes at once, does not wait for the
// round: a copy under way is dropped, a write under way is waited for, and
// the image then holds everything.
TEST_F(PeriodicFlush, AFlushAtOnceTakesOverARoundUnderWay) {
  for (const bool let_copy_finish : {false, true}) {
    SCOPED_TRACE(let_copy_finish);
    ASSERT_TRUE(record_visit(store, fmt::format("https://chen-{}.vn/", let_copy_finish), "", 9000).ok());
    ASSERT_TRUE(slice(true));
    while (let_copy_finish && store.flushing->copying()) ASSERT_TRUE(slice(false));
    ASSERT_TRUE(record_visit(store, fmt::format("https://cuoi-{}.vn/", let_copy_finish), "", 9001).ok());
    EXPECT_TRUE(flush_history(store));
    EXPECT_EQ(store.flushing, nullptr);
    EXPECT_FALSE(store.dirty);
    const std::vector<std::string> urls = image_urls();
    EXPECT_THAT(urls, Contains(fmt::format("https://chen-{}.vn/", let_copy_finish)));
    EXPECT_THAT(urls, Contains(fmt::format("https://cuoi-{}.vn/", let_copy_finish)));
  }
}

}  // namespace
}  // namespace orvel::history
