/*
 * Runs the storing, reading, scanning and deleting of thumbnail files against a real temporary
 * folder. Each test gets a fresh fixture that installs a test data key for its lifetime and holds
 * one fixed instant as the current time. Most tests put files there with store_thumbnail_file or
 * as raw bytes, set their modification times relative to that instant, and then look both at what
 * a read returns and at what is left on disk. The file name, derived from key, profile and
 * address, links a store to its later read.
 */
#include "core/thumbs/thumbnail_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/thumbs/thumbnail_names.h"
#include "core/vault/sealed.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel::thumbs {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using orvel::testing::read_bytes;
using orvel::testing::test_key;
using orvel::testing::write_bytes;
using ::testing::UnorderedElementsAreArray;

constexpr std::string_view kUrl = "https://a.example/";

// The constructor body runs after the members are initialized, so the key is ready when it is
// installed. The destructor takes it away again, because the installed key outlives the fixture
// object and would otherwise leak into the next test.
class ThumbnailFiles : public ::testing::Test {
 protected:
  ThumbnailFiles() { orvel::testing::use_data_key(key); }
  ~ThumbnailFiles() override { orvel::testing::use_data_key(std::nullopt); }

  // This is the name under the fixture's key. A file stored without a key lies elsewhere and must
  // be looked up with nullptr.
  fs::path path_of(std::string_view profile, std::string_view url) const {
    return thumbnail_path(folder, profile, url, &key);
  }
  // The fixed time makes expiry repeatable: a file's age is its distance from now, not from the
  // moment of the call.
  std::optional<std::string> read(std::string_view profile, std::string_view url) const {
    return read_thumbnail(folder, profile, url, &key, now);
  }
  // The names of the folder's entries.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
    return out;
  }

  vault::DataKey key = test_key();
  orvel::testing::TempDir dir;
  // Built from dir, so it must stay declared after it; members are initialized in order of
  // declaration.
  fs::path folder = dir / "data" / "Thumbnails";
  // Sampled once, before a test stores anything. A freshly stored file can therefore be slightly
  // newer than now, and a read has to accept that.
  fs::file_time_type now = fs::file_time_type::clock::now();
};

TEST_F(ThumbnailFiles, AWebPagesPictureIsStoredSealedAndReadBack) {
  ASSERT_TRUE(store_thumbnail_file(folder, "default", kUrl, "\x89PNG picture", &key).ok());
  // The raw bytes are read past the thumbnail code: the header must be there and the picture's
  // text must not, while read() gives the plain picture back.
  const std::string stored = read_bytes(path_of("default", kUrl));
  EXPECT_TRUE(stored.starts_with("ORVENC1"));
  EXPECT_EQ(stored.find("PNG picture"), std::string::npos);
  EXPECT_EQ(read("default", kUrl), "\x89PNG picture");
  EXPECT_FALSE(read("default", "https://b.example/"));
  EXPECT_FALSE(read("p2", kUrl));
}

// The limit applies to the picture before sealing, and one byte more is refused. The largest
// picture must also read back, so its sealed form has to fit within the separate limit on file
// size.
TEST_F(ThumbnailFiles, OnlyWebPagesWithAPictureOfAllowedSizeAreWritten) {
  struct Case {
    std::string name, url;
    size_t size;
    bool written;
  };
  const Case cases[] = {
      {"http page", "http://a.example/", 10, true},
      {"largest picture", "https://big.example/", kMaxThumbnailBytes, true},
      {"one byte too large", "https://bigger.example/", kMaxThumbnailBytes + 1, false},
      {"empty picture", "https://empty.example/", 0, false},
      {"file page", "file:///tmp/a.html", 10, false},
      {"internal page", "orvel://localhost/newtab", 10, false},
  };
  for (const Case& c : cases) {
    const Status stored = store_thumbnail_file(folder, "default", c.url, std::string(c.size, 'x'), &key);
    EXPECT_EQ(stored.ok(), c.written) << c.name;
    // A refusal must leave no file behind, not just return an error.
    EXPECT_EQ(fs::exists(path_of("default", c.url)), c.written) << c.name;
    if (c.written) {
      EXPECT_EQ(read("default", c.url), std::string(c.size, 'x')) << c.name;
    }
  }
}

TEST_F(ThumbnailFiles, EachProfileHasItsOwnFilesAndDeletingOneLeavesTheOther) {
  ASSERT_TRUE(store_thumbnail_file(folder, "default", kUrl, "one", &key).ok());
  ASSERT_TRUE(store_thumbnail_file(folder, "p2", kUrl, "two", &key).ok());
  ASSERT_TRUE(store_thumbnail_file(folder, "p2", "https://b.example/", "three", &key).ok());
  const std::vector<std::string> before = names();
  ASSERT_EQ(before.size(), 3u);
  // Names begin with the profile key and a dash, so a profile's files can be told by name alone,
  // without knowing any address.
  EXPECT_EQ(std::count_if(before.begin(), before.end(),
                          [](const std::string& n) { return n.starts_with(thumbnail_profile_key("p2") + "-"); }),
            2);

  delete_profile_thumbnails(folder, "p2");

  // Comparing the whole listing shows both that the two files of p2 are gone and that nothing else
  // was touched.
  EXPECT_EQ(names(), std::vector<std::string>{path_of("default", kUrl).filename().string()});
  EXPECT_EQ(read("default", kUrl), "one");
  EXPECT_FALSE(read("p2", kUrl));
  // A folder that is not there is no failure.
  delete_profile_thumbnails(dir / "missing", "p2");
}

TEST_F(ThumbnailFiles, WithoutTheDataKeyAPictureGetsAnotherNameAndIsNotSealed) {
  // The installed key goes first, so that neither the global key nor the argument offers one.
  orvel::testing::use_data_key(std::nullopt);
  ASSERT_TRUE(store_thumbnail_file(folder, "default", kUrl, "plain", nullptr).ok());
  const fs::path unkeyed = thumbnail_path(folder, "default", kUrl, nullptr);
  EXPECT_NE(unkeyed, path_of("default", kUrl));
  EXPECT_EQ(read_bytes(unkeyed), "plain");
  EXPECT_EQ(read_thumbnail(folder, "default", kUrl, nullptr, now), "plain");
  // A read with the key looks under the keyed name, so it never reaches the plain file.
  EXPECT_FALSE(read("default", kUrl));
}

TEST_F(ThumbnailFiles, AWriteKeepsTheNewest150FilesCountingLeftOverTemporaries) {
  // 150 files already, each older than the one before; the second newest is
  // a left-over temporary, so only counting it brings the folder over 150.
  fs::create_directories(folder);
  // File i is one hour and i minutes old. With the new picture there are 151 counted files, so
  // exactly one has to go: old-149.jpg, at 3 hours 29 minutes the oldest.
  std::vector<std::string> expected;
  for (int i = 0; i < 150; ++i) {
    const std::string name = i == 1 ? "left-over.jpg.tmp" : "old-" + std::to_string(i) + ".jpg";
    write_bytes(folder / name, "x");
    fs::last_write_time(folder / name, now - std::chrono::hours(1) - std::chrono::minutes(i));
    if (i < 149) expected.push_back(name);
  }
  // Files of other names are neither counted nor deleted.
  for (const std::string name : {"notes.txt", ".jpg", "a.JPG"}) {
    write_bytes(folder / name, "x");
    // A day is older than any of the numbered files, so if these names were counted they would be
    // the first to be deleted.
    fs::last_write_time(folder / name, now - 24h);
    expected.push_back(name);
  }
  ASSERT_TRUE(store_thumbnail_file(folder, "default", kUrl, "new", &key).ok());
  expected.push_back(path_of("default", kUrl).filename().string());

  EXPECT_THAT(names(), UnorderedElementsAreArray(expected));
  EXPECT_FALSE(fs::exists(folder / "old-149.jpg"));
}

TEST_F(ThumbnailFiles, ScanListsJpgAndTmpFilesWithTheirTimes) {
  // A missing folder gives no list at all, which a caller can tell from an empty list.
  EXPECT_FALSE(scan_thumbnail_files(dir / "missing"));
  fs::create_directories(folder);
  struct Case {
    std::string name;
    bool listed;
  };
  // Only the last suffix counts, it is compared with its case, and something must stand before it.
  // So c.jpg.tmp is listed, while .jpg and f.jpg.bak are not.
  const Case cases[] = {
      {"a.jpg", true},  {"b.tmp", true},   {"c.jpg.tmp", true},  {".jpg", false}, {".tmp", false},
      {"d.JPG", false}, {"e.jpeg", false}, {"f.jpg.bak", false}, {"g", false},    {"h.png", false},
  };
  std::vector<std::string> listed;
  for (const Case& c : cases) {
    write_bytes(folder / c.name, "x");
    fs::last_write_time(folder / c.name, now - 5min);
    if (c.listed) listed.push_back(c.name);
  }
  const auto files = scan_thumbnail_files(folder);
  ASSERT_TRUE(files);
  std::vector<std::string> names;
  for (const ThumbnailFile& file : *files) {
    names.push_back(file.path.filename().string());
    EXPECT_EQ(file.path.parent_path(), folder);
    EXPECT_EQ(file.modified, now - 5min) << file.path;
  }
  EXPECT_THAT(names, UnorderedElementsAreArray(listed));
}

// The limit is inclusive: 30 days are 2,592,000 seconds, and a file of just that age is still
// read. One second more and the read returns nothing and removes the file.
TEST_F(ThumbnailFiles, AFileOlderThan30DaysIsDeletedWhenRead) {
  struct Case {
    std::string name;
    fs::file_time_type::duration age;
    bool fresh;
  };
  const Case cases[] = {
      {"a minute", 1min, true},     {"exactly 30 days", 2'592'000s, true}, {"30 days and a second", 2'592'001s, false},
      {"31 days", 31 * 24h, false}, {"in the future", -24h, true},
  };
  for (const Case& c : cases) {
    // Stored anew for each case, since a stale case deletes the file. The time is set after the
    // store, which would otherwise leave the file with the current time.
    ASSERT_TRUE(store_thumbnail_file(folder, "default", kUrl, "pic", &key).ok());
    fs::last_write_time(path_of("default", kUrl), now - c.age);
    EXPECT_EQ(read("default", kUrl).has_value(), c.fresh) << c.name;
    EXPECT_EQ(fs::exists(path_of("default", kUrl)), c.fresh) << c.name;
  }
}

// Unlike a stale file, one that is empty, too large or cannot be opened is left in place.
TEST_F(ThumbnailFiles, AFileThatCannotBeAPictureReadsAsNoneAndStays) {
  struct Case {
    std::string name, content;
    bool read;
  };
  std::string corrupt = vault::seal_with(key, "pic");
  // One flipped bit in the last byte is enough to make the sealed content fail to open.
  corrupt.back() = static_cast<char>(corrupt.back() ^ 1);
  // The two size cases hold plain bytes without the seal header, and such content is returned as
  // it is. They therefore test the limit on file size alone: the limit itself is read, one byte
  // over is not.
  const Case cases[] = {
      {"empty", "", false},
      {"largest container", std::string(kMaxThumbnailFileBytes, 'x'), true},
      {"one byte over", std::string(kMaxThumbnailFileBytes + 1, 'x'), false},
      {"altered", corrupt, false},
      {"another key", vault::seal_with(test_key(0x77), "pic"), false},
  };
  for (const Case& c : cases) {
    write_bytes(path_of("default", kUrl), c.content);
    EXPECT_EQ(read("default", kUrl).has_value(), c.read) << c.name;
    EXPECT_TRUE(fs::exists(path_of("default", kUrl))) << c.name;
  }
  // The rule on storable addresses holds for reading too, not just for storing.
  EXPECT_FALSE(read_thumbnail(folder, "default", "file:///a", &key, now));
}

}  // namespace
}  // namespace orvel::thumbs
