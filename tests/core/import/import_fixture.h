#pragma once

// What the import tests share: a private temporary folder for the copies
// (so no leftover can hide among other programs' files), databases made
// with SQLite on the other browsers' table layouts, the fixtures the real
// programs made, and a record of a source folder to show it untouched.

#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/bookmarks/bookmarks.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel::imports::testing {

namespace fs = std::filesystem;

// Chromium's `urls` table and Firefox's `moz_places` and `moz_bookmarks`,
// with the columns the readers touch and those around them.
inline constexpr std::string_view kChromiumHistoryLayout =
    "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR,"
    " visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL,"
    " last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL);";
inline constexpr std::string_view kFirefoxLayout =
    "CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR,"
    " visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL,"
    " frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER, guid TEXT);"
    "CREATE TABLE moz_bookmarks(id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER,"
    " position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT, dateAdded INTEGER,"
    " lastModified INTEGER, guid TEXT);"
    "INSERT INTO moz_bookmarks(id, type, parent, position, title, guid) VALUES"
    " (1, 2, 0, 0, '', 'root________'), (2, 2, 1, 0, 'menu', 'menu________'),"
    " (3, 2, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, 1, 2, 'tags', 'tags________'),"
    " (5, 2, 1, 3, 'unfiled', 'unfiled_____'), (6, 2, 1, 4, 'mobile', 'mobile______');";

// Runs `sql` on the database at `path`, made when missing.
inline void run_sql(const fs::path& path, std::string_view sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int code = sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(code, SQLITE_OK) << message;
}

// Unpacks a fixture archive the real programs made into `into`.
inline void unpack_fixture(std::string_view archive, const fs::path& into) {
  const std::string command =
      fmt::format("tar -xJf '{}/tests/fixtures/import/{}' -C '{}'", ORVEL_SOURCE_DIR, archive, into.string());
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Every file below a folder with its bytes and modification time.
inline std::map<fs::path, std::pair<std::string, int64_t>> folder_record(const fs::path& folder) {
  std::map<fs::path, std::pair<std::string, int64_t>> record;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0) continue;
    const int64_t mtime = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    record[entry.path()] = {S_ISREG(info.st_mode) ? orvel::testing::read_bytes(entry.path()) : std::string(), mtime};
  }
  return record;
}

// Titles and addresses of a tree, with "/" after a folder's title and its
// children in brackets: "A/[b=http://b]".
inline std::string bookmark_shape(const std::vector<bookmarks::Bookmark>& nodes) {
  std::string out;
  for (const bookmarks::Bookmark& node : nodes) {
    if (!out.empty()) out += ", ";
    out += node.url ? fmt::format("{}={}", node.title, *node.url)
                    : fmt::format("{}/[{}]", node.title, bookmark_shape(node.children));
  }
  return out;
}

// A home folder of the test's own, where the scan finds one Chromium
// profile (made empty) and no XDG configuration folder is set.
struct ChromiumHome {
  orvel::testing::TempDir home;
  orvel::testing::ScopedEnv set_home{"HOME", home.path().string()};
  orvel::testing::ScopedEnv no_config{"XDG_CONFIG_HOME", std::nullopt};
  fs::path profile = home / ".config/chromium/Default";

  ChromiumHome() { fs::create_directories(profile); }
};

// A test with its own TMPDIR, checked empty after each test.
class ImportTest : public ::testing::Test {
 protected:
  orvel::testing::TempDir root;
  fs::path tmp = root / "tmp";
  fs::path source = root / "source";
  orvel::testing::ScopedEnv tmpdir{"TMPDIR", (root / "tmp").string()};

  ImportTest() {
    fs::create_directories(tmp);
    fs::create_directories(source);
  }
  ~ImportTest() override {
    for (const auto& entry : fs::directory_iterator(tmp))
      ADD_FAILURE() << "left in the temporary folder: " << entry.path();
  }
};

}  // namespace orvel::imports::testing
