/*
 * Copies small folder trees with copy_extension_folder and compares the result, listed by tree(),
 * with what should be left. The file and byte counters belong to the caller and are added to, so
 * one pair can span several copies under a single limit. The tests cover what is skipped, what is
 * counted, and the exact point at which the limit stops a copy.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "core/extensions/unpack.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel::extensions {
namespace {

using namespace orvel::testing;
namespace fs = std::filesystem;

// Gives paths relative to top, folders ending in "/", so that an empty folder shows and differs
// from a file of that name. The set makes the listing order irrelevant.
std::set<std::string> tree(const fs::path& top) {
  std::set<std::string> out;
  for (const auto& item : fs::recursive_directory_iterator(top))
    out.insert(fs::relative(item.path(), top).generic_string() + (item.is_directory() ? "/" : ""));
  return out;
}

TEST(CopyExtensionFolder, CopiesFilesSkipsGitMetadataAndLinksAtEveryDepth) {
  TempDir temp;
  const fs::path source = temp / "source";
  write_bytes(source / "manifest.json", "{}");
  write_bytes(source / "js" / "a.js", "a");
  write_bytes(source / ".git" / "HEAD", "ref");
  write_bytes(source / "_metadata" / "x.json", "x");
  write_bytes(source / "js" / ".git" / "HEAD", "ref");
  // A plain file, to show that the name alone decides. Unlike extract_archive, which drops only a
  // top-level _metadata and keeps .git, the copy leaves out both names at each depth.
  write_bytes(source / "js" / "_metadata", "a file of that name");
  write_bytes(source / "js" / "git", "kept");
  fs::create_symlink(source / "js" / "a.js", source / "js" / "link.js");
  fs::create_directory_symlink(source / "js", source / "linked-folder");
  fs::create_directories(source / "empty");

  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  ASSERT_TRUE(copy_extension_folder(source, temp / "out" / "dest", files, bytes).ok());
  EXPECT_EQ(tree(temp / "out" / "dest"),
            (std::set<std::string>{"manifest.json", "js/", "js/a.js", "js/git", "empty/"}));
  EXPECT_EQ(read_bytes(temp / "out" / "dest" / "js" / "a.js"), "a");
  // manifest.json, js/a.js and js/git; folders and skipped items do not count.
  EXPECT_EQ(files, 3u);
  EXPECT_EQ(bytes, 2u + 1u + 4u);
}

TEST(CopyExtensionFolder, SkipsAFifoWithoutWaiting) {
  TempDir temp;
  const fs::path source = temp / "source";
  write_bytes(source / "manifest.json", "{}");
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // does here.
  ASSERT_EQ(::mkfifo((source / "pipe").c_str(), 0644), 0);
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  ASSERT_TRUE(copy_extension_folder(source, temp / "dest", files, bytes).ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(tree(temp / "dest"), (std::set<std::string>{"manifest.json"}));
  EXPECT_EQ(files, 1u);
}

TEST(CopyExtensionFolder, LimitsFilesAndBytesBeforeEachCopy) {
  TempDir temp;
  const fs::path source = temp / "source";
  fs::create_directories(source);
  // A sparse file: its size counts, its blocks cost nothing.
  write_bytes(source / "small", "s");
  {
    const int fd = ::open((source / "huge").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Exactly the limit on its own, so the one byte of "small" takes the total over it.
    ASSERT_EQ(::ftruncate(fd, 419'430'400), 0);
    ::close(fd);
  }
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  const Status status = copy_extension_folder(source, temp / "dest", files, bytes);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.message(), "thư mục tiện ích quá lớn");
  // The counter includes the file that broke the limit. Listing order does not matter: 1 +
  // 419,430,400 gives the same sum either way.
  EXPECT_EQ(bytes, 419'430'401u);
  // Copied before the one over the limit, when listed first.
  EXPECT_LE(tree(temp / "dest").size(), 1u);

  // Counters carried in from the caller count too.
  std::uint64_t many = 20'000;
  std::uint64_t some = 0;
  const fs::path one = temp / "one";
  write_bytes(one / "a", "a");
  const Status counted = copy_extension_folder(one, temp / "dest2", many, some);
  ASSERT_FALSE(counted);
  EXPECT_EQ(counted.message(), "thư mục tiện ích quá lớn");
  // One file of one byte brings both counters exactly to their limits, which is still accepted.
  std::uint64_t exact = 19'999;
  std::uint64_t none = 419'430'399;
  EXPECT_TRUE(copy_extension_folder(one, temp / "dest3", exact, none).ok());
  EXPECT_EQ(exact, 20'000u);
  EXPECT_EQ(none, 419'430'400u);
}

TEST(CopyExtensionFolder, AMissingSourceFails) {
  TempDir temp;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  // A source that does not exist is an error, not an empty copy.
  EXPECT_FALSE(copy_extension_folder(temp / "missing", temp / "dest", files, bytes));
}

}  // namespace
}  // namespace orvel::extensions
