/*
 * Checks how stored records are read and written, in plain or sealed form, and what happens to a
 * file that cannot be opened. Whether a sealed file can be read depends on the data key, which is
 * shared by the whole process, so each test that reads or writes a record sets or clears it first.
 * The central rule is that data on disk outlives trouble: a damaged file is renamed, a failed
 * write leaves the old content, and a sealed file is not overwritten while the key is absent.
 */
#include "core/paths/stored_file.h"

#include <gtest/gtest.h>

#include "core/vault/sealed.h"
#include "support/blocked_writes.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::paths {
namespace {

using testing::LogCapture;
using testing::read_bytes;
using testing::test_key;
using testing::use_data_key;
using testing::write_bytes;

TEST(StoredFileNames, ReplaceTheExtension) {
  // Just the last extension is replaced, so "session.crashed.json" keeps its middle part and does
  // not share a temporary or .bad name with "session.json".
  const std::pair<const char*, const char*> cases[] = {
      {"/d/settings.json", "/d/settings"},
      {"/d/session.crashed.json", "/d/session.crashed"},
      {"/d/Profiles/p1/bookmarks.json", "/d/Profiles/p1/bookmarks"},
  };
  for (const auto& [target, stem] : cases) {
    EXPECT_EQ(temporary_path(target).string(), std::string(stem) + ".tmp");
    EXPECT_EQ(set_aside_path(target).string(), std::string(stem) + ".bad");
  }
}

TEST(ReadStoredText, MissingFileGivesNothingSilently) {
  testing::TempDir temp;
  use_data_key(test_key());
  LogCapture logs;
  // A record that was never saved is an ordinary case, so there is neither a log entry nor a .bad
  // file, unlike for a damaged one.
  EXPECT_EQ(read_stored_text(temp / "settings.json"), std::nullopt);
  EXPECT_TRUE(logs.records().empty());
  EXPECT_FALSE(std::filesystem::exists(temp / "settings.bad"));
}

TEST(ReadStoredText, OpensPlainAndSealedFiles) {
  testing::TempDir temp;
  use_data_key(test_key());
  write_bytes(temp / "plain.json", "{\"a\": 1}");
  EXPECT_EQ(read_stored_text(temp / "plain.json"), "{\"a\": 1}");
  ASSERT_TRUE(write_stored_text(temp / "sealed.json", "{\"b\": 2}").ok());
  // The marker at the start of the raw bytes proves that the text was sealed; reading it back
  // through the same code would succeed for a plain file too.
  EXPECT_TRUE(read_bytes(temp / "sealed.json").starts_with("ORVENC1"));
  EXPECT_EQ(read_stored_text(temp / "sealed.json"), "{\"b\": 2}");
}

TEST(ReadStoredText, DamagedSealedFileIsSetAside) {
  testing::TempDir temp;
  // The marker has 7 bytes, so the file has 34 in all, and the reader reports it as cut short.
  const std::string short_sealed = "ORVENC1" + std::string(27, 'x');
  write_bytes(temp / "profiles.json", short_sealed);

  // Without a key the file is passed over silently and stays.
  use_data_key(std::nullopt);
  {
    LogCapture logs;
    // Without a key, damage cannot be told from a file that is merely locked, so renaming it here
    // could put good data aside.
    EXPECT_EQ(read_stored_text(temp / "profiles.json"), std::nullopt);
    EXPECT_TRUE(logs.messages(log::Level::Warn).empty());
    EXPECT_TRUE(std::filesystem::exists(temp / "profiles.json"));
  }

  use_data_key(test_key());
  LogCapture logs;
  // The same file is now judged with a key: the result is still nothing, but this time there is
  // one warning and the file moves to the .bad name with its bytes unchanged.
  EXPECT_EQ(read_stored_text(temp / "profiles.json"), std::nullopt);
  const std::string path = (temp / "profiles.json").string();
  EXPECT_EQ(logs.messages(log::Level::Warn),
            std::vector<std::string>{"không giải mã được " + path + ": tệp mã hoá bị cắt ngắn"});
  EXPECT_FALSE(std::filesystem::exists(temp / "profiles.json"));
  EXPECT_EQ(read_bytes(temp / "profiles.bad"), short_sealed);
}

TEST(ReadStoredText, AFolderInPlaceOfTheFileIsLogged) {
  testing::TempDir temp;
  use_data_key(test_key());
  // Something exists under the name but cannot be read as a file, so it must not pass as silently
  // as a missing one.
  std::filesystem::create_directories(temp / "stats.json");
  LogCapture logs;
  EXPECT_EQ(read_stored_text(temp / "stats.json"), std::nullopt);
  ASSERT_EQ(logs.messages(log::Level::Warn).size(), 1u);
  EXPECT_TRUE(logs.messages(log::Level::Warn)[0].starts_with("không giải mã được " + (temp / "stats.json").string()));
}

TEST(SetAside, ReplacesAnEarlierBadFile) {
  testing::TempDir temp;
  write_bytes(temp / "settings.bad", "first");
  write_bytes(temp / "settings.json", "second");
  LogCapture logs;
  // The reason is passed in by the caller and appears unchanged after the path in the warning. The
  // earlier .bad file is replaced, so the latest unreadable content is the one kept.
  set_aside_unreadable(temp / "settings.json", "expected value at line 1 column 1");
  EXPECT_EQ(logs.messages(log::Level::Warn),
            std::vector<std::string>{"không đọc được " + (temp / "settings.json").string() +
                                     ": expected value at line 1 column 1"});
  EXPECT_EQ(read_bytes(temp / "settings.bad"), "second");
  EXPECT_FALSE(std::filesystem::exists(temp / "settings.json"));
}

TEST(WriteStoredText, GoesThroughTheTmpName) {
  testing::TempDir temp;
  use_data_key(std::nullopt);
  const auto target = temp / "new/dir/settings.json";
  ASSERT_TRUE(write_stored_text(target, "{}").ok()) << "missing folders are created";
  EXPECT_EQ(read_bytes(target), "{}");

  {
    // Writes fail while this object lives. The inner block ends it before the checks and the next
    // write.
    testing::BlockedWrites blocked;
    EXPECT_FALSE(write_stored_text(target, "{\"x\": 1}").ok());
  }
  EXPECT_EQ(read_bytes(target), "{}") << "a failed write keeps the old content";
  // The one entry left in the folder is the target itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "new/dir"), {}), 1)
      << "a failed write leaves no temporary file";

  // The stale text has 42 bytes and the new one 8, so writing over it without truncating would
  // leave 34 old bytes at the end of the record.
  write_bytes(temp / "new/dir/settings.tmp", "stale and much longer than the new content");
  ASSERT_TRUE(write_stored_text(target, "{\"x\": 1}").ok());
  EXPECT_EQ(read_bytes(target), "{\"x\": 1}") << "a stale temporary file is truncated";
  EXPECT_FALSE(std::filesystem::exists(temp / "new/dir/settings.tmp"));
}

// A run without the key reads a sealed record as its default; saving that
// default must not destroy the sealed data.
TEST(WriteStoredText, NeverReplacesASealedFileWithoutKey) {
  testing::TempDir temp;
  const auto target = temp / "profiles.json";
  use_data_key(test_key());
  ASSERT_TRUE(write_stored_text(target, "{\"nextId\": 5}").ok());
  // Keeps the raw bytes, because comparing them shows that the file was not touched, which can be
  // checked while there is no key to open it.
  const std::string sealed = read_bytes(target);

  use_data_key(std::nullopt);
  EXPECT_EQ(read_stored_text(target), std::nullopt);
  LogCapture logs;
  // This is the default that a run without the key would save; letting it through would put nextId
  // 1 in place of the sealed 5.
  const Status saved = write_stored_text(target, "{\"nextId\": 1}");
  EXPECT_FALSE(saved.ok());
  const auto errors = logs.messages(log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(target.string()), std::string::npos) << errors[0];
  EXPECT_EQ(read_bytes(target), sealed);

  // Plain files and new files are still written without a key.
  ASSERT_TRUE(write_stored_text(temp / "stats.json", "{}").ok());
  // The first write creates the file and this one replaces it, so the refusal depends on the
  // sealed content and not on the file being there.
  ASSERT_TRUE(write_stored_text(temp / "stats.json", "{\"a\": 1}").ok());
  EXPECT_EQ(read_bytes(temp / "stats.json"), "{\"a\": 1}");

  use_data_key(test_key());
  EXPECT_EQ(read_stored_text(target), "{\"nextId\": 5}") << "the data comes back with the key";
}

// Calls the sealed writer directly, as the refusal has to hold there too and not just for callers
// of write_stored_text.
TEST(WriteSealedFile, NeverReplacesASealedFileWithoutKey) {
  testing::TempDir temp;
  const auto target = temp / "history.orvel";
  use_data_key(test_key());
  ASSERT_TRUE(vault::write_sealed_file(target, "image").ok());
  use_data_key(std::nullopt);
  // Makes sure that the key is really gone; otherwise the refusal below would not be tested under
  // the condition it is meant for.
  ASSERT_FALSE(vault::data_key().has_value());
  LogCapture logs;
  EXPECT_FALSE(vault::write_sealed_file(target, "empty image").ok());
  EXPECT_EQ(logs.messages(log::Level::Error).size(), 1u);
  use_data_key(test_key());
  // The first image must come back whole once the key is set again, which shows that the refused
  // write changed nothing.
  EXPECT_EQ(vault::read_sealed_file(target).value(), "image");
}

}  // namespace
}  // namespace orvel::paths
