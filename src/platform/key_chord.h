#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel::platform {

// A key equivalent of a menu item, written "Cmd+Shift+T": modifiers Cmd,
// Shift, Alt and Ctrl joined with "+", then a key named as the W3C `code`
// values name keys ("T", "Digit0", "Comma", "BracketLeft", "F11" …).
// On this desktop the command key is Control; a chord of both Ctrl and Cmd
// (full screen) takes the desktop's own key for it, F11 alone.
struct KeyChord {
  bool control = false, shift = false, alt = false;
  std::string key;
  bool operator==(const KeyChord&) const = default;
};

// None for text that names no known key or an unknown modifier.
std::optional<KeyChord> parse_key_chord(std::string_view text);

}  // namespace orvel::platform
