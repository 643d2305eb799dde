#pragma once

// The other browsers installed for the same user whose bookmarks and
// history can be imported: the Chromium family under the user's
// configuration folder and Firefox under its folders in the configuration
// folder and in the home folder. Only folders, file metadata and one small text file per browser
// are looked at; no database is opened.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.h"

namespace orvel::imports {

// Which reader a source needs.
enum class ImportEngine { Chromium, Firefox };

// One Chromium-family browser searched for; `folder` is relative to the
// configuration folder, empty for a browser never built for this system.
struct BrowserEntry {
  std::string_view id;
  std::string_view name;
  std::string_view folder;
  bool single_profile = false;
};

// The browsers searched, in the order they are listed.
std::span<const BrowserEntry> browser_table();

inline constexpr std::string_view kFirefoxId = "firefox";
inline constexpr std::string_view kFirefoxName = "Mozilla Firefox";

struct ImportProfile {
  std::string name;
  std::filesystem::path path;
  bool has_bookmarks = false;
  bool has_history = false;

  bool operator==(const ImportProfile&) const = default;
};

struct ImportSource {
  std::string id;
  std::string name;
  std::vector<ImportProfile> profiles;  // never empty
  ImportEngine engine = ImportEngine::Chromium;

  bool operator==(const ImportSource&) const = default;
};

// Where the browsers keep their profiles. Empty: not searched.
struct ImportPlaces {
  std::filesystem::path chromium_base;  // the user's configuration folder
  // Firefox's folders with a profiles.ini, searched in this order.
  std::vector<std::filesystem::path> firefox_dirs;
};

// From the environment: XDG_CONFIG_HOME when set and absolute, else
// .config in the home folder; for Firefox, mozilla/firefox in that
// configuration folder (where newer releases keep their profiles), then
// .mozilla/firefox in the home folder. The home folder is HOME when set
// and not empty, else the user database's.
ImportPlaces import_places();

// Every browser with at least one importable profile: the table's browsers
// in table order, then Firefox. Never fails; a problem only leaves a
// browser or a profile out.
std::vector<ImportSource> scan_import_sources();
std::vector<ImportSource> scan_import_sources(const ImportPlaces& places);

// A Chromium-family profile folder with bookmarks or history; none when it
// holds neither.
std::optional<ImportProfile> chromium_profile_files(const std::filesystem::path& folder, std::string name);

// Completes one profiles.ini section: appends its profile when its folder
// holds places.sqlite, and empties `name` and `path` in every case.
void firefox_profiles_with_places(const std::filesystem::path& firefox_dir, std::string& name, std::string& path,
                                  bool relative, std::vector<ImportProfile>& out);

// Whether `path` is one of the profiles the scan finds for the browser
// `id`, compared as the page sends them back.
bool is_scanned_profile(std::span<const ImportSource> sources, std::string_view id, std::string_view path);

// The sources as the settings page receives them.
json::Value import_sources_json(std::span<const ImportSource> sources);

}  // namespace orvel::imports
