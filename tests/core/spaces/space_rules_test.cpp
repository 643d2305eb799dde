#include "core/spaces/space_rules.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel {
namespace {

Space space(uint32_t id, const std::string& profile, const std::string& name = "S",
            const std::string& color = "#112233") {
  return Space{id, profile, name, color};
}

// Eight spaces of `profile` besides its own, ids 1 to 8.
std::vector<Space> full_profile(const std::string& profile) {
  std::vector<Space> list;
  for (uint32_t id = 1; id <= 8; ++id) list.push_back(space(id, profile, fmt::format("S{}", id)));
  return list;
}

TEST(SpaceRules, CreateTakesNextIdFreeNameAndFreeColour) {
  struct Case {
    const char* what;
    std::vector<Space> list;
    std::optional<std::string> name;
    bool created;
    uint32_t id;
    std::string space_name, color;
  };
  const Case cases[] = {
      {"first space ever", {}, std::nullopt, true, 1, "Space 2", "#5291DE"},
      {"ids over every profile", {space(3, "A"), space(7, "B")}, std::nullopt, true, 8, "Space 2", "#5291DE"},
      {"taken default name", {space(1, "A", "Space 2")}, std::nullopt, true, 2, "Space 3", "#5291DE"},
      {"another letter case does not block", {space(1, "A", "space 2")}, std::nullopt, true, 2, "Space 2", "#5291DE"},
      {"another profile's name does not block",
       {space(1, "B", "Space 2")},
       std::nullopt,
       true,
       2,
       "Space 2",
       "#5291DE"},
      {"given name cleaned", {}, std::string("  Việc\x01 nhà \t"), true, 1, "Việc nhà", "#5291DE"},
      {"blank given name", {}, std::string(" \x7f "), true, 1, "Space 2", "#5291DE"},
      {"used colours skipped, any case",
       {space(1, "A", "x", "#5291de"), space(2, "A", "y", "#4DA6A1")},
       std::nullopt,
       true,
       3,
       "Space 2",
       "#5BAA6F"},
      {"renamed own space counts for colours and names",
       {space(0, "A", "Space 2", "#5291DE")},
       std::nullopt,
       true,
       1,
       "Space 3",
       "#4DA6A1"},
      {"all seven colours used: id modulo 7",
       {space(1, "A", "a", "#5291de"), space(2, "A", "b", "#4da6a1"), space(3, "A", "c", "#5BAA6F"),
        space(4, "A", "d", "#E3A008"), space(5, "A", "e", "#D47A4F"), space(6, "A", "f", "#D8746D"),
        space(7, "A", "g", "#E8668F"), space(8, "B")},
       std::nullopt,
       true,
       9,
       "Space 2",
       "#5BAA6F"},
      {"nine spaces already", full_profile("A"), std::nullopt, false, 0, "", ""},
  };
  for (const Case& c : cases) {
    std::vector<Space> list = c.list;
    const CreatedSpace created = create_space(list, "A", c.name);
    EXPECT_EQ(created.created, c.created) << c.what;
    if (!c.created) {
      EXPECT_EQ(list, c.list) << c.what;
      continue;
    }
    EXPECT_EQ(created.id, c.id) << c.what;
    ASSERT_EQ(list.size(), c.list.size() + 1) << c.what;
    EXPECT_EQ(list.back(), (Space{c.id, "A", c.space_name, c.color})) << c.what;
  }
}

TEST(SpaceRules, NinthSpaceOfOneProfileLeavesOthersFree) {
  std::vector<Space> list = full_profile("A");
  EXPECT_FALSE(create_space(list, "A").created);
  const CreatedSpace other = create_space(list, "B");
  EXPECT_TRUE(other.created);
  EXPECT_EQ(other.id, 9u);
}

TEST(SpaceRules, SpacesOfProfileAndExistence) {
  const std::vector<Space> list = {space(2, "A", "Hai"), space(3, "B"), space(0, "B", "Nhà", "#000000"),
                                   space(1, "A", "Một")};
  const std::vector<Space> a = spaces_of_profile(list, "A");
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0], (Space{0, "A", "Chung", "#8A94A6"}));
  EXPECT_EQ(a[1].name, "Hai");
  EXPECT_EQ(a[2].name, "Một");
  EXPECT_EQ(spaces_of_profile(list, "B").front(), (Space{0, "B", "Nhà", "#000000"}));
  EXPECT_EQ(spaces_of_profile({}, "C"), (std::vector<Space>{{0, "C", "Chung", "#8A94A6"}}));

  EXPECT_TRUE(space_exists(list, "C", 0));
  EXPECT_TRUE(space_exists(list, "A", 2));
  EXPECT_FALSE(space_exists(list, "B", 2));
  EXPECT_FALSE(space_exists(list, "A", 9));
}

TEST(SpaceRules, UpdateRenamesAndRecolours) {
  struct Case {
    const char* what;
    std::string profile;
    uint32_t id;
    std::optional<std::string> name, color;
    bool changed;
    std::vector<Space> after;
  };
  const std::vector<Space> before = {space(1, "A", "Một", "#112233")};
  const Case cases[] = {
      {"colour upper-cased", "A", 1, std::nullopt, "#abcdef", true, {space(1, "A", "Một", "#ABCDEF")}},
      {"colour without #", "A", 1, std::nullopt, "abcdef", true, before},
      {"short colour", "A", 1, std::nullopt, "#abcd", true, before},
      {"blank name keeps the old", "A", 1, std::string(" \x01\t "), std::nullopt, true, before},
      {"name cleaned", "A", 1, std::string("  Hai "), std::nullopt, true, {space(1, "A", "Hai", "#112233")}},
      {"unknown space", "A", 4, std::string("Hai"), "#ABCDEF", false, before},
      {"another profile's space", "B", 1, std::string("Hai"), std::nullopt, false, before},
      {"own space gets its entry",
       "A",
       0,
       std::string("Nhà"),
       std::nullopt,
       true,
       {space(1, "A", "Một", "#112233"), space(0, "A", "Nhà", "#8A94A6")}},
  };
  for (const Case& c : cases) {
    std::vector<Space> list = before;
    EXPECT_EQ(update_space_entry(list, c.profile, c.id, c.name, c.color), c.changed) << c.what;
    EXPECT_EQ(list, c.after) << c.what;
  }
}

TEST(SpaceRules, DeleteKeepsOwnSpace) {
  std::vector<Space> list = {space(0, "A", "Nhà"), space(1, "A"), space(2, "B")};
  EXPECT_FALSE(delete_space_entry(list, "A", 0));
  EXPECT_FALSE(delete_space_entry(list, "A", 2));
  EXPECT_EQ(list.size(), 3u);
  EXPECT_TRUE(delete_space_entry(list, "A", 1));
  EXPECT_EQ(list, (std::vector<Space>{space(0, "A", "Nhà"), space(2, "B")}));
}

TEST(SpaceRules, CleanNameLimitsAndStrips) {
  const std::string long_name(40, 'x');
  EXPECT_EQ(clean_space_name(long_name), std::string(32, 'x'));
  EXPECT_EQ(clean_space_name(std::string(31, 'x') + "  y"), std::string(31, 'x'));  // cut, then trimmed again
  EXPECT_EQ(clean_space_name("a\u0085b\x1f"
                             "c"),
            "abc");  // C1 and C0 dropped
  EXPECT_EQ(clean_space_name("   "), "");
}

}  // namespace
}  // namespace orvel
