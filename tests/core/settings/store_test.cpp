/*
 * Runs load_settings and save_settings against a real settings.json in a temporary directory,
 * reached through the ORVEL_DATA_DIR variable. Loading covers a missing file, the floatChrome
 * migration, normalising and unreadable text, which is moved to settings.bad. Saving covers the
 * sealed form with a data key, plain text without one, and the log record left by a failure. The
 * key and the variable are state outside the test object, so the fixture sets both for each test.
 */
#include "core/settings/store.h"

#include <gtest/gtest.h>

#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

using testing::read_bytes;
using testing::write_bytes;

class SettingsStore : public ::testing::Test {
 protected:
  // Starts each test without a key, so saves give plain text unless the test sets a key itself.
  void SetUp() override { testing::use_data_key(std::nullopt); }

  // Must stay the first member: the initialisers of the two below read its path, and members are
  // initialised in declaration order.
  testing::TempDir temp;
  testing::ScopedEnv data_dir{"ORVEL_DATA_DIR", temp.path().string()};
  std::filesystem::path file = temp / "settings.json";
};

TEST_F(SettingsStore, NoFileGivesTheDefaultsSilently) {
  testing::LogCapture logs;
  EXPECT_EQ(load_settings(), default_settings());
  EXPECT_TRUE(logs.messages(log::Level::Warn).empty());
  EXPECT_FALSE(std::filesystem::exists(temp / "settings.bad"));
}

TEST_F(SettingsStore, FloatChromeIsSwitchedOnOnce) {
  // A missing floatMigrated counts as false, so both texts turn floatChrome on. Once the flag is
  // true, as in the last case, a stored false is respected.
  for (const char* text : {R"({"floatChrome":false,"floatMigrated":false})", R"({"floatChrome":false})"}) {
    write_bytes(file, text);
    const Settings s = load_settings();
    EXPECT_TRUE(s.float_chrome) << text;
    EXPECT_TRUE(s.float_migrated) << text;
    EXPECT_EQ(read_bytes(file), text);  // the file changes on the next save only
  }
  write_bytes(file, R"({"floatChrome":false,"floatMigrated":true})");
  EXPECT_FALSE(load_settings().float_chrome);
}

TEST_F(SettingsStore, LoadNormalises) {
  write_bytes(file, R"({"sidebarWidth":5000,"accent":"#4000FF","lastRunVersion":"0.1.28"})");
  const Settings s = load_settings();
  EXPECT_EQ(s.sidebar_width, 420u);
  EXPECT_EQ(s.accent, "#3A7BD5");
  EXPECT_EQ(s.last_run_version, "0.1.28");
}

TEST_F(SettingsStore, ABrokenFileIsSetAsideAndCostsEverySetting) {
  struct Case {
    const char* text;
    const char* message;
  };
  // In the second row the null ends at column 29, and the readable dark theme before it is lost
  // too, since one bad member rejects the whole file.
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"theme":"dark","window":null})", "invalid type: null, expected struct WindowState at line 1 column 29"},
      {"{}\n\nx", "trailing characters at line 3 column 1"},
  };
  for (const auto& c : cases) {
    write_bytes(file, c.text);
    testing::LogCapture logs;
    EXPECT_EQ(load_settings(), default_settings()) << c.text;
    const auto records = logs.messages(log::Level::Warn);
    ASSERT_EQ(records.size(), 1u) << c.text;
    EXPECT_EQ(records[0], "không đọc được " + file.string() + ": " + c.message);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(read_bytes(temp / "settings.bad"), c.text);
  }
  // Blank lines after the value are allowed. The empty lastRunVersion shows that the file was
  // really read, because default_settings fills that member in.
  write_bytes(file, "{}\n\n");
  EXPECT_EQ(load_settings().last_run_version, "");
}

TEST_F(SettingsStore, SavesSealedAndLoadsBack) {
  testing::use_data_key(testing::test_key());
  Settings s;
  s.theme = Theme::Dark;
  s.hidden_elements["a.vn"] = {".ad"};
  s.mini_player_pos = PositionPair{-20, 300};
  EXPECT_TRUE(save_settings(s).ok());
  EXPECT_TRUE(read_bytes(file).starts_with("ORVENC1"));
  EXPECT_EQ(load_settings(), s);

  // A run without the key writes plain text.
  std::filesystem::remove(file);
  testing::use_data_key(std::nullopt);
  EXPECT_TRUE(save_settings(s).ok());
  const std::string text = read_bytes(file);
  EXPECT_TRUE(text.starts_with("{\n  \"tabLayout\": \"horizontal\",\n"));
  EXPECT_TRUE(text.ends_with("\n}"));
  EXPECT_EQ(load_settings(), s);
}

TEST_F(SettingsStore, AFailedSaveIsLogged) {
  // A regular file stands where a parent directory is needed, so the data directory below it
  // cannot be created and the save has to fail.
  write_bytes(temp / "blocker", "x");
  testing::ScopedEnv elsewhere{"ORVEL_DATA_DIR", (temp / "blocker" / "data").string()};
  testing::LogCapture logs;
  EXPECT_FALSE(save_settings(default_settings()).ok());
  std::vector<testing::LogCapture::Record> records;
  // The failing save may log under other targets as well, so only the records of the settings
  // target are counted.
  for (const auto& r : logs.records())
    if (r.target == "orvel_browser::core::settings") records.push_back(r);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, log::Level::Error);
  EXPECT_TRUE(records[0].message.starts_with("lưu settings thất bại: ")) << records[0].message;
  // The text after the prefix depends on the system, so the test only asks that there is some.
  EXPECT_GT(records[0].message.size(), std::string("lưu settings thất bại: ").size());
}

}  // namespace
}  // namespace orvel
