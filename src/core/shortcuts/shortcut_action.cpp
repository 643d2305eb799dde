/*
 * Turns the names used by pages and by menu items into shortcut codes. Both lookups try the
 * fixed-name table first, where the position is the code, and then the numbered names, whose
 * number becomes a zero-based index. A name that fits neither gives the default ShortcutCode,
 * which is None.
 */
#include "core/shortcuts/shortcut_action.h"

#include <array>
#include <optional>

#include "core/text/decimal.h"

namespace orvel {
namespace {

// The names of the codes 0 to 30 in code order; the numbered ones (7) are
// read apart and have no fixed name.
constexpr std::array<std::string_view, 31> kFixedNames = {
    "newTab",    "newWindow",    "newIncognitoTab", "closeTab", "reopenClosedTab", "nextTab",     "prevTab",
    "",          "lastTab",      "focusOmnibox",    "reload",   "hardReload",      "back",        "forward",
    "bookmark",  "history",      "downloads",       "settings", "devtools",        "fullscreen",  "find",
    "print",     "toggleLayout", "overview",        "reader",   "bookmarksBar",    "taskManager", "sidePanel",
    "splitView", "escape",       "smallWindow",
};

// An unsigned 8-bit decimal: an optional "+", then digits only.
std::optional<std::uint8_t> small_number(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  const auto value = text::parse_decimal_u64(text);
  // The range is checked before narrowing; otherwise 256 would wrap to 0.
  if (!value || *value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

ShortcutCode numbered(ShortcutAction action, std::string_view rest, std::uint8_t highest) {
  const auto n = small_number(rest);
  // Names count from 1, so 0 is refused before the subtraction below could wrap it to 255.
  if (!n || *n < 1 || *n > highest) return {};
  return {action, static_cast<std::uint8_t>(*n - 1)};
}

// Names the menu spells otherwise or has no item for.
bool only_a_shortcut_name(ShortcutAction action) {
  return action == ShortcutAction::TaskManager || action == ShortcutAction::Escape ||
         action == ShortcutAction::Devtools;
}

}  // namespace

ShortcutCode shortcut_action(std::string_view name) {
  // The empty slot at code 7 is skipped, or an empty name would match it and yield Tab.
  for (std::size_t code = 0; code < kFixedNames.size(); ++code)
    if (!kFixedNames[code].empty() && kFixedNames[code] == name) return {static_cast<ShortcutAction>(code), 0};
  // "space3" leaves "3" and gives index 2; "space10" is over the limit and gives None.
  if (name.starts_with("space")) return numbered(ShortcutAction::Space, name.substr(5), 9);
  if (name.starts_with("tab")) return numbered(ShortcutAction::Tab, name.substr(3), 255);
  return {};
}

ShortcutCode menu_shortcut_action(std::string_view id) {
  // Tested apart because the table spells it "devtools", a spelling the loop below rejects for
  // menus.
  if (id == "devTools") return {ShortcutAction::Devtools, 0};
  for (std::size_t code = 0; code < kFixedNames.size(); ++code) {
    const auto action = static_cast<ShortcutAction>(code);
    if (!kFixedNames[code].empty() && kFixedNames[code] == id && !only_a_shortcut_name(action)) return {action, 0};
  }
  // "tab9" gives None here, while shortcut_action gives index 8.
  if (id.starts_with("tab")) return numbered(ShortcutAction::Tab, id.substr(3), 8);
  return {};
}

}  // namespace orvel
