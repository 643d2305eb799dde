/*
 * Runs install_extension against real temporary folders and checks that four views of an install
 * agree: the returned record, the list in memory, the saved list file and the entries of
 * Extensions/. Packages are built under one temporary folder and installed into a store rooted in
 * another, so nothing is shared between tests. Later tests install over an earlier copy, matched
 * by id or by name, or make a step fail, and then compare with snapshots taken before the call.
 */
#include "core/extensions/extension_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/extensions/extension_ids.h"
#include "core/paths/stored_json.h"
#include "listed_fields.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel::extensions {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// The low 32 bits of the install time end up in the folder name of an extension without an id:
// kFirst gives cfe56800, and kLater, 360,000 more, would give cfeae640. A folder kept across
// installs can thus be told from a newly named one.
constexpr std::uint64_t kFirst = 1'700'000'000'000;
constexpr std::uint64_t kLater = 1'700'000'360'000;

// Extension folders to install from, and the profile they go into.
class Installing : public ::testing::Test {
 protected:
  TempDir sources;
  TempDir profile;
  // Declared after profile because its initializer reads profile.path(), and members are built in
  // declaration order.
  ExtensionStore store{profile.path(), {}};
  int made = 0;

  fs::path extensions() const { return profile / "Extensions"; }

  // A folder package; `key` (base64) gives it an id.
  ExtensionPackage package(const std::string& name, const std::string& version = "1.0", const std::string& key = "",
                           const std::string& file = "app.js") {
    // The counter gives each package a source folder of its own ("1", "2", ...), so two packages
    // of the same name never share files.
    const fs::path folder = sources / std::to_string(++made);
    // The values are spliced in without JSON escaping, so a name, version or key passed here must
    // not hold quotes or backslashes.
    std::string manifest = R"({"manifest_version": 3, "name": ")" + name + R"(", "version": ")" + version + '"';
    if (!key.empty()) manifest += R"(, "key": ")" + key + '"';
    write_bytes(folder / "manifest.json", manifest + "}");
    // The payload file holds the version text, so a test can tell which version's files are on
    // disk by reading it: "1.0" before an update, "2.0" after.
    write_bytes(folder / file, version);
    return ExtensionPackage{folder};
  }

  // A failed install is recorded as a test failure and gives an empty record, so value() is not
  // read from a failed result and the test runs on to its other checks.
  Extension install(const ExtensionPackage& p, std::uint64_t now) {
    Result<Extension> installed = install_extension(store, p, now);
    EXPECT_TRUE(installed.ok()) << installed.message();
    return installed.ok() ? installed.value() : Extension{};
  }

  // Parses the file anew each time, so comparing it with store.list proves that the change was
  // saved and not only made in memory.
  std::vector<Extension> on_disk() const {
    return paths::load_json<std::vector<Extension>>(profile / "extensions.json");
  }

  // The entries of Extensions/, by name.
  std::vector<std::string> folders() const {
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    // Hidden working folders are listed too, which is how leftovers show up. Extensions/ must
    // exist, or the iterator throws.
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(extensions())) out.push_back(entry.path().filename().string());
    std::ranges::sort(out);
    return out;
  }
};

TEST_F(Installing, AFolderIsNamedAfterItsIdOrItsNameAndTheInstallTime) {
  const Extension with_id = install(package("Có mã", "1.0", "AAAA"), kFirst);
  const Extension named = install(package("Tiện ích 2"), kFirst);

  EXPECT_TRUE(is_extension_id(with_id.id));
  EXPECT_EQ(with_id.dir, with_id.id);
  EXPECT_EQ(named.id, "");
  // In the slug, "ệ" turns into one "-", the space and "í" together into another, and the space
  // before "2" into a third, giving ti-n-ch-2. The suffix is kFirst's low 32 bits in hex.
  EXPECT_EQ(named.dir, "ti-n-ch-2-cfe56800");
  for (const Extension& e : {with_id, named}) {
    EXPECT_TRUE(e.enabled);
    EXPECT_EQ(e.installed_at, kFirst);
    EXPECT_EQ(read_bytes(extensions() / e.dir / "app.js"), "1.0");
  }
  EXPECT_EQ(on_disk(), store.list);
  // The expected order holds because extension ids use only the letters a to p, so the id folder
  // sorts before "ti-n-...".
  EXPECT_EQ(folders(), (std::vector<std::string>{with_id.dir, named.dir}));  // no working folder is left
}

TEST_F(Installing, AStorePackageIsFiledUnderThePackagesId) {
  const fs::path fixtures = fs::path(ORVEL_SOURCE_DIR) / "tests/fixtures/extensions";
  const std::string crx = read_bytes(fixtures / "test.crx");
  // The id file may end in newlines; they are stripped because the id is compared whole and also
  // used as a path component.
  std::string id = read_bytes(fixtures / "test.id");
  while (!id.empty() && id.back() == '\n') id.pop_back();

  const Extension installed = install(ExtensionPackage{PackageBytes(crx.begin(), crx.end())}, kFirst);

  EXPECT_EQ(installed.id, id);
  EXPECT_EQ(installed.dir, id);
  EXPECT_TRUE(fs::exists(extensions() / id / "popup.html"));
  EXPECT_EQ(folders(), std::vector<std::string>{id});
}

TEST_F(Installing, TheListIsSortedByLowerCasedNameAfterEveryInstall) {
  std::uint64_t now = kFirst;
  // The time moves on before each install. "Beta" and "beta" share the slug "beta", so only their
  // different times keep their folders apart, and both stay listed because their names differ in
  // case.
  for (const char* name : {"gamma", "Beta", "alpha", "Ánh", "beta"}) install(package(name), now += 1000);
  // "Beta" and "beta" tie once lower-cased, and the one installed earlier comes first. "Ánh"
  // starts with a byte above ASCII, so it sorts after "gamma".
  EXPECT_EQ(names(store.list), (std::vector<std::string>{"alpha", "Beta", "beta", "gamma", "Ánh"}));
  EXPECT_EQ(on_disk(), store.list);
}

TEST_F(Installing, ReinstallingAnIdOverADisabledCopyKeepsItOffAndReplacesItsFolder) {
  const Extension first = install(package("Chặn", "1.0", "AAAA", "old.js"), kFirst);
  // Listed under a folder of an older naming, switched off.
  ASSERT_EQ(store.list.size(), 1u);
  // The folder and its record are renamed together, then saved, so that the update starts from a
  // consistent profile whose folder name differs from the id.
  fs::rename(extensions() / first.dir, extensions() / "chan-00000001");
  store.list[0].dir = "chan-00000001";
  store.list[0].enabled = false;
  save_extensions(store);
  install(package("Khác"), kFirst + 1);

  // The same key gives the same id, so this counts as an update although the name has changed. The
  // switch is carried over from the old record, while the version, name and install time come from
  // the new install.
  const Extension again = install(package("Chặn mới", "2.0", "AAAA", "new.js"), kLater);

  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(again.dir, first.id);
  EXPECT_FALSE(again.enabled);
  EXPECT_EQ(again.installed_at, kLater);
  EXPECT_EQ(again.version, "2.0");
  ASSERT_EQ(store.list.size(), 2u);
  EXPECT_EQ(names(store.list), (std::vector<std::string>{"Chặn mới", "Khác"}));
  // The old copy is found through its recorded dir. If only the folder named after the id were
  // replaced, this one would stay behind.
  EXPECT_FALSE(fs::exists(extensions() / "chan-00000001"));
  EXPECT_TRUE(fs::exists(extensions() / first.id / "new.js"));
  // The folder is replaced whole, not merged: a file that only the old version had must be gone.
  EXPECT_FALSE(fs::exists(extensions() / first.id / "old.js"));
  EXPECT_EQ(on_disk(), store.list);
}

TEST_F(Installing, AFolderWithoutAnIdKeepsItsFolderAndIdAcrossInstalls) {
  install(package("Tự làm", "1.0", "", "old.js"), kFirst);
  store.list[0].id = "tu-lam";  // set by the page's id update, no extension id
  save_extensions(store);
  const std::string dir = store.list[0].dir;

  // This package brings no id, so it is matched by name, and the record's "tu-lam" does not
  // prevent that since it is no extension id. A folder named afresh would end in kLater's bits;
  // the old name is kept instead.
  const Extension again = install(package("Tự làm", "2.0", "", "new.js"), kLater);

  EXPECT_EQ(again.dir, dir);
  EXPECT_EQ(again.id, "tu-lam");
  EXPECT_EQ(again.installed_at, kLater);
  ASSERT_EQ(store.list.size(), 1u);
  EXPECT_EQ(store.list[0], again);
  EXPECT_EQ(read_bytes(extensions() / dir / "new.js"), "2.0");
  EXPECT_FALSE(fs::exists(extensions() / dir / "old.js"));
  EXPECT_EQ(folders(), std::vector<std::string>{dir});
}

TEST_F(Installing, NamesAloneDoNotMatchAnExtensionThatHasAnId) {
  const Extension with_id = install(package("Trùng tên", "1.0", "AAAA"), kFirst);
  // The listed record holds a real extension id, so an equal name is not enough to treat this
  // package as its update; it gets its own folder and record.
  const Extension plain = install(package("Trùng tên"), kLater);
  EXPECT_NE(plain.dir, with_id.dir);
  EXPECT_EQ(store.list.size(), 2u);
  EXPECT_TRUE(fs::exists(extensions() / with_id.dir / "manifest.json"));
}

// A failure at the last step leaves the old copy where it was: its files,
// the list file and the list in memory.
TEST_F(Installing, AFailedRenameKeepsTheOldVersionEverywhere) {
  install(package("Chặn", "1.0", "AAAA", "old.js"), kFirst);
  install(package("Khác"), kFirst + 1);
  const std::vector<Extension> before = store.list;
  const std::string list_before = read_bytes(profile / "extensions.json");
  // "Chặn" sorts before "Khác", so the first record is the one about to be updated.
  const std::string dir = before[0].dir;
  const std::vector<std::string> folders_before = folders();
  const std::error_code refusal = std::make_error_code(std::errc::permission_denied);

  struct Case {
    std::string name;
    // Looks only at the source of a move, so moving a folder back from some other name still goes
    // through to the file system.
    std::function<bool(const std::string& from)> refused;  // by the name of the folder moved
  };
  const Case cases[] = {
      {"putting the new folder in", [](const std::string& from) { return from.starts_with(".installing-"); }},
      {"moving the old one aside", [&](const std::string& from) { return from == dir; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shows that the intended move was really attempted; without it, an earlier and unrelated
    // failure would pass for the refused one.
    bool refused = false;
    const FolderRename rename = [&](const fs::path& from, const fs::path& to) {
      if (c.refused(from.filename().string())) {
        refused = true;
        return refusal;
      }
      // The error_code overload hands a real failure back to the installer, as the refusal is,
      // instead of throwing through it.
      std::error_code error;
      fs::rename(from, to, error);
      return error;
    };

    const Result<Extension> failed = install_extension(store, package("Chặn", "2.0", "AAAA", "new.js"), kLater, rename);

    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(refused);
    EXPECT_EQ(failed.message(), "không ghi được tiện ích vào thư mục dữ liệu: " + refusal.message());
    EXPECT_EQ(store.list, before);
    EXPECT_EQ(read_bytes(profile / "extensions.json"), list_before);
    EXPECT_EQ(read_bytes(extensions() / dir / "old.js"), "1.0");
    EXPECT_FALSE(fs::exists(extensions() / dir / "new.js"));
    EXPECT_EQ(folders(), folders_before);
  }
}

TEST_F(Installing, WorkingFoldersLeftByEarlierInstallsAreRemoved) {
  write_bytes(extensions() / ".installing-12" / "manifest.json", "{}");
  write_bytes(extensions() / ".replaced-34" / "manifest.json", "{}");
  // Only the working-folder prefixes mark a folder for removal; being absent from the list does
  // not.
  write_bytes(extensions() / "khong-liet-ke" / "manifest.json", "{}");  // not ours to remove

  const Extension installed = install(package("Mới"), kFirst);

  EXPECT_EQ(folders(), (std::vector<std::string>{"khong-liet-ke", installed.dir}));
}

// The reader's own error, and nothing left of what it had written.
TEST_F(Installing, APackageThatCannotBeReadChangesNothing) {
  install(package("Cũ"), kFirst);
  const std::vector<Extension> before = store.list;
  const std::string list_before = read_bytes(profile / "extensions.json");
  // The manifest parses but has no name, so this package fails later than the two-byte one, which
  // is not recognised as an archive at all.
  const fs::path nameless = sources / "nameless";
  write_bytes(nameless / "manifest.json", R"({"manifest_version": 3, "version": "1"})");
  write_bytes(nameless / "big.js", std::string(100'000, 'x'));

  struct Case {
    ExtensionPackage package;
    std::string error;
  };
  const Case cases[] = {
      {ExtensionPackage{PackageBytes{'n', 'o'}}, "không phải gói tiện ích (.crx hoặc .zip)"},
      {ExtensionPackage{nameless}, "manifest.json thiếu tên tiện ích"},
  };
  for (const Case& c : cases) {
    const Result<Extension> failed = install_extension(store, c.package, kLater);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.message(), c.error);
    EXPECT_EQ(store.list, before);
    EXPECT_EQ(read_bytes(profile / "extensions.json"), list_before);
    // folders() is sorted and dirs() follows the list, so comparing them directly works here
    // because a single extension is installed.
    EXPECT_EQ(folders(), dirs(before));
  }
}

TEST_F(Installing, AProfileFolderThatIsAFileFailsWithTheSystemsText) {
  // A plain file stands where the profile folder should be, so no Extensions folder can be created
  // below it. The system's text comes back without the prefix that a failed rename gets.
  write_bytes(profile / "blocked", "x");
  ExtensionStore blocked{profile / "blocked", {}};
  const Result<Extension> failed = install_extension(blocked, package("X"), kFirst);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.message(), std::make_error_code(std::errc::not_a_directory).message());
  EXPECT_TRUE(blocked.list.empty());
}

}  // namespace
}  // namespace orvel::extensions
