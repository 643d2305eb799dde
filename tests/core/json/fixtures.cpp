/*
 * Describes the test records to the JSON layer. Constant tables pair each member with its key, and
 * the overloads of json_enum and json_record, told apart by their Tag argument, hand out
 * references to those tables.
 */
#include "fixtures.h"

namespace fixture {

namespace {

// Listed in the order of Theme's enumerators.
constexpr std::string_view kThemeNames[] = {"system", "light", "dark"};

constexpr json::Field<Prefs> kPrefsFields[] = {
    json::defaulted<&Prefs::theme>("theme"),
    json::defaulted<&Prefs::sidebarWidth>("sidebarWidth"),
    json::defaulted<&Prefs::lastUpdateCheck>("lastUpdateCheck"),
    json::defaulted<&Prefs::accent>("accent"),
    json::defaulted<&Prefs::filterLists>("filterLists"),
    json::defaulted<&Prefs::hiddenElements>("hiddenElements"),
    json::defaulted<&Prefs::boosts>("boosts"),
    json::defaulted<&Prefs::timeLimits>("timeLimits"),
    json::defaulted<&Prefs::miniPlayerPos>("miniPlayerPos"),
    json::defaulted<&Prefs::window>("window"),
    json::defaulted<&Prefs::floatMigrated>("floatMigrated"),
    json::defaulted<&Prefs::lastRunVersion>("lastRunVersion"),
};

// Starts from the defaults of Prefs and changes two members, so a text without `floatMigrated`
// reads as false while a new Prefs holds true.
Prefs absent_prefs() {
  Prefs p;
  p.floatMigrated = false;
  p.lastRunVersion.clear();
  return p;
}

constexpr json::Record<Prefs> kPrefs{"struct Prefs", kPrefsFields, &absent_prefs};

constexpr json::Field<Count> kCountFields[] = {json::required<&Count::index, json::UsizeCodec>("index")};
constexpr json::Record<Count> kCount{"struct Count", kCountFields};

constexpr json::Field<Nest> kNestFields[] = {json::defaulted<&Nest::inner>("inner")};
constexpr json::Record<Nest> kNest{"struct Nest", kNestFields};

// split_message gives a command as its index in this list, which tests compare with CmdName, so
// both must keep the same order.
constexpr std::string_view kCmdNames[] = {"ready", "navigate", "stopTab", "findText", "back", "popup"};

}  // namespace

std::span<const std::string_view> json_enum(json::Tag<Theme>) {
  return kThemeNames;
}
const json::Record<Prefs>& json_record(json::Tag<Prefs>) {
  return kPrefs;
}
const json::Record<Count>& json_record(json::Tag<Count>) {
  return kCount;
}

const json::Record<Nest>& json_record(json::Tag<Nest>) {
  return kNest;
}

// The first text is the key of the tag, the second what type errors say was expected.
const json::TaggedEnum kCmd{"cmd", "internally tagged enum Cmd", kCmdNames};

}  // namespace fixture
