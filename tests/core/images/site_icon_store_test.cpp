/*
 * Checks how site icons are kept on disk: sealed with the data key, under a keyed file name, in
 * folders open to the owner alone. It also checks the migration that turns files named after their
 * host into that form. The fixture installs the key before each test, since both the names and the
 * sealing depend on it, and gives each test a fresh folder path that does not exist yet.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/images/icon_fetch.h"
#include "core/images/site_icon_path.h"
#include "core/images/site_icon_store.h"
#include "core/vault/sealed.h"
#include "support/data_key.h"
#include "support/icon_images.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::images {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// can be read back at once.
void write(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Directory order is unspecified, so names are gathered in a set that can be compared as a whole.
std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename().string());
  return out;
}

// What the migration logged (the data key logs its loading too).
std::vector<std::string> said(const orvel::testing::LogCapture& logs) {
  std::vector<std::string> out;
  for (const auto& record : logs.records())
    if (record.target == "orvel_browser::win::app") out.push_back(record.message);
  return out;
}

class SiteIconStore : public ::testing::Test {
 protected:
  void SetUp() override { orvel::testing::use_data_key(orvel::testing::test_key()); }
  orvel::testing::TempDir dir;
  fs::path folder = dir / "site-icons";
};

TEST_F(SiteIconStore, AnIconIsKeptSealedUnderItsHostsKeyedName) {
  const std::string png = orvel::testing::make_png(16, 16);
  ASSERT_TRUE(store_site_icon(folder, "www.Example.com", png));
  const fs::path file = *site_icon_path(folder, "example.com");
  const std::string stored = read(file);
  EXPECT_TRUE(stored.starts_with(vault::seal_magic));
  // A PNG carries these letters in its signature, so their absence shows that the picture was not
  // stored in the clear.
  EXPECT_EQ(stored.find("PNG"), std::string::npos);
  EXPECT_EQ(vault::open_sealed(stored).value(), png);
  EXPECT_FALSE(store_site_icon(folder, "bad_host", png));
  EXPECT_FALSE(store_site_icon(folder, "", png));
  EXPECT_EQ(names(folder).size(), 1u);
}

// The icon folder holds which sites were visited: whoever makes it, it is
// the owner's alone, whatever the umask, with every folder above it.
TEST_F(SiteIconStore, TheFolderIsMadeOwnerOnly) {
  // A zero umask removes no permission bits, so a folder created with wider rights would show them
  // instead of being narrowed by the environment.
  const orvel::testing::ScopedUmask keep_every_bit(0);
  const struct {
    const char* maker;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"storing an icon",
       [](const fs::path& f) { ASSERT_TRUE(store_site_icon(f, "example.com", orvel::testing::make_png(16, 16))); }},
      {"fetching icons", [](const fs::path& f) { fetch_site_icons_into(f, {}, IconFetchConfig{}); }},
  };
  for (const auto& c : cases) {
    // A new directory for each case means that the maker itself has to create both "new" and
    // "site-icons". The fetch does so even with no hosts to fetch.
    orvel::testing::TempDir data;
    c.make(data / "new" / "site-icons");
    for (const fs::path& made : {data / "new", data / "new" / "site-icons"}) {
      struct stat info {};
      ASSERT_EQ(::stat(made.c_str(), &info), 0) << c.maker << ": " << made;
      EXPECT_EQ(info.st_mode & 07777, 0700u) << c.maker << ": " << made;
    }
  }
}

TEST_F(SiteIconStore, TheMigrationSealsGoodOldIconsAndDeletesEveryOldFile) {
  orvel::testing::LogCapture logs;
  const std::string png = orvel::testing::make_png(32, 32);
  const std::string other = orvel::testing::make_png(16, 16);
  fs::create_directories(folder);
  const std::string hashed = site_icon_path(folder, "new.example")->filename().string();
  // These bytes are not really sealed: the migration recognises the new form by its name, 32
  // hexadecimal digits and ".img", and leaves the content alone.
  write(folder / hashed, "already sealed");
  const std::string upper = std::string(32, 'A') + ".img";  // the new form in capitals
  write(folder / upper, "kept too");
  write(folder / "good.example.img", png);
  write(folder / "www.second.example.img", other);
  write(folder / "text.example.img", "<html>not an icon</html>");
  write(folder / "huge.example.img", orvel::testing::make_png(3000, 3000));  // an image, but not an icon
  write(folder / "bad_host.img", png);
  write(folder / "taken.example.img", other);
  // Storing the newer icon before the migration creates the conflict: the old file for the same
  // host must be deleted without replacing it.
  ASSERT_TRUE(store_site_icon(folder, "taken.example", png));
  write(folder / "notes.txt", "left alone");

  // The count covers every old-form file, not just those sealed: good, second, text, huge,
  // bad_host and taken make six. Only good and second become new sealed files.
  EXPECT_EQ(migrate_site_icons(folder, {}), 6u);

  const std::string good = site_icon_path(folder, "good.example")->filename().string();
  const std::string second = site_icon_path(folder, "second.example")->filename().string();
  const std::string taken = site_icon_path(folder, "taken.example")->filename().string();
  EXPECT_EQ(names(folder), (std::set<std::string>{hashed, upper, good, second, taken, "notes.txt"}));
  EXPECT_EQ(read(folder / hashed), "already sealed");
  EXPECT_EQ(vault::open_sealed(read(folder / good)).value(), png);
  EXPECT_EQ(vault::open_sealed(read(folder / second)).value(), other);
  EXPECT_EQ(vault::open_sealed(read(folder / taken)).value(), png);  // the newer icon stays
  EXPECT_EQ(said(logs), std::vector<std::string>{"đã mã hoá 6 biểu tượng trang web cũ"});

  // A second start finds nothing to do and says nothing.
  EXPECT_EQ(migrate_site_icons(folder, {}), 0u);
  EXPECT_EQ(said(logs).size(), 1u);
  // A folder that does not exist counts as nothing to migrate, not as an error.
  EXPECT_EQ(migrate_site_icons(dir / "missing", {}), 0u);
}

}  // namespace
}  // namespace orvel::images
