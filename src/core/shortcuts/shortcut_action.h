#pragma once

#include <cstdint>
#include <string_view>

namespace orvel {

// The keyboard-shortcut actions, by code. The codes are part of the
// protocol with the pages and never change; `Tab` and `Space` carry the
// zero-based position they name as their index.
enum class ShortcutAction : std::uint8_t {
  NewTab = 0,
  NewWindow = 1,
  NewIncognitoTab = 2,
  CloseTab = 3,
  ReopenClosedTab = 4,
  NextTab = 5,
  PrevTab = 6,
  Tab = 7,
  LastTab = 8,
  FocusOmnibox = 9,
  Reload = 10,
  HardReload = 11,
  Back = 12,
  Forward = 13,
  Bookmark = 14,
  History = 15,
  Downloads = 16,
  Settings = 17,
  Devtools = 18,
  Fullscreen = 19,
  Find = 20,
  Print = 21,
  ToggleLayout = 22,
  Overview = 23,
  Reader = 24,
  BookmarksBar = 25,
  TaskManager = 26,
  SidePanel = 27,
  SplitView = 28,
  Escape = 29,
  SmallWindow = 30,
  Space = 31,
  None = 255,
};

struct ShortcutCode {
  ShortcutAction action = ShortcutAction::None;
  std::uint8_t index = 0;
  bool operator==(const ShortcutCode&) const = default;
};

// The action a page names by its shortcut name, case-sensitively: one of
// the fixed names, "tab<N>" for N from 1 to 255 or "space<N>" for N from 1
// to 9 (N read as decimal digits after an optional "+"); None otherwise.
ShortcutCode shortcut_action(std::string_view name);

// The action a menu item id names: the same vocabulary but for
// "devTools" (not "devtools"), no "taskManager", "escape" or "space<N>",
// and "tab<N>" only for N from 1 to 8; None otherwise.
ShortcutCode menu_shortcut_action(std::string_view id);

}  // namespace orvel
