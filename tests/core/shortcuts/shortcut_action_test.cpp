/*
 * Checks two lookups that turn a name into a ShortcutCode, an action with a position.
 * shortcut_action reads the names of shortcuts and menu_shortcut_action reads menu ids, and each
 * has its own spellings and number range. Both answer an unknown name with an empty code.
 */
#include "core/shortcuts/shortcut_action.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(ShortcutAction, NamesGiveTheirCodeAndPosition) {
  struct Case {
    const char* name;
    ShortcutCode code;
  };
  const ShortcutCode none{};
  // The position is the number minus one, so tab12 gives 11. One plus sign and leading zeros are
  // accepted. Tabs run from 1 to 255 and spaces from 1 to 9, so tab255 gives 254 and tab256 is
  // refused.
  const Case cases[] = {
      {"newTab", {ShortcutAction::NewTab, 0}},
      {"devtools", {ShortcutAction::Devtools, 0}},
      {"smallWindow", {ShortcutAction::SmallWindow, 0}},
      {"escape", {ShortcutAction::Escape, 0}},
      {"taskManager", {ShortcutAction::TaskManager, 0}},
      {"tab1", {ShortcutAction::Tab, 0}},
      {"tab12", {ShortcutAction::Tab, 11}},
      {"tab+3", {ShortcutAction::Tab, 2}},
      {"tab03", {ShortcutAction::Tab, 2}},
      {"tab255", {ShortcutAction::Tab, 254}},
      {"space1", {ShortcutAction::Space, 0}},
      {"space9", {ShortcutAction::Space, 8}},
      // Refused: other spellings, numbers out of range, nothing to read.
      {"devTools", none},
      {"Reload", none},
      {"tab", none},
      {"tab0", none},
      {"tab+", none},
      {"tab-1", none},
      {"tab256", none},
      {"tab1x", none},
      {"tab++1", none},
      {"space", none},
      {"space+", none},
      {"space0", none},
      {"space10", none},
      {"", none},
  };
  for (const Case& c : cases) EXPECT_EQ(shortcut_action(c.name), c.code) << c.name;
}

TEST(ShortcutAction, MenuIdsUseTheMenusOwnSpellingAndRange) {
  struct Case {
    const char* id;
    ShortcutCode code;
  };
  const ShortcutCode none{};
  // Here devTools needs its capital T, the reverse of the table above, so the two lookups cannot
  // stand in for each other. Numbered tabs end at 8, with position 7. lastTab is an action of its
  // own with position 0, not a numbered tab.
  const Case cases[] = {
      {"newTab", {ShortcutAction::NewTab, 0}},
      {"devTools", {ShortcutAction::Devtools, 0}},
      {"smallWindow", {ShortcutAction::SmallWindow, 0}},
      {"splitView", {ShortcutAction::SplitView, 0}},
      {"tab1", {ShortcutAction::Tab, 0}},
      {"tab+8", {ShortcutAction::Tab, 7}},
      {"lastTab", {ShortcutAction::LastTab, 0}},
      // The shortcut-only names and spellings, and tabs past the menu's eight.
      {"devtools", none},
      {"taskManager", none},
      {"escape", none},
      {"space1", none},
      {"space9", none},
      {"tab9", none},
      {"tab12", none},
      {"tab0", none},
      {"quit", none},
      {"zoomIn", none},
      {"Reload", none},
  };
  for (const Case& c : cases) EXPECT_EQ(menu_shortcut_action(c.id), c.code) << c.id;
}

}  // namespace
}  // namespace orvel
