/*
 * Checks how a free name in a folder is claimed by creating an empty file under it, so that
 * downloads running side by side do not share a path. Numbered names are tried when the given one
 * is taken, then one with a random tag. The ReservedFile that comes back owns what was created and
 * removes it at the end of its life unless keep() was called. The tests look at the folder
 * afterwards, both for the new file and for files that must be left as they were.
 */
#include "core/downloads/reserve_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <set>
#include <thread>

#include "core/downloads/file_names.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel::downloads {
namespace {

namespace fs = std::filesystem;

// The default text marks a file as the user's own; finding it again later shows that the file was
// not overwritten.
void touch(const fs::path& path, std::string_view bytes = "user data") {
  testing::write_bytes(path, bytes);
}

TEST(ReserveFile, TakesTheFirstFreeNameInTheFolder) {
  struct Case {
    const char* name;
    std::vector<std::string> present;
    std::string given, taken;
  };
  // A present name that ends in a slash is made as a folder. The lowest free number wins, so with
  // clip (2) there and clip (1) not, clip (1) is taken. The cut name has 196 letters and the 4
  // bytes of .txt, 200 in all.
  const Case cases[] = {
      {"free", {}, "clip.mp4", "clip.mp4"},
      {"two taken", {"clip.mp4", "clip (1).mp4"}, "clip.mp4", "clip (2).mp4"},
      {"a gap", {"clip.mp4", "clip (2).mp4"}, "clip.mp4", "clip (1).mp4"},
      {"double extension", {"archive.tar.gz"}, "archive.tar.gz", "archive.tar (1).gz"},
      {"a leading dot only", {".profile"}, ".profile", ".profile (1)"},
      {"no extension", {"README"}, "README", "README (1)"},
      {"a folder of that name", {"dir.d/"}, "dir.d", "dir (1).d"},
      {"an over-long name is cut", {}, std::string(300, 'x') + ".txt", std::string(196, 'x') + ".txt"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    for (const std::string& p : c.present) {
      if (p.ends_with('/'))
        fs::create_directory(dir / p.substr(0, p.size() - 1));
      else
        touch(dir / p);
    }
    Result<ReservedFile> reserved = unique_file_path(dir.path(), c.given);
    ASSERT_TRUE(reserved.ok()) << c.name << ": " << reserved.message();
    EXPECT_EQ(reserved->path(), dir / c.taken) << c.name;
    EXPECT_TRUE(fs::is_regular_file(reserved->path())) << c.name;
    EXPECT_EQ(fs::file_size(reserved->path()), 0u) << c.name;
    for (const std::string& p : c.present) {
      if (p.ends_with('/')) continue;
      EXPECT_EQ(testing::read_bytes(dir / p), "user data") << c.name;
    }
  }
}

TEST(ReserveFile, ALinkCountsAsTakenEvenWhenItPointsNowhere) {
  testing::TempDir dir;
  // fs::exists follows links, so it would call a.txt free here, as the target is missing. The link
  // itself must block the name.
  fs::create_symlink(dir / "elsewhere" / "target", dir / "a.txt");
  Result<ReservedFile> reserved = unique_file_path(dir.path(), "a.txt");
  ASSERT_TRUE(reserved.ok()) << reserved.message();
  EXPECT_EQ(reserved->path(), dir / "a (1).txt");
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

TEST(ReserveFile, AfterTheNumberedNamesARandomTagThenFailure) {
  testing::TempDir dir;
  touch(dir / "a.bin");
  // With a.bin this makes 1000 files and leaves no numbered name up to 999 free.
  for (int n = 1; n <= 999; ++n) touch(dir / fmt::format("a ({}).bin", n));
  Result<ReservedFile> reserved = reserve_file(dir.path(), "a.bin", kDownloadNumberedNames);
  ASSERT_TRUE(reserved.ok()) << reserved.message();
  const std::string name = reserved->path().filename().string();
  // Three characters for "a (", eight for the tag and five for ").bin" make 16.
  ASSERT_EQ(name.size(), 16u) << name;
  EXPECT_TRUE(name.starts_with("a (") && name.ends_with(").bin")) << name;
  EXPECT_EQ(name.substr(3, 8).find_first_not_of("0123456789abcdef"), std::string::npos) << name;
  std::size_t untouched = 0;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path() != reserved->path() && testing::read_bytes(entry.path()) == "user data") ++untouched;
  EXPECT_EQ(untouched, 1000u);

  // A folder that refuses new files fails at once with the reason.
  testing::TempDir locked;
  // Without the write right the folder can be entered and listed, but no file can be made in it.
  fs::permissions(locked.path(), fs::perms::owner_read | fs::perms::owner_exec);
  Result<ReservedFile> refused = reserve_file(locked.path(), "x.bin", kDownloadNumberedNames);
  // The rights come back before the checks, since a failed ASSERT leaves the test at once.
  fs::permissions(locked.path(), fs::perms::owner_all);
  // Root may write in spite of the folder's rights, so no refusal can be expected there.
  if (::geteuid() != 0) {
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("x.bin"), std::string::npos) << refused.message();
  }
}

TEST(ReserveFile, RefusesWhatIsNotOneFileName) {
  testing::TempDir dir;
  // The length 3 keeps the zero byte inside the last name; without it the view would be a plain
  // "a", which is a good name.
  const std::string_view names[] = {"", ".", "..", "../escape.txt", "a/b", std::string_view("a\0b", 3)};
  for (std::string_view name : names) EXPECT_FALSE(unique_file_path(dir.path(), name).ok()) << name;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(ReserveFile, RemovesOnlyWhatItMadeUnlessKept) {
  testing::TempDir dir;
  touch(dir / "song.mp3");
  {
    // The third argument asks for a .part file to be claimed along with the name.
    Result<ReservedFile> dropped = unique_file_path(dir.path(), "song.mp3", true);
    ASSERT_TRUE(dropped.ok()) << dropped.message();
    EXPECT_EQ(dropped->part(), dir / "song (1).mp3.part");
    EXPECT_TRUE(fs::exists(dropped->part()));
    // Moving hands both files to the new owner and must not remove them; they go when the block
    // ends.
    ReservedFile moved = std::move(dropped.value());
    EXPECT_TRUE(fs::exists(dir / "song (1).mp3"));
  }
  EXPECT_FALSE(fs::exists(dir / "song (1).mp3"));
  EXPECT_FALSE(fs::exists(dir / "song (1).mp3.part"));
  EXPECT_EQ(testing::read_bytes(dir / "song.mp3"), "user data");
  {
    Result<ReservedFile> kept = unique_file_path(dir.path(), "song.mp3");
    ASSERT_TRUE(kept.ok());
    testing::write_bytes(kept->path(), "saved");
    // Without this call the written file would be removed at the end of the block, like the one
    // above.
    kept->keep();
  }
  EXPECT_EQ(testing::read_bytes(dir / "song (1).mp3"), "saved");
}

TEST(ReserveFile, ANameWhosePartFileExistsIsPassedOver) {
  testing::TempDir dir;
  touch(dir / "clip.mp4.part");
  // A name without an extension gets two dots in its part file, so notes..part blocks notes just
  // as clip.mp4.part blocks clip.mp4.
  touch(dir / "notes..part");
  Result<ReservedFile> clip = unique_file_path(dir.path(), "clip.mp4", true);
  Result<ReservedFile> notes = unique_file_path(dir.path(), "notes", true);
  ASSERT_TRUE(clip.ok() && notes.ok());
  EXPECT_EQ(clip->path(), dir / "clip (1).mp4");
  EXPECT_EQ(notes->path(), dir / "notes (1)");
  EXPECT_EQ(notes->part(), dir / "notes (1)..part");
  EXPECT_FALSE(fs::exists(dir / "clip.mp4")) << "the name tried first is not left behind";
  EXPECT_EQ(testing::read_bytes(dir / "clip.mp4.part"), "user data");
}

TEST(ReserveFile, NewFilesFollowTheUmask) {
  testing::TempDir dir;
  // New files ask for 0666 and the mask takes bits away: 022 gives 0644, 077 gives 0600 and 0
  // leaves 0666.
  for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
    testing::ScopedUmask umask(mask);
    // Not kept, so the file is removed after each turn and m.bin is free for the next mask.
    Result<ReservedFile> reserved = unique_file_path(dir.path(), "m.bin");
    ASSERT_TRUE(reserved.ok());
    struct stat st {};
    ASSERT_EQ(::stat(reserved->path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
}

TEST(ReserveFile, ConcurrentSavesNeverShareAName) {
  testing::TempDir dir;
  constexpr int kSaves = 8;
  // Sized before the threads start, so each thread fills its own slot and the vector does not move
  // under them. An empty optional means that the thread did not run.
  std::vector<std::optional<Result<ReservedFile>>> results(kSaves);
  {
    // A jthread joins when it is destroyed, so all results are in place once this block ends. They
    // stay alive in the vector, so no name is given back while the others are being claimed.
    std::vector<std::jthread> threads;
    for (int i = 0; i < kSaves; ++i)
      threads.emplace_back([&, i] { results[i].emplace(unique_file_path(dir.path(), "same.zip", true)); });
  }
  std::set<fs::path> names;
  for (const auto& r : results) {
    ASSERT_TRUE(r && r->ok()) << (r ? r->message() : "not run");
    names.insert((*r)->path());
  }
  // A set drops duplicates, so eight entries mean eight different names.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kSaves));
}

}  // namespace
}  // namespace orvel::downloads
