/*
 * Checks how a host given to the shield toggle becomes an exception key, and what a toggle then
 * changes. The first test calls shield_key directly; the other two send ToggleShield through the
 * fixture's run and look at the exception list, the shared shield policy, the dirty flags, the
 * recorded service calls and the desktop journal. A toggle undoes itself: a key missing from the
 * list is added, and a key found there is taken out.
 */
#include "win/cmd/shield_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "command_fixture.h"

namespace orvel::win::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

using ToggleShield = CommandWindow;

TEST_F(ToggleShield, TheKeyIsTrimmedStrippedOfLowerCaseWwwAndLowered) {
  struct Case {
    const char* host;
    const char* key;
  };
  const Case cases[] = {
      {"  News.Example.COM \t", "news.example.com"},
      {"www.a.example", "a.example"},
      {"www.www.a.example", "a.example"},
      {"WWW.a.example", "www.a.example"},  // the prefix only in small letters
      {" www.B.example", "b.example"},
      {"   ", ""},
      {"www.", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shield_key(c.host), c.key) << c.host;
}

TEST_F(ToggleShield, ToggledOffAndBackTheShieldsFollowAndTheTabReloads) {
  const uint64_t tab = open("https://www.news.example/a");
  app.settings.shield_exceptions = {"other.example"};
  // The list was assigned by hand, so the shared policy is built by hand too; from here on the
  // command has to keep the two in step.
  app.content->shared.shields = filters::shield_policy(app.settings);
  desktop.clear_journal();

  // Capitals are lowered after the prefix is looked for: "WWW." stays.
  run(ipc::cmd::ToggleShield{.host = " WWW.News.Example "});
  EXPECT_THAT(app.settings.shield_exceptions, UnorderedElementsAre("other.example", "www.news.example"));
  run(ipc::cmd::ToggleShield{.host = "WWW.NEWS.example"});
  EXPECT_THAT(app.settings.shield_exceptions, ElementsAre("other.example"));

  run(ipc::cmd::ToggleShield{.host = "www.News.Example"});
  EXPECT_THAT(app.settings.shield_exceptions, UnorderedElementsAre("other.example", "news.example"));
  EXPECT_FALSE(filters::shields_apply_to_host(app.content->shared.shields, "news.example"));
  EXPECT_FALSE(filters::shields_apply_to_host(app.content->shared.shields, "www.news.example"));
  EXPECT_TRUE(filters::shields_apply_to_host(app.content->shared.shields, "sub.news.example"));
  EXPECT_TRUE(app.settings_dirty);
  EXPECT_TRUE(app.win.state_dirty);
  // Three toggles have run by now, and each counts for one push and one reload, whether it added a
  // key or removed it.
  EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "push_settings"), 3);
  EXPECT_THAT(ops("view tab-" + std::to_string(tab)), ElementsAre("reload", "reload", "reload"));

  run(ipc::cmd::ToggleShield{.host = "news.example"});
  EXPECT_THAT(app.settings.shield_exceptions, ElementsAre("other.example"));
  EXPECT_TRUE(filters::shields_apply_to_host(app.content->shared.shields, "news.example"));
}

TEST_F(ToggleShield, AnEmptyKeyDoesNothing) {
  open("https://a.example/");
  desktop.clear_journal();
  run(ipc::cmd::ToggleShield{.host = " www. "});
  EXPECT_THAT(app.settings.shield_exceptions, IsEmpty());
  EXPECT_FALSE(app.settings_dirty);
  EXPECT_THAT(services.calls, IsEmpty());
  EXPECT_THAT(desktop.journal(), IsEmpty());
}

}  // namespace
}  // namespace orvel::win::testing
