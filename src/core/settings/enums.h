#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvel {

enum class TabLayout { Horizontal, Vertical, Unified };
enum class Theme { System, Light, Dark };
enum class GlassEffect { Auto, Acrylic, Mica, Blur, None };
enum class UrlDisplay { Short, Full };
enum class Startup { Restore, Newtab };
enum class TrackingPrevention { None, Basic, Balanced, Strict };
enum class Preload { Off, Standard, Full };

// The value strings of each settings enumeration, in declaration order.
template <class E>
struct EnumNames;

template <>
struct EnumNames<TabLayout> {
  static constexpr std::array<std::string_view, 3> names{"horizontal", "vertical", "unified"};
};
template <>
struct EnumNames<Theme> {
  static constexpr std::array<std::string_view, 3> names{"system", "light", "dark"};
};
template <>
struct EnumNames<GlassEffect> {
  static constexpr std::array<std::string_view, 5> names{"auto", "acrylic", "mica", "blur", "none"};
};
template <>
struct EnumNames<UrlDisplay> {
  static constexpr std::array<std::string_view, 2> names{"short", "full"};
};
template <>
struct EnumNames<Startup> {
  static constexpr std::array<std::string_view, 2> names{"restore", "newtab"};
};
template <>
struct EnumNames<TrackingPrevention> {
  static constexpr std::array<std::string_view, 4> names{"none", "basic", "balanced", "strict"};
};
template <>
struct EnumNames<Preload> {
  static constexpr std::array<std::string_view, 3> names{"off", "standard", "full"};
};

template <class E>
concept SettingsEnum = requires {
  EnumNames<E>::names;
};

template <SettingsEnum E>
std::string_view enum_text(E value) {
  return EnumNames<E>::names.at(static_cast<std::size_t>(value));
}

// The value whose string is exactly `text` (case-sensitive), if any.
template <SettingsEnum E>
std::optional<E> enum_from_text(std::string_view text) {
  const auto& names = EnumNames<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) return static_cast<E>(i);
  return std::nullopt;
}

// "`a` or `b`" for two names, "one of `a`, `b`, `c`" for more.
std::string expected_variants(const std::string_view* names, std::size_t count);

// "unknown variant `{text}`, expected {the enumeration's names}".
template <SettingsEnum E>
std::string unknown_variant_message(std::string_view text) {
  const auto& names = EnumNames<E>::names;
  return "unknown variant `" + std::string(text) + "`, expected " + expected_variants(names.data(), names.size());
}

}  // namespace orvel
