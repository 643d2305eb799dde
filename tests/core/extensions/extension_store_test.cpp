/*
 * Checks how the list of installed extensions is loaded, saved and trimmed, using hand-written
 * list files beside small folders on disk. Loading filters the records by folder name and by
 * manifest without rewriting the file, removing takes out a record and its folder and then saves,
 * and a failed save is only logged. Several tests compare the file's bytes before and after, to
 * tell a change in memory from one on disk.
 */
#include "core/extensions/extension_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/extensions/extension_list.h"
#include "core/paths/stored_json.h"
#include "listed_fields.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::extensions {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// Every record shares this id, so these tests tell records apart by dir, which is also what
// remove_extension looks them up by.
const std::string kId = "abcdefghijklmnopabcdefghijklmnop";

Extension record(std::string dir, std::string name, bool enabled = true) {
  Extension e;
  e.id = kId;
  e.dir = std::move(dir);
  e.name = std::move(name);
  e.version = "1.0";
  e.manifest_version = 3;
  e.enabled = enabled;
  e.installed_at = 1'700'000'000'000;
  return e;
}

// A profile folder whose extension folders hold a manifest.
class ProfileExtensions : public ::testing::Test {
 protected:
  TempDir profile;
  fs::path list_file = profile / "extensions.json";

  // An empty object is enough: loading needs the manifest to exist, not to describe the extension.
  void add_folder(const std::string& dir) { write_bytes(profile / "Extensions" / dir / "manifest.json", "{}"); }
  // The fatal assertion leaves only this helper, not the calling test.
  void write_list(const std::vector<Extension>& list) { ASSERT_TRUE(paths::save_json(list_file, list).ok()); }
};

TEST_F(ProfileExtensions, LoadingKeepsTheFileOrderOfRecordsWhoseFolderHoldsAManifest) {
  add_folder("gamma");
  add_folder("alpha");
  // This folder exists without a manifest, so its record is dropped just like the one whose folder
  // is gone.
  fs::create_directories(profile / "Extensions" / "empty");
  write_list({record("gamma", "gamma"), record("gone", "gone"), record("empty", "empty"), record("alpha", "alpha")});
  LogCapture log;

  const ExtensionStore store = load_extension_store(profile.path());

  EXPECT_EQ(store.folder, profile.path());
  EXPECT_EQ(dirs(store.list), (std::vector<std::string>{"gamma", "alpha"}));  // not sorted: only installing sorts
  EXPECT_TRUE(log.messages(log::Level::Warn).empty());                        // a lost folder is no warning
  ASSERT_EQ(paths::load_json<std::vector<Extension>>(list_file).size(), 4u);  // nor is the file rewritten

  // Dropped records leave the file only at the next save, which writes the two that were kept over
  // the four.
  save_extensions(store);
  EXPECT_EQ(dirs(paths::load_json<std::vector<Extension>>(list_file)), dirs(store.list));
}

// A list edited outside the browser may name any folder; one that is not a
// plain name under Extensions/ is left out, with a warning, even when a
// manifest sits where it points.
TEST_F(ProfileExtensions, RecordsWhoseFolderIsNoPlainNameAreDroppedWithAWarning) {
  add_folder("kept");
  // The manifests here and below sit where the bad names lead: "../victim" to this one, ".." to
  // the profile's own, "" and "." to the one in Extensions/. The records must therefore fall to
  // the name check and not to a missing file.
  write_bytes(profile / "victim" / "manifest.json", "{}");
  add_folder(".installing-5");
  write_bytes(profile / "manifest.json", "{}");
  write_bytes(profile / "Extensions" / "manifest.json", "{}");
  // Needed for "sub/../../victim" to resolve on disk, since each component has to exist.
  fs::create_directories(profile / "Extensions" / "sub");
  // The last name is six bytes with a NUL inside. Passed on as a C string it would be cut to
  // "kept", a folder that exists, so the check has to look at the full length.
  const std::vector<std::string> bad = {
      "../victim", "", ".", "..", "sub/../../victim", "..\\victim", ".installing-5", std::string("kept\0x", 6)};
  std::vector<Extension> list{record("kept", "kept")};
  for (const std::string& dir : bad) list.push_back(record(dir, "bad"));
  write_list(list);
  LogCapture log;

  ExtensionStore store = load_extension_store(profile.path());

  EXPECT_EQ(dirs(store.list), std::vector<std::string>{"kept"});
  const std::vector<std::string> warnings = log.messages(log::Level::Warn);
  ASSERT_EQ(warnings.size(), bad.size());
  EXPECT_EQ(warnings[0], "bỏ qua tiện ích có tên thư mục không hợp lệ: ../victim");
  // The name is logged whole, with the NUL byte still in it.
  EXPECT_EQ(warnings.back(), "bỏ qua tiện ích có tên thư mục không hợp lệ: " + bad.back());
  for (const auto& r : log.records()) EXPECT_EQ(r.target, "orvel_browser::core::extensions");

  const std::string before = read_bytes(list_file);
  // The record was dropped at loading, so there is nothing to match: the folder it pointed to
  // stays and the list is not saved.
  EXPECT_FALSE(remove_extension(store, "../victim"));
  EXPECT_TRUE(fs::exists(profile / "victim" / "manifest.json"));
  EXPECT_EQ(read_bytes(list_file), before);
  // This function applies the name rule itself, so it answers false even though both manifests
  // exist.
  EXPECT_FALSE(extension_manifest_exists(profile.path(), "../victim"));
  EXPECT_FALSE(extension_manifest_exists(profile.path(), ".installing-5"));
}

TEST_F(ProfileExtensions, ARecordWithOnlyAnIdAndAFolderLoadsSwitchedOffWithEverythingElseEmpty) {
  add_folder("chi-ma");
  // The unknown key "later" is ignored, and missing fields take their defaults instead of failing
  // the load.
  write_bytes(list_file, R"([{"id": ")" + kId + R"(", "dir": "chi-ma", "later": [1, 2]}])");

  const ExtensionStore store = load_extension_store(profile.path());

  Extension expected;
  expected.id = kId;
  expected.dir = "chi-ma";
  ASSERT_EQ(store.list.size(), 1u);
  EXPECT_EQ(store.list[0], expected);
  EXPECT_FALSE(store.list[0].enabled);
  EXPECT_FALSE(store.list[0].popup || store.list[0].options || store.list[0].icon);
  EXPECT_EQ(store.list[0].installed_at, 0u);
}

TEST_F(ProfileExtensions, AnUnreadableListIsSetAsideAndStartsEmpty) {
  add_folder("a");
  // In turn: an object instead of an array, a repeated key, a number for a string, and a string
  // for a boolean. One bad record makes the whole list unreadable.
  for (const std::string text :
       {R"({"id": "x"})", R"([{"dir": "a", "dir": "a"}])", R"([{"dir": 5}])", R"([{"dir": "a", "enabled": "true"}])"}) {
    SCOPED_TRACE(text);
    // Written again each round because loading moves the file away. The check on extensions.bad
    // also shows that a later bad list replaces the one set aside earlier.
    write_bytes(list_file, text);
    LogCapture log;
    EXPECT_TRUE(load_extension_store(profile.path()).list.empty());
    EXPECT_FALSE(fs::exists(list_file));
    EXPECT_EQ(read_bytes(profile / "extensions.bad"), text);
  }
}

TEST_F(ProfileExtensions, RemovingTakesTheRecordAndItsFolderAndSaves) {
  for (const char* dir : {"a", "b", "c"}) add_folder(dir);
  // A nested file makes sure that the folder is removed with everything below it.
  write_bytes(profile / "Extensions" / "b" / "js" / "bg.js", "x");
  write_list({record("a", "a"), record("b", "b", false), record("c", "c")});
  ExtensionStore store = load_extension_store(profile.path());

  const std::optional<Extension> removed = remove_extension(store, "b");

  ASSERT_TRUE(removed);
  // The caller gets the full record back, including that it was switched off.
  EXPECT_EQ(*removed, record("b", "b", false));
  EXPECT_FALSE(fs::exists(profile / "Extensions" / "b"));
  EXPECT_TRUE(fs::exists(profile / "Extensions" / "a" / "manifest.json"));
  EXPECT_EQ(dirs(store.list), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(paths::load_json<std::vector<Extension>>(list_file), store.list);
}

TEST_F(ProfileExtensions, RemovingAnUnknownFolderChangesAndWritesNothing) {
  add_folder("a");
  write_list({record("a", "a")});
  // The time is compared as well as the bytes, because a save of the same list could leave the
  // bytes equal.
  const fs::file_time_type written = fs::last_write_time(list_file);
  const std::string before = read_bytes(list_file);
  ExtensionStore store = load_extension_store(profile.path());
  // The lookup is exact: neither a different case nor a trailing space matches "a".
  for (const char* dir : {"b", "A", "a ", ""}) EXPECT_FALSE(remove_extension(store, dir)) << dir;
  EXPECT_EQ(dirs(store.list), std::vector<std::string>{"a"});
  EXPECT_EQ(read_bytes(list_file), before);
  EXPECT_EQ(fs::last_write_time(list_file), written);

  TempDir bare;  // no list file at all: none is made
  ExtensionStore none = load_extension_store(bare.path());
  EXPECT_FALSE(remove_extension(none, "a"));
  EXPECT_TRUE(fs::is_empty(bare.path()));
}

TEST_F(ProfileExtensions, AFailedSaveIsLoggedAndMemoryKeepsTheChange) {
  // With a plain file as the profile folder, the save cannot succeed. The store is built directly,
  // because loading would drop records that have no folder.
  write_bytes(profile / "not-a-folder", "x");
  ExtensionStore store{profile / "not-a-folder", {record("a", "a"), record("b", "b")}};
  LogCapture log;

  // The removal still counts as done: the record is returned and stays out of memory although the
  // file could not be written.
  EXPECT_TRUE(remove_extension(store, "a"));

  EXPECT_EQ(dirs(store.list), std::vector<std::string>{"b"});
  std::vector<std::string> errors;
  for (const auto& r : log.records())
    if (r.level == log::Level::Error && r.target == "orvel_browser::core::extensions") errors.push_back(r.message);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("lưu danh sách tiện ích thất bại: ")) << errors[0];
  // Some reason must follow the prefix; its wording is left open because it depends on the system.
  EXPECT_GT(errors[0].size(), std::string("lưu danh sách tiện ích thất bại: ").size());
}

}  // namespace
}  // namespace orvel::extensions
