// A real extension of some size, as the system's package installs it.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/extensions/extension_store.h"
#include "core/extensions/unpack.h"
#include "package_bytes.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"

namespace orvel::extensions {
namespace {

using namespace orvel::testing;
namespace fs = std::filesystem;

// Both tests look for manifest.json in this folder first and skip without it, so a machine lacking
// the package reports a skip, not a failure. The version, the description and the file count
// expected below belong to one installed release and must change together with it.
const fs::path kBlocker = "/usr/share/chromium/extensions/ublock-origin";

// is_regular_file follows links, so a link to a file would count without the second test. The
// iterator does not enter linked folders by default either.
std::size_t regular_files(const fs::path& top) {
  std::size_t count = 0;
  for (const auto& item : fs::recursive_directory_iterator(top))
    if (item.is_regular_file() && !item.is_symlink()) ++count;
  return count;
}

// ASSERT_TRUE leaves only this helper, so the calling test runs on after a failed record. It also
// guards the lines below, which read through the record.
void expect_blocker(const Result<Extension>& record, const fs::path& destination) {
  ASSERT_TRUE(record) << record.message();
  EXPECT_EQ(record->name, "uBlock Origin");
  EXPECT_EQ(record->version, "1.67.0");
  EXPECT_EQ(record->description, "Cuối cùng, đã có một công cụ chặn quảng cáo hiệu quả, tiêu tốn ít CPU và bộ nhớ.");
  EXPECT_EQ(record->manifest_version, 2u);
  EXPECT_EQ(record->popup, "popup-fenix.html");
  EXPECT_EQ(record->options, "dashboard.html");
  EXPECT_EQ(record->icon, "img/icon_128.png");
  // Neither a folder nor a plain zip brings a package key, so no id comes out and the manifest
  // stays byte for byte the same.
  EXPECT_EQ(record->id, "");
  EXPECT_FALSE(record->from_store);
  EXPECT_EQ(regular_files(destination), 640u);
  EXPECT_EQ(read_bytes(destination / "manifest.json"), read_bytes(kBlocker / "manifest.json"));
}

TEST(RealExtension, FolderAndZipGiveTheSameRecord) {
  if (!fs::exists(kBlocker / "manifest.json")) GTEST_SKIP() << "webext-ublock-origin-chromium is not installed";
  TempDir temp;
  expect_blocker(unpack_extension(ExtensionPackage{kBlocker}, temp / "folder"), temp / "folder");

  zip_folder(kBlocker, temp / "blocker.zip");
  expect_blocker(unpack_extension(ExtensionPackage{to_package(read_bytes(temp / "blocker.zip"))}, temp / "zip"),
                 temp / "zip");
}

// Without an id the folder is named after the display name and the time;
// both installs land in it, the second replacing the first.
TEST(RealExtension, InstallsIntoAFolderNamedAfterItsName) {
  if (!fs::exists(kBlocker / "manifest.json")) GTEST_SKIP() << "webext-ublock-origin-chromium is not installed";
  TempDir temp;
  ExtensionStore store = load_extension_store(temp / "profile");
  // The time becomes the hexadecimal tail of the folder's name: 0x1234abcd gives "-1234abcd".
  const Result<Extension> folder = install_extension(store, ExtensionPackage{kBlocker}, 0x1234'abcd);
  ASSERT_TRUE(folder) << folder.message();
  EXPECT_EQ(folder->dir, "ublock-origin-1234abcd");

  zip_folder(kBlocker, temp / "blocker.zip");
  const Result<Extension> zip =
      install_extension(store, ExtensionPackage{to_package(read_bytes(temp / "blocker.zip"))}, 0x1234'abce);
  ASSERT_TRUE(zip) << zip.message();
  // The second install passes a time one higher, yet keeps the first folder. Only installed_at
  // moves on to 0x1234abce.
  EXPECT_EQ(zip->dir, "ublock-origin-1234abcd");
  ASSERT_EQ(store.list.size(), 1u);
  EXPECT_EQ(store.list[0].installed_at, 0x1234'abceu);
  // The count covers the whole Extensions folder, so a copy left behind by the first install would
  // push it past 640.
  EXPECT_EQ(regular_files(temp / "profile" / "Extensions"), 640u);
}

}  // namespace
}  // namespace orvel::extensions
