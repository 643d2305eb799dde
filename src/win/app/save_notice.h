#pragma once

// Where every write of the user's stored data reports: a failure is logged
// by its writer and told to the user here, once per kind of data and cause,
// while the browser goes on trying; the chrome page shows what is not saved
// for as long as it is not.

#include <string>
#include <string_view>

#include "core/result.h"
#include "win/app/app.h"

namespace orvel::win {

// The data as the notice names it.
namespace saved_data {
inline constexpr std::string_view kSession = "các tab đang mở";
inline constexpr std::string_view kSettings = "cài đặt";
inline constexpr std::string_view kBookmarks = "dấu trang";
inline constexpr std::string_view kProfiles = "danh sách hồ sơ";
inline constexpr std::string_view kDownloads = "danh sách tải xuống";
inline constexpr std::string_view kStats = "thống kê chặn quảng cáo";
inline constexpr std::string_view kUsage = "thời gian dùng trang web";
inline constexpr std::string_view kExtensions = "danh sách tiện ích";
inline constexpr std::string_view kHistory = "lịch sử duyệt web";

// The kinds kept in one file per profile, each file told apart by its key.
inline constexpr std::string_view kBookmarkFiles = "bookmarks";
inline constexpr std::string_view kExtensionFiles = "extensions";
inline constexpr std::string_view kHistoryFiles = "history";
inline std::string file_key(std::string_view kind, std::string_view which) {
  return std::string(kind) + ":" + std::string(which);
}
}  // namespace saved_data

// Takes the outcome of one write of `data`. A failure of a kind the user
// was not told of in this run opens the notice in the active window's
// chrome page; any change of what is unsaved goes to every window's state.
void note_save(App& app, std::string_view data, const Status& outcome);
// The same for one of several files of a kind, `key` telling them apart.
void note_save(App& app, std::string_view key, std::string_view data, const Status& outcome);

// Whether the last write of some data of `kind` failed: a data's name, or
// one of the kinds kept in a file per profile.
bool unsaved_now(const App& app, std::string_view kind);

// Writes the settings, told as above; `settings_dirty` is cleared only when
// the write went through, so the next save tick tries again.
void save_settings_now(App& app);

// The state's list of what is not saved: [{data, cause}].
json::Value unsaved_json(const App& app);

}  // namespace orvel::win
