/*
 * Splits the text at each plus sign, treats every piece but the last as a modifier and checks the
 * last against the known key names. Matching is exact and case-sensitive, and one bad piece
 * rejects the whole text.
 */
#include "platform/key_chord.h"

#include <array>
#include <vector>

namespace orvel::platform {

namespace {

bool known_key(std::string_view key) {
  static constexpr std::array<std::string_view, 24> kNamed = {
      "Comma",     "Period",      "Slash",        "Semicolon", "Quote",     "Backquote", "Equal", "Minus",
      "Backslash", "BracketLeft", "BracketRight", "Escape",    "Enter",     "Tab",       "Space", "Backspace",
      "Delete",    "ArrowLeft",   "ArrowRight",   "ArrowUp",   "ArrowDown", "Home",      "End",   "PageUp"};
  if (key.size() == 1) return key[0] >= 'A' && key[0] <= 'Z';
  if (key.size() == 6 && key.starts_with("Digit")) return key[5] >= '0' && key[5] <= '9';
  // Names such as "F5" and "F12" end here; for "F12", n goes from 1 to 1 * 10 + 2 = 12, which is
  // still in range.
  if (key.starts_with("F") && (key.size() == 2 || key.size() == 3)) {
    int n = 0;
    for (char c : key.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12;
  }
  if (key == "PageDown") return true;
  for (auto named : kNamed)
    if (key == named) return true;
  return false;
}

}  // namespace

std::optional<KeyChord> parse_key_chord(std::string_view text) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t plus = text.find('+', start);
    // Empty pieces are kept, so "Cmd+" ends in an empty key and is rejected.
    parts.push_back(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  KeyChord chord;
  bool cmd = false, ctrl = false;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == "Cmd") {
      cmd = true;
    } else if (parts[i] == "Ctrl") {
      ctrl = true;
    } else if (parts[i] == "Shift") {
      chord.shift = true;
    } else if (parts[i] == "Alt") {
      chord.alt = true;
    } else {
      return std::nullopt;
    }
  }
  if (!known_key(parts.back())) return std::nullopt;
  // Drops Shift, Alt and the named key, but only after that key was accepted: "Ctrl+Cmd+F" becomes
  // plain F11.
  if (cmd && ctrl) return KeyChord{.key = "F11"};
  chord.control = cmd || ctrl;
  chord.key = std::string(parts.back());
  return chord;
}

}  // namespace orvel::platform
