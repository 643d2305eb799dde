#pragma once

#include <span>
#include <string_view>

#include "core/json/codec.h"

namespace orvel {

// The seven enumerations of the settings. Each is stored as its value
// string; the strings are listed in declaration order, which is also the
// order in which "unknown variant" failures name them.
enum class TabLayout { Horizontal, Vertical, Unified };
enum class Theme { System, Light, Dark };
enum class GlassEffect { Auto, Acrylic, Mica, Blur, None };
enum class UrlDisplay { Short, Full };
enum class Startup { Restore, Newtab };
enum class TrackingPrevention { None, Basic, Balanced, Strict };
enum class Preload { Off, Standard, Full };

std::span<const std::string_view> json_enum(json::Tag<TabLayout>);
std::span<const std::string_view> json_enum(json::Tag<Theme>);
std::span<const std::string_view> json_enum(json::Tag<GlassEffect>);
std::span<const std::string_view> json_enum(json::Tag<UrlDisplay>);
std::span<const std::string_view> json_enum(json::Tag<Startup>);
std::span<const std::string_view> json_enum(json::Tag<TrackingPrevention>);
std::span<const std::string_view> json_enum(json::Tag<Preload>);

}  // namespace orvel
