/*
 * Tests the profile store in memory, with no files: creating, updating and finding profiles,
 * cleaning their names, and their JSON forms. A ProfileStore holds a list and the next id number;
 * create_profile appends to the list and advances the number, while update_profile changes an
 * entry in place. Names and colours that are not acceptable never cause an error in either call:
 * creation replaces them with defaults and an update keeps the old values.
 */
#include "core/profiles/profiles.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/json/json.h"

namespace orvel::profiles {
namespace {

// The default profile counts towards count, so store_of(3) holds default, p1 and p2 with next_id
// 3. A count of 0 or 1 gives the default store.
ProfileStore store_of(std::size_t count) {
  ProfileStore store = default_profiles();
  while (store.profiles.size() < count) create_profile(store, "x", std::nullopt);
  return store;
}

TEST(Profiles, DefaultStore) {
  const ProfileStore store = default_profiles();
  ASSERT_EQ(store.profiles.size(), 1u);
  EXPECT_EQ(store.profiles[0], (Profile{"default", "Cá nhân", "#5291DE", 0}));
  EXPECT_EQ(store.next_id, 1u);
  EXPECT_EQ(default_profile_id(store), "default");
  // Even a store without profiles names an id, so callers get a usable one.
  EXPECT_EQ(default_profile_id(ProfileStore{}), "default");
}

TEST(CreateProfile, TakesTheNextIdAndTheClock) {
  ProfileStore store = default_profiles();
  const Profile made = create_profile(store, "Công việc", "#abcdef");
  EXPECT_EQ(made.id, "p1");
  EXPECT_EQ(made.name, "Công việc");
  EXPECT_EQ(made.color, "#abcdef") << "colours keep their case";
  // The time is in milliseconds since the Unix epoch; a clock read in seconds would be about a
  // thousand times smaller and fail here.
  EXPECT_GT(made.created, 1'600'000'000'000u);
  EXPECT_EQ(store.next_id, 2u);
  ASSERT_EQ(store.profiles.size(), 2u);
  EXPECT_EQ(store.profiles[1], made);
  EXPECT_EQ(create_profile(store, "", std::nullopt).id, "p2");
}

// A name is trimmed first, then loses its control characters and is cut to 40 characters, and is
// not trimmed again. So "\x01 \x7f" keeps its inner space and becomes " ", and 39 letters plus "
// tail" end in a space. If nothing is left, the name is "Hồ sơ" and the new profile's position: 3
// existing profiles give "Hồ sơ 4".
TEST(CreateProfile, FallsBackForNameAndColour) {
  struct Case {
    std::size_t before;
    std::string name;
    std::optional<std::string> color;
    std::string expected_name;
    std::string expected_color;
  };
  const std::string fifty(50, 'a');
  // The fallback colour depends on how many profiles exist: 1 gives #4DA6A1, 3 gives #D47A4F, and
  // 8 is back at #5291DE, the default profile's own. It replaces a malformed colour such as "red"
  // and also a well-formed one of a rejected hue, such as #8000FF.
  const Case cases[] = {
      {3, "   ", std::nullopt, "Hồ sơ 4", "#D47A4F"},
      {3, "", "#8000FF", "Hồ sơ 4", "#D47A4F"},
      {3, " \x01\x7f\t", "red", "Hồ sơ 4", "#D47A4F"},
      {3, "\x01 \x7f", std::nullopt, " ", "#D47A4F"},
      {8, "Tám", "#12345", "Tám", "#5291DE"},
      {1, fifty, "#00FF00", std::string(40, 'a'), "#00FF00"},
      {1,
       "a\x01"
       "b\xc2\x85"
       "c",
       std::nullopt, "abc", "#4DA6A1"},
      {1, std::string(39, 'b') + " tail", std::nullopt, std::string(39, 'b') + " ", "#4DA6A1"},
      {1, "  Ông bà  ", std::nullopt, "Ông bà", "#4DA6A1"},
  };
  for (const Case& c : cases) {
    ProfileStore store = store_of(c.before);
    const Profile made = create_profile(store, c.name, c.color);
    EXPECT_EQ(made.name, c.expected_name) << c.name;
    EXPECT_EQ(made.color, c.expected_color) << c.name;
  }
}

TEST(UpdateProfile, ChangesOnlyWhatIsAcceptable) {
  ProfileStore store = store_of(2);
  // A copy, because the cases below change the stored profile while its first values are still
  // needed.
  const Profile before = store.profiles[1];
  struct Case {
    std::optional<std::string> name;
    std::optional<std::string> color;
    std::string expected_name;
    std::string expected_color;
  };
  // The cases run in order on one store. The fourth sets "Mới" and #ABCDEF; the fifth then keeps
  // that name, as "\x02" cleans to nothing, but takes the new colour. Name and colour are judged
  // separately.
  const Case cases[] = {
      {"   ", std::nullopt, before.name, before.color},
      {std::nullopt, "#8000FF", before.name, before.color},
      {std::nullopt, "red", before.name, before.color},
      {" Mới ", "#ABCDEF", "Mới", "#ABCDEF"},
      {"\x02", "#00ff00", "Mới", "#00ff00"},
  };
  for (const Case& c : cases) {
    // The result says that the id was found, not that something changed: it is true even when both
    // values are refused.
    EXPECT_TRUE(update_profile(store, before.id, c.name, c.color));
    EXPECT_EQ(store.profiles[1].name, c.expected_name);
    EXPECT_EQ(store.profiles[1].color, c.expected_color);
  }
  const ProfileStore unchanged = store;
  EXPECT_FALSE(update_profile(store, "p99", "Tên", "#000000"));
  EXPECT_EQ(store, unchanged);
}

TEST(FindProfile, ComparesIdsExactly) {
  ProfileStore store = store_of(2);
  ASSERT_NE(find_profile(store, "p1"), nullptr);
  EXPECT_EQ(find_profile(store, "p1")->id, "p1");
  EXPECT_EQ(find_profile(store, "P1"), nullptr);
  EXPECT_EQ(find_profile(store, "p1 "), nullptr);
}

TEST(PrintablePrefix, SkipsControlCharactersWithoutCountingThem) {
  // The limit counts characters, not bytes, and skipped ones are free: "Hồ sơ" cut to 3 gives "Hồ
  // ". U+0080 to U+009F are skipped like the ASCII controls, while U+00A0 just after them is kept.
  // The literals are split so that a hex escape does not swallow the letter that follows.
  const std::tuple<std::string, std::size_t, std::string> cases[] = {
      {"abc", 2, "ab"},
      {"\x01"
       "a\x1f"
       "b\x7f"
       "c",
       3, "abc"},
      {"\xc2\x80\xc2\x9f"
       "đ\xc2\xa0",
       5, "đ\xc2\xa0"},
      {"Hồ sơ", 3, "Hồ "},
      {"", 4, ""},
  };
  for (const auto& [text, n, expected] : cases) EXPECT_EQ(printable_prefix(text, n), expected) << text;
}

TEST(ProfileJson, ReadsTheFileForms) {
  struct Case {
    const char* text;
    std::optional<ProfileStore> expected;
  };
  // A missing profiles member means the default list, but a written [] stays empty here;
  // load_profiles is what replaces it. A missing nextId is 1 and a missing created is 0, while a
  // negative created or a repeated key refuses the text.
  const Case cases[] = {
      {R"({"profiles":[{"id":"default","name":"A","color":"#111111"}],"nextId":3})",
       ProfileStore{{{"default", "A", "#111111", 0}}, 3}},
      {R"([[["p1","B","#222222",5]],4])", ProfileStore{{{"p1", "B", "#222222", 5}}, 4}},
      {R"({"nextId":9,"extra":true})", ProfileStore{default_profiles().profiles, 9}},
      {R"({"profiles":[]})", ProfileStore{{}, 1}},
      {R"({"profiles":[{"id":"p1","name":"B"}]})", std::nullopt},
      {R"({"profiles":[],"profiles":[]})", std::nullopt},
      {R"({"profiles":[{"id":"p1","name":"B","color":"#222222","created":-1}]})", std::nullopt},
  };
  for (const Case& c : cases) {
    Result<ProfileStore> read = json::from_text<ProfileStore>(c.text);
    EXPECT_EQ(read.ok(), c.expected.has_value()) << c.text;
    if (read.ok() && c.expected) {
      EXPECT_EQ(*read, *c.expected) << c.text;
    }
  }
}

TEST(ProfileJson, ValueForThePages) {
  const nlohmann::json value = profile_to_json({"p2", "Nhà", "#5BAA6F", 17});
  // nlohmann::json sorts object keys, so the order is alphabetical and not that of the saved file.
  EXPECT_EQ(value.dump(), R"({"color":"#5BAA6F","created":17,"id":"p2","name":"Nhà"})");
}

}  // namespace
}  // namespace orvel::profiles
