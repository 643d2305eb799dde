/*
 * Checks the text that write_settings_json produces for the settings file: two-space indentation,
 * members in declaration order and no newline at the end. Map entries are the exception to that
 * order, being sorted by key. The text is compared as lines where one member is enough, and as a
 * block where order and nesting matter.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/settings/settings_json.h"

namespace orvel {
namespace {

// Splits at newlines and drops them. The closing brace still becomes a line of its own, although
// no newline follows it.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string written(const Settings& s) {
  std::string out;
  write_settings_json(s, out);
  return out;
}

bool has_line(const std::vector<std::string>& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(WriteSettings, DefaultRecordListsEveryKeyInDeclarationOrder) {
  const std::string text = written(default_settings());
  EXPECT_TRUE(text.starts_with("{\n"));
  EXPECT_TRUE(text.ends_with("\n}"));
  const auto lines = lines_of(text);

  std::vector<std::string> keys;
  // Exactly two spaces before the quote mark a top-level member, since nested ones are indented by
  // four or more. The name starts at index 3 and runs to the next quote: in the accent line that
  // quote is at 9, so 9 - 3 = 6 characters are taken.
  for (const auto& line : lines)
    if (line.starts_with("  \"")) keys.push_back(line.substr(3, line.find('"', 3) - 3));
  ASSERT_EQ(keys.size(), kSettingsMemberCount);
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], settings_key(i));

  // Whole lines are matched, commas included. onboarded has no comma because it is the last
  // member. Empty lists and maps stay on one line.
  for (const char* line : {
           "  \"tabLayout\": \"horizontal\",",
           "  \"accent\": \"#3A7BD5\",",
           "  \"shieldExceptions\": [],",
           "  \"hiddenElements\": {},",
           "  \"boosts\": {},",
           "  \"spaces\": [],",
           "  \"popupAllow\": [],",
           "  \"timeLimits\": [],",
           "  \"miniPlayerPos\": null,",
           "  \"syncSource\": null,",
           "  \"lastRunVersion\": \"0.1.29\",",
           "  \"lastFilterUpdate\": 0,",
           "  \"onboarded\": false",
       })
    EXPECT_TRUE(has_line(lines, line)) << line;

  const std::string window =
      "  \"window\": {\n"
      "    \"x\": -1,\n"
      "    \"y\": -1,\n"
      "    \"width\": 1280,\n"
      "    \"height\": 820,\n"
      "    \"maximized\": false\n"
      "  },\n";
  // Searching for the whole block also fixes the order of the nested members, which differs from
  // the sorted keys of the JSON value form.
  EXPECT_NE(text.find(window), std::string::npos);
  const std::string first_app =
      "  \"sideApps\": [\n"
      "    {\n"
      "      \"id\": \"messenger\",\n"
      "      \"name\": \"Messenger\",\n";
  EXPECT_NE(text.find(first_app), std::string::npos);
}

TEST(WriteSettings, ValuesAndLayout) {
  Settings s;
  s.mini_player_pos = PositionPair{-20, 300};
  s.boosts["a.vn"] = Boost{};
  s.boosts["B.vn"] = Boost{false, "mono", "", ""};
  s.homepage = "\"q\" \\ \t tiếng Việt / \x7f \x01";
  s.sync_source = SyncSource{"chrome", "/home/an/.config", "default", true, false};
  // The largest unsigned 64-bit number. A detour through a double would lose its last digits.
  s.last_update_check = 18446744073709551615u;
  const std::string text = written(s);
  EXPECT_NE(text.find("  \"miniPlayerPos\": [\n    -20,\n    300\n  ],\n"), std::string::npos);
  // Capital letters sort before small ones.
  EXPECT_NE(text.find("  \"boosts\": {\n    \"B.vn\": {\n      \"on\": false,\n      \"font\": \"mono\",\n"),
            std::string::npos);
  EXPECT_LT(text.find("\"B.vn\""), text.find("\"a.vn\""));
  EXPECT_NE(text.find("  \"homepage\": \"\\\"q\\\" \\\\ \\t tiếng Việt / \x7f \\u0001\",\n"), std::string::npos);
  EXPECT_NE(text.find("  \"syncSource\": {\n    \"browser\": \"chrome\",\n    \"profilePath\": \"/home/an/.config\",\n"
                      "    \"targetProfile\": \"default\",\n    \"bookmarks\": true,\n    \"history\": false\n  },\n"),
            std::string::npos);
  EXPECT_NE(text.find("  \"lastUpdateCheck\": 18446744073709551615,\n"), std::string::npos);
}

TEST(WriteSettings, AppendsToTheBuffer) {
  // Text already in the buffer is kept, so a caller that reuses a string must clear it first.
  std::string out = "x";
  write_settings_json(default_settings(), out);
  EXPECT_TRUE(out.starts_with("x{\n"));
}

}  // namespace
}  // namespace orvel
