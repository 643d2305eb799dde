/*
 * Supplies the stored strings of each settings enumeration through an overload of json_enum, where
 * the tag argument does nothing but select the table.
 */
#include "core/settings/enums.h"

namespace orvel {
namespace {

// Position ties a string to its enumerator: "unified" is at index 2, as TabLayout::Unified has the
// value 2. A new enumerator needs its string at the same place in the table.
constexpr std::string_view kTabLayoutNames[] = {"horizontal", "vertical", "unified"};
constexpr std::string_view kThemeNames[] = {"system", "light", "dark"};
constexpr std::string_view kGlassEffectNames[] = {"auto", "acrylic", "mica", "blur", "none"};
constexpr std::string_view kUrlDisplayNames[] = {"short", "full"};
constexpr std::string_view kStartupNames[] = {"restore", "newtab"};
constexpr std::string_view kTrackingPreventionNames[] = {"none", "basic", "balanced", "strict"};
constexpr std::string_view kPreloadNames[] = {"off", "standard", "full"};

}  // namespace

// The span points at a constant with static storage, so it stays valid for the whole program.
std::span<const std::string_view> json_enum(json::Tag<TabLayout>) {
  return kTabLayoutNames;
}
std::span<const std::string_view> json_enum(json::Tag<Theme>) {
  return kThemeNames;
}
std::span<const std::string_view> json_enum(json::Tag<GlassEffect>) {
  return kGlassEffectNames;
}
std::span<const std::string_view> json_enum(json::Tag<UrlDisplay>) {
  return kUrlDisplayNames;
}
std::span<const std::string_view> json_enum(json::Tag<Startup>) {
  return kStartupNames;
}
std::span<const std::string_view> json_enum(json::Tag<TrackingPrevention>) {
  return kTrackingPreventionNames;
}
std::span<const std::string_view> json_enum(json::Tag<Preload>) {
  return kPreloadNames;
}

}  // namespace orvel
