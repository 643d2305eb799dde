/*
 * Declares one plain struct per command, holding the values that came with it, and the json_record
 * overloads that connect those structs to their JSON tables. Text becomes a command in two steps:
 * the name picks the struct, then the struct's Record fills its members. A struct with no members
 * has no overload, as its name is the whole message. The structs own their strings, so a decoded
 * command does not depend on the text it was read from.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json/json.h"

#include "core/ipc/records.h"

// Commands of places, spaces, downloads, limits, extensions and tasks
// (indices 68 to 126, and the bookmarks page's 127 and 128).
namespace orvel::ipc::cmd {

struct HistoryQuery {
  std::string query;
  // The zero only gives the member a defined value; the table requires the key, so a decoded
  // command holds what was sent.
  std::uint64_t offset = 0;
};
struct HistoryDelete {
  std::string url;
};
struct HistoryClear {
  // Signed, unlike the ids and offsets around it.
  std::int64_t since = 0;  // 0 clears the whole history
};
// Empty on purpose: the type itself is the request. Giving it a member also takes a table and a
// json_record overload.
struct BookmarksQuery {};
struct BookmarkAdd {
  std::string title;
  std::string url;
};
struct BookmarkRemove {
  std::uint64_t id = 0;
};
struct BookmarkRename {
  std::uint64_t id = 0;
  std::string title;
};
struct ImportScan {};
// The two plain bools must be sent, the two std::optional members may be missing. The member types
// and the required or optional rows of the table have to be changed together.
struct ImportRun {
  std::string browser;
  std::string path;
  bool bookmarks = false;
  bool history = false;
  std::optional<std::string> profile;
  std::optional<bool> remember;
};
struct UpdateFilters {};
struct ToggleReader {};
struct ZapStart {};
struct ZapReset {
  std::string host;
};
struct SetBoost {
  std::string host;
  // Held by value, so the command carries a full copy of the boost and not a reference to a stored
  // one.
  Boost boost;
};
struct RemoveBoost {
  std::string host;
};
struct OpenBoost {};
struct ToMainWindow {};
struct SpaceGo {
  std::string profile;
  // Means a space only together with profile.
  std::uint32_t id = 0;
};
struct SpaceNew {
  std::optional<std::string> profile;
  // 64 bits like the other tab ids; std::nullopt when the message names no tab.
  std::optional<std::uint64_t> tab;
};
struct SpaceEdit {
  std::string profile;
  std::uint32_t id = 0;
};
struct SpaceUpdate {
  std::string profile;
  std::uint32_t id = 0;
  // std::nullopt means no name was sent, which is not the same as an empty one. The same holds for
  // color.
  std::optional<std::string> name;
  std::optional<std::string> color;
};
struct SpaceDelete {
  std::string profile;
  std::uint32_t id = 0;
};
struct TabToSpace {
  std::uint64_t id = 0;
  // Stands without a profile, unlike the id in SpaceGo, so the receiver needs another way to tell
  // which profile is meant.
  std::uint32_t space = 0;
};
struct DownloadMedia {
  std::uint64_t tab = 0;
  std::string url;
};
struct HttpFallback {
  std::uint64_t tab = 0;
};
struct DownloadAction {
  std::uint64_t id = 0;
  std::string action;
};
struct DownloadsRequest {};
struct DownloadsMenu {
  std::string action;
};
struct NewsRequest {
  std::optional<bool> force;
};
struct NewtabUpload {
  // Base64 turns 3 bytes into 4 characters, so 12582912 bytes of picture become 16777216
  // characters. Move this struct or pass it by reference, as a copy duplicates all of it.
  std::string data;
};
struct SwitchProfile {
  std::string profile;
};
struct SwitchSpace {
  std::optional<std::string> profile;
  // Has three states: true, false and not sent. Testing the optional itself only tells whether a
  // value came, not whether it is true.
  std::optional<bool> incognito;
};
struct PickDownloadDir {
  std::optional<bool> reset;
};
struct OpenBlockedPopup {
  std::string url;
};
struct AllowPopups {
  std::string host;
  bool allow = false;
};
struct Restart {};
struct CheckUpdate {};
struct LimitAction {
  std::string action;
  std::string host;
};
struct LimitSet {
  std::string host;
  std::uint32_t minutes = 0;
};
struct LimitRemove {
  std::string host;
};
struct UsageRequest {};
struct UiError {
  std::string message;
};
struct UiSlow {
  std::uint64_t ms = 0;
};
struct ContextAction {
  // Refers to a list kept elsewhere, so it has a meaning only while that list is unchanged.
  std::uint64_t index = 0;
};
struct UpdateSnooze {};
struct UpdateDownloadPage {};
struct ExtInstallStore {
  std::string input;
};
struct ExtInstallFile {};
struct ExtInstallFolder {};
struct ExtSetEnabled {
  std::string dir;
  bool enabled = false;
};
struct ExtRemove {
  std::string dir;
};
struct ExtOpen {
  std::string dir;
  std::string page;
};
struct TasksRequest {};
struct TaskEndProcess {
  std::uint32_t pid = 0;
};
struct StopTab {
  std::uint64_t id = 0;
  // Read it with value_or or after a check, since the key may be missing.
  std::optional<bool> reload;
};
struct RestoreCrashedSession {};
struct OpenLogs {};
struct ReenableFeature {
  std::string name;
};
struct ClearBrowsingData {
  std::optional<std::string> profile;
};
// One window of a folder's direct children; no id: the top level. No limit:
// the usual window.
struct BookmarkFolder {
  std::optional<std::uint64_t> id;
  std::uint64_t offset = 0;
  // A limit of 0 is a value that was sent and differs from std::nullopt, so test for presence and
  // not for zero.
  std::optional<std::uint64_t> limit;
};
struct BookmarkSearch {
  std::string query;
  std::uint64_t offset = 0;
};
// The user's answer to tab `id`'s question whether its site may download
// several files by itself.
struct AnswerDownloads {
  std::uint64_t id = 0;
  bool allow = false;
};

// How the fields of each command with fields are read and written.
const json::Record<HistoryQuery>& json_record(json::Tag<HistoryQuery>);
// The definition in cmd_places.cpp must match this signature exactly; a different one would be a
// separate overload and leave this one undefined at link time.
const json::Record<HistoryDelete>& json_record(json::Tag<HistoryDelete>);
const json::Record<HistoryClear>& json_record(json::Tag<HistoryClear>);
const json::Record<BookmarkAdd>& json_record(json::Tag<BookmarkAdd>);
const json::Record<BookmarkRemove>& json_record(json::Tag<BookmarkRemove>);
const json::Record<BookmarkRename>& json_record(json::Tag<BookmarkRename>);
const json::Record<ImportRun>& json_record(json::Tag<ImportRun>);
const json::Record<ZapReset>& json_record(json::Tag<ZapReset>);
const json::Record<SetBoost>& json_record(json::Tag<SetBoost>);
const json::Record<RemoveBoost>& json_record(json::Tag<RemoveBoost>);
const json::Record<SpaceGo>& json_record(json::Tag<SpaceGo>);
const json::Record<SpaceNew>& json_record(json::Tag<SpaceNew>);
const json::Record<SpaceEdit>& json_record(json::Tag<SpaceEdit>);
const json::Record<SpaceUpdate>& json_record(json::Tag<SpaceUpdate>);
const json::Record<SpaceDelete>& json_record(json::Tag<SpaceDelete>);
const json::Record<TabToSpace>& json_record(json::Tag<TabToSpace>);
const json::Record<DownloadMedia>& json_record(json::Tag<DownloadMedia>);
const json::Record<HttpFallback>& json_record(json::Tag<HttpFallback>);
const json::Record<DownloadAction>& json_record(json::Tag<DownloadAction>);
const json::Record<DownloadsMenu>& json_record(json::Tag<DownloadsMenu>);
const json::Record<NewsRequest>& json_record(json::Tag<NewsRequest>);
const json::Record<NewtabUpload>& json_record(json::Tag<NewtabUpload>);
const json::Record<SwitchProfile>& json_record(json::Tag<SwitchProfile>);
const json::Record<SwitchSpace>& json_record(json::Tag<SwitchSpace>);
const json::Record<PickDownloadDir>& json_record(json::Tag<PickDownloadDir>);
const json::Record<OpenBlockedPopup>& json_record(json::Tag<OpenBlockedPopup>);
const json::Record<AllowPopups>& json_record(json::Tag<AllowPopups>);
const json::Record<LimitAction>& json_record(json::Tag<LimitAction>);
const json::Record<LimitSet>& json_record(json::Tag<LimitSet>);
const json::Record<LimitRemove>& json_record(json::Tag<LimitRemove>);
const json::Record<UiError>& json_record(json::Tag<UiError>);
const json::Record<UiSlow>& json_record(json::Tag<UiSlow>);
const json::Record<ContextAction>& json_record(json::Tag<ContextAction>);
const json::Record<ExtInstallStore>& json_record(json::Tag<ExtInstallStore>);
const json::Record<ExtSetEnabled>& json_record(json::Tag<ExtSetEnabled>);
const json::Record<ExtRemove>& json_record(json::Tag<ExtRemove>);
const json::Record<ExtOpen>& json_record(json::Tag<ExtOpen>);
const json::Record<TaskEndProcess>& json_record(json::Tag<TaskEndProcess>);
const json::Record<StopTab>& json_record(json::Tag<StopTab>);
const json::Record<ReenableFeature>& json_record(json::Tag<ReenableFeature>);
const json::Record<ClearBrowsingData>& json_record(json::Tag<ClearBrowsingData>);
const json::Record<BookmarkFolder>& json_record(json::Tag<BookmarkFolder>);
const json::Record<BookmarkSearch>& json_record(json::Tag<BookmarkSearch>);
// A new command with fields needs its struct, a declaration in this list, and a table with its
// definition in cmd_places.cpp.
const json::Record<AnswerDownloads>& json_record(json::Tag<AnswerDownloads>);

}  // namespace orvel::ipc::cmd
