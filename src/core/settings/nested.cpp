/*
 * Ties the members of five small settings structs to their JSON keys and hands out each table
 * through an overload of json_record. A defaulted member may be absent from the input, a required
 * one may not. The tables are compile-time constants, so the references returned stay valid for
 * the whole program. Another struct would need its field table, its record and its overload.
 */
#include "core/settings/nested.h"

namespace orvel {
namespace {

// Fields in declaration order: the order of the array form and of the
// settings file. Absent members take the struct's own initialisers.
constexpr json::Field<WindowState> kWindowStateFields[] = {
    json::defaulted<&WindowState::x>("x"),
    json::defaulted<&WindowState::y>("y"),
    json::defaulted<&WindowState::width>("width"),
    json::defaulted<&WindowState::height>("height"),
    json::defaulted<&WindowState::maximized>("maximized"),
};
constexpr json::Record<WindowState> kWindowState{"struct WindowState", kWindowStateFields};

// Keys can differ from member names, as with profile_path and "profilePath". Renaming a key makes
// the value in an existing file count as absent, and the default takes its place.
constexpr json::Field<SyncSource> kSyncSourceFields[] = {
    json::defaulted<&SyncSource::browser>("browser"),
    json::defaulted<&SyncSource::profile_path>("profilePath"),
    json::defaulted<&SyncSource::target_profile>("targetProfile"),
    json::defaulted<&SyncSource::bookmarks>("bookmarks"),
    json::defaulted<&SyncSource::history>("history"),
};
constexpr json::Record<SyncSource> kSyncSource{"struct SyncSource", kSyncSourceFields};

// A space stored without an id reads as id 0, the profile's own space.
constexpr json::Field<Space> kSpaceFields[] = {
    json::defaulted<&Space::id>("id"),
    json::defaulted<&Space::profile>("profile"),
    json::defaulted<&Space::name>("name"),
    json::defaulted<&Space::color>("color"),
};
constexpr json::Record<Space> kSpace{"struct Space", kSpaceFields};

// The struct initialises minutes to 0, but a limit that lacks the key is not read as an allowance
// of 0.
constexpr json::Field<TimeLimit> kTimeLimitFields[] = {
    json::required<&TimeLimit::host>("host"),
    json::required<&TimeLimit::minutes>("minutes"),
};
constexpr json::Record<TimeLimit> kTimeLimit{"struct TimeLimit", kTimeLimitFields};

// Only the presence of the key is demanded of the name: clean_side_apps fills a blank one from the
// address.
constexpr json::Field<SideApp> kSideAppFields[] = {
    json::required<&SideApp::id>("id"),
    json::required<&SideApp::name>("name"),
    json::required<&SideApp::url>("url"),
};
constexpr json::Record<SideApp> kSideApp{"struct SideApp", kSideAppFields};

}  // namespace

const json::Record<WindowState>& json_record(json::Tag<WindowState>) {
  return kWindowState;
}
const json::Record<SyncSource>& json_record(json::Tag<SyncSource>) {
  return kSyncSource;
}
const json::Record<Space>& json_record(json::Tag<Space>) {
  return kSpace;
}
const json::Record<TimeLimit>& json_record(json::Tag<TimeLimit>) {
  return kTimeLimit;
}
const json::Record<SideApp>& json_record(json::Tag<SideApp>) {
  return kSideApp;
}

}  // namespace orvel
