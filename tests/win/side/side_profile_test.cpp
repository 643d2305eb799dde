// Deleting the profile whose website data store the side apps run on.

#include <gtest/gtest.h>

#include "side_fixture.h"
#include "win/cmd/delete_profile.h"

namespace orvel::win::testing {
namespace {

class SideProfile : public SideWindow {
 protected:
  SideProfile() {
    app.profiles.profiles.push_back(profile("p2"));
    open_tab(app, "https://t.example.com/", "p2", false, std::nullopt, true);
  }

  void remove(std::string_view profile) {
    CommandEnv env{app, services, ipc::IpcSource::shell()};
    delete_profile(env, profile);
  }

  bool store_removed(const std::string& key) const {
    const auto all = ops("desktop");
    return std::find(all.begin(), all.end(), "remove_profile_store " + hex_id(key)) != all.end();
  }
  static std::string hex_id(const std::string& key) {
    const platform::Uuid id = profile_store_id(key);
    std::string out;
    for (uint8_t b : id) out += fmt::format("{:02x}", b);
    return out;
  }
};

// The apps' views would hold the store, which then stays on disk.
TEST_F(SideProfile, TheAppsLetGoOfTheStoreBeforeItIsRemoved) {
  action("open", "a");
  action("open", "b");
  remove("default");
  EXPECT_TRUE(app.side.views.empty());
  EXPECT_FALSE(app.side.open);
  EXPECT_TRUE(logs.messages(log::Level::Warn).empty());
  EXPECT_TRUE(store_removed("orvel-default"));

  // They come back on the profile that is first now.
  action("open", "a");
  EXPECT_EQ(side_view("a")->spec().store_id, profile_store_id("orvel-p2"));
}

TEST_F(SideProfile, AnotherProfilesDeletionLeavesThemRunning) {
  action("open", "a");
  const uint64_t before = view_id("a");
  remove("p2");
  EXPECT_EQ(app.side.open, "a");
  EXPECT_EQ(view_id("a"), before);
  EXPECT_TRUE(store_removed("orvel-p2"));
}

}  // namespace
}  // namespace orvel::win::testing
