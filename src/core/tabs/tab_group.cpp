/*
 * Describes to the JSON codec how a tab group maps to its five keys, and vets the two values a
 * group takes from outside, its colour and its name.
 */
#include "core/tabs/tab_group.h"

#include <algorithm>

#include "core/helpers/helpers.h"
#include "core/text/utf8.h"

namespace orvel::tabs {
namespace {

constexpr std::size_t kMaxNameChars = 32;

constexpr json::Field<TabGroup> group_fields[] = {
    json::required<&TabGroup::id>("id"),
    json::required<&TabGroup::profile>("profile"),
    json::required<&TabGroup::name>("name"),
    json::required<&TabGroup::color>("color"),
    json::defaulted<&TabGroup::collapsed>("collapsed"),
};
constexpr json::Record<TabGroup> group_record{"struct TabGroup", group_fields};

}  // namespace

const json::Record<TabGroup>& json_record(json::Tag<TabGroup>) {
  return group_record;
}

bool is_group_color(std::string_view color) {
  // An exact string comparison, so "#8a94a6" is refused although "#8A94A6" is listed.
  return std::find(kGroupColors.begin(), kGroupColors.end(), color) != kGroupColors.end();
}

std::string clean_group_name(std::string_view name) {
  // Trimming comes first so that leading white space does not use up the 32 characters.
  return take_chars(text::trim_unicode_space(name), kMaxNameChars);
}

}  // namespace orvel::tabs
