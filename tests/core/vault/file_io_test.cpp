/*
 * Checks the permission bits and content that the two ways of writing a file leave behind, for new
 * names and for names already taken by files of mode 0644. Every case gets its own temporary
 * directory, prepares the files it lists, runs one writer and then looks at the result on disk.
 */
#include "core/vault/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel::vault {
namespace {

using testing::TempDir;

mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  // 07777 differs from the modes expected below, so a failed stat shows up as a mismatch.
  if (::stat(path.c_str(), &info) != 0) return 07777;
  return info.st_mode & 07777;
}

// Written files are owner-only whatever the umask, and whatever mode a file
// already at the name had.
TEST(FileModes, WrittenFilesAreOwnerOnly) {
  const testing::ScopedUmask keep_every_bit(0);
  struct Case {
    const char* name;
    std::vector<const char*> existing;  // made 0644 beforehand
    std::function<Status(const TempDir&)> write;
  };
  auto through = [](const TempDir& d) { return write_through(d / "a/b.json", d / "a/b.tmp", "{}"); };
  auto in_place = [](const TempDir& d) { return write_in_place(d / "a/b.json", "{}"); };
  const Case cases[] = {
      {"through, new file", {}, through},
      {"through, over a readable file and a left-over temporary file", {"a/b.json", "a/b.tmp"}, through},
      {"in place, new file", {}, in_place},
      {"in place, over a readable file", {"a/b.json"}, in_place},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const char* name : c.existing) {
      testing::write_bytes(dir / name, "old");
      ASSERT_EQ(::chmod((dir / name).c_str(), 0644), 0);
    }
    ASSERT_TRUE(c.write(dir).ok()) << c.name;
    EXPECT_EQ(testing::read_bytes(dir / "a/b.json"), "{}") << c.name;
    EXPECT_EQ(mode_of(dir / "a/b.json"), 0600u) << c.name;
    // Where files were made beforehand, folder "a" already existed, so its mode would say nothing
    // about the writer.
    if (c.existing.empty()) {
      EXPECT_EQ(mode_of(dir / "a"), 0700u) << c.name;
    }
  }
}

}  // namespace
}  // namespace orvel::vault
