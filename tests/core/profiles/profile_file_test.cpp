/*
 * Runs load_profiles and save_profiles on a profiles.json inside a temporary data folder chosen
 * through ORVEL_DATA_DIR. Loading falls back to the default store when the file is missing,
 * broken, empty of profiles or sealed without its key. The tests then call create_profile to see
 * which id comes next, since a new profile must not land in a folder that already exists. The
 * environment variable and the data key are shared state and have to be set before the load or
 * save.
 */
#include "core/profiles/profile_file.h"

#include <gtest/gtest.h>

#include "core/paths/paths.h"
#include "core/paths/stored_json.h"
#include "core/vault/data_key.h"
#include "support/blocked_writes.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::profiles {
namespace {

using testing::read_bytes;
using testing::write_bytes;

// The member order matters: temp has to exist before data_dir and file are built from it, and it
// is destroyed last. The leading :: on the base class picks GoogleTest's namespace, because plain
// testing means orvel::testing in here.
class ProfileFile : public ::testing::Test {
 protected:
  testing::TempDir temp;
  testing::ScopedEnv data_dir{"ORVEL_DATA_DIR", temp.path().string()};
  std::filesystem::path file = temp / "profiles.json";
};

TEST_F(ProfileFile, NoFileGivesTheDefaultStore) {
  testing::use_data_key(testing::test_key());
  testing::LogCapture logs;
  ProfileStore store = load_profiles();
  EXPECT_EQ(store, default_profiles());
  EXPECT_EQ(create_profile(store, "", std::nullopt).id, "p1");
  EXPECT_EQ(store.next_id, 2u);
  EXPECT_TRUE(logs.messages(log::Level::Warn).empty());
}

// The file is valid, but a store without profiles is not usable, so its nextId of 7 is dropped
// along with the list.
TEST_F(ProfileFile, AnEmptyListGivesTheDefaultStore) {
  testing::use_data_key(std::nullopt);
  write_bytes(file, R"({"profiles":[],"nextId":7})");
  EXPECT_EQ(load_profiles(), default_profiles());
}

// The first profile is complete but is not kept on its own: the missing colour in the second one
// rejects the file.
TEST_F(ProfileFile, AProfileWithoutColourMakesTheFileFallBack) {
  testing::use_data_key(std::nullopt);
  write_bytes(file,
              R"({"profiles":[{"id":"default","name":"A","color":"#111111"},{"id":"p1","name":"B"}],"nextId":2})");
  testing::LogCapture logs;
  EXPECT_EQ(load_profiles(), default_profiles());
  ASSERT_EQ(logs.messages(log::Level::Warn).size(), 1u);
  EXPECT_NE(logs.messages(log::Level::Warn)[0].find("missing field `color`"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(temp / "profiles.bad"));
}

TEST_F(ProfileFile, SavesAndLoadsBack) {
  testing::use_data_key(testing::test_key());
  ProfileStore store = default_profiles();
  create_profile(store, "Công việc", "#4DA6A1");
  save_profiles(store);
  EXPECT_TRUE(read_bytes(file).starts_with("ORVENC1"));
  // The comparison covers the creation time and next id too, so both have to survive the save.
  EXPECT_EQ(load_profiles(), store);

  testing::use_data_key(std::nullopt);
  save_profiles(default_profiles());
  const std::string plain = R"({
  "profiles": [
    {
      "id": "default",
      "name": "Cá nhân",
      "color": "#5291DE",
      "created": 0
    }
  ],
  "nextId": 1
})";
  // A save without a key leaves a sealed file as it is, as the last test shows. The sealed file
  // has to go before the plain layout can be checked.
  std::filesystem::remove(file);
  save_profiles(default_profiles());
  EXPECT_EQ(read_bytes(file), plain);
}

TEST_F(ProfileFile, AFailedSaveIsLogged) {
  testing::use_data_key(std::nullopt);
  ASSERT_FALSE(vault::data_key().has_value());
  testing::LogCapture logs;
  {
    testing::BlockedWrites blocked;
    save_profiles(default_profiles());
  }
  const auto errors = logs.messages(log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("lưu hồ sơ thất bại: ")) << errors[0];
  for (const auto& r : logs.records()) EXPECT_EQ(r.target, "orvel_browser::core::profiles");
}

// A lost or unreadable profiles.json falls back to next id 1; the next new
// profile must not take over the folder of a profile the file listed.
TEST_F(ProfileFile, ANewIdNeverNamesAnExistingFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> content;
    std::vector<std::string> folders;
    std::string expected_id;
  };
  // The next number is the highest of nextId, one past the highest pN folder and one past the
  // highest listed pN id. With nextId 2 and folders p1 and p5 it is 6; with nextId 9 it stays 9.
  // Names that are not p and a plain number do not count: p01 has a leading zero, and
  // 18446744073709551616 is one more than 64 bits can hold.
  const Case cases[] = {
      {"missing file", std::nullopt, {"default", "p1", "p3"}, "p4"},
      {"broken file", "{", {"default", "p2"}, "p3"},
      {"store behind its folders",
       R"({"profiles":[{"id":"default","name":"A","color":"#111111"}],"nextId":2})",
       {"p1", "p5"},
       "p6"},
      {"store ahead of its folders",
       R"({"profiles":[{"id":"default","name":"A","color":"#111111"}],"nextId":9})",
       {"p1", "p5"},
       "p9"},
      {"a hand-edited id", R"({"profiles":[{"id":"p4","name":"A","color":"#111111"}],"nextId":2})", {}, "p5"},
      {"other folder names", std::nullopt, {"p", "p01", "px", "q7", "p18446744073709551616"}, "p1"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    // Hides the fixture's data folder for this one case, so folders left by an earlier case cannot
    // raise the expected id.
    testing::ScopedEnv env("ORVEL_DATA_DIR", dir.path().string());
    testing::use_data_key(std::nullopt);
    if (c.content) write_bytes(dir / "profiles.json", *c.content);
    for (const std::string& folder : c.folders) std::filesystem::create_directories(dir / "Profiles" / folder);
    ProfileStore store = load_profiles();
    EXPECT_EQ(create_profile(store, "", std::nullopt).id, c.expected_id) << c.name;
  }
}

TEST_F(ProfileFile, ASealedFileWithoutKeyIsNeitherLostNorReused) {
  testing::use_data_key(testing::test_key());
  ProfileStore store = default_profiles();
  create_profile(store, "Một", std::nullopt);
  save_profiles(store);
  // Without this folder, a load that cannot open the file would have no sign that p1 is taken.
  std::filesystem::create_directories(paths::profile_dir("p1"));
  const std::string sealed = read_bytes(file);

  testing::use_data_key(std::nullopt);
  ProfileStore without_key = load_profiles();
  // Only the list is compared, since the next id has to clear the p1 folder; the create_profile
  // call below shows this by giving p2.
  EXPECT_EQ(without_key.profiles, default_profiles().profiles);
  EXPECT_EQ(create_profile(without_key, "", std::nullopt).id, "p2");
  save_profiles(without_key);
  // Saving the stand-by store must not overwrite profiles that cannot be read at the moment. Once
  // the key is back, the load below returns them all.
  EXPECT_EQ(read_bytes(file), sealed);

  testing::use_data_key(testing::test_key());
  EXPECT_EQ(load_profiles(), store);
}

}  // namespace
}  // namespace orvel::profiles
