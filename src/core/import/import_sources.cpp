/*
 * Finds importable browser profiles by looking at folders and small text files, and turns the
 * findings into JSON for the settings page. A scan takes its base folders from import_places, then
 * walks the Chromium table and the Firefox folders; each candidate profile is kept only if its
 * data files exist and its path and name are valid UTF-8. Problems on the way yield empty lists
 * instead of errors. The path text sent to the page is later matched against a scan by
 * is_scanned_profile, so both sides must produce it the same way.
 */
#include "core/import/import_sources.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "core/import/source_file.h"
#include "core/json/json.h"
#include "core/paths/paths.h"
#include "core/text/utf8.h"

namespace orvel::imports {
namespace fs = std::filesystem;

namespace {

// An empty folder makes the scan skip the entry. The last field marks a browser whose own folder
// is the profile, with no profile folders below it.
constexpr BrowserEntry kBrowsers[] = {
    {"chrome", "Google Chrome", "google-chrome", false},
    {"edge", "Microsoft Edge", "microsoft-edge", false},
    {"brave", "Brave", "BraveSoftware/Brave-Browser", false},
    {"arc", "Arc", "", false},
    {"vivaldi", "Vivaldi", "vivaldi", false},
    {"chromium", "Chromium", "chromium", false},
    {"opera", "Opera", "opera", true},
};

// Each `/`-separated part joined in turn.
fs::path join_parts(fs::path base, std::string_view parts, char separator) {
  // Empty parts are skipped, so doubled or leading separators add nothing. Joining part by part
  // also matters because `/=` with an absolute path would replace the base:
  // "BraveSoftware/Brave-Browser" is appended as two plain names.
  while (!parts.empty()) {
    const size_t end = parts.find(separator);
    const std::string_view part = parts.substr(0, end);
    if (!part.empty()) base /= fs::path(std::string(part));
    if (end == std::string_view::npos) break;
    parts.remove_prefix(end + 1);
  }
  return base;
}

// The error_code overload turns a missing or unreadable folder into false instead of an exception.
bool is_folder(const fs::path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

// A profile whose path cannot travel to the page as text is left out
// rather than failing the whole answer.
void add_profile(std::vector<ImportProfile>& out, std::optional<ImportProfile> profile) {
  // Both texts end up as JSON strings in profile_json, which have to be UTF-8.
  if (profile && text::is_valid_utf8(profile->path.string()) && text::is_valid_utf8(profile->name))
    out.push_back(std::move(*profile));
}

using ProfileKey = std::pair<std::string, std::string>;  // folder, display name

// Reads the profile list the browser keeps about itself. An empty result, whether from a missing
// file, bad JSON or no usable member, makes chromium_profiles fall back to listing the folder.
std::vector<ProfileKey> keys_from_local_state(const fs::path& browser) {
  std::vector<ProfileKey> keys;
  Result<std::string> text = read_source_file(browser / "Local State");
  if (!text) return keys;
  json::Value state;
  if (!json::parse(*text, state)) return keys;
  // The pointer checks both levels at once: contains is false when either "profile" or
  // "info_cache" is missing.
  const json::Value::json_pointer pointer("/profile/info_cache");
  if (!state.contains(pointer)) return keys;
  const json::Value& cache = state.at(pointer);
  if (!cache.is_object()) return keys;
  // Members come in ascending byte order of their names. A key names a
  // folder inside the browser's own: one that would lead out of it is no
  // profile.
  for (const auto& [key, member] : cache.items()) {
    if (key.empty() || key == "." || key == ".." || key.find('/') != std::string::npos) continue;
    // The folder name stands in when the member has no string "name".
    std::string name = key;
    if (member.is_object() && member.contains("name") && member["name"].is_string())
      name = member["name"].get<std::string>();
    keys.emplace_back(key, std::move(name));
  }
  return keys;
}

// Fallback that recognises profiles by folder name alone, so the name is also what the user sees.
std::vector<ProfileKey> keys_from_listing(const fs::path& browser) {
  std::vector<ProfileKey> keys;
  std::error_code error;
  fs::directory_iterator it(browser, error);
  if (error) return keys;
  // The increment reports through `error` instead of throwing; a listing that breaks off keeps the
  // names found so far.
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::string name = text::repair_utf8(it->path().filename().string());
    if (name == "Default" || name.starts_with("Profile ")) keys.emplace_back(name, name);
  }
  return keys;
}

std::vector<ImportProfile> chromium_profiles(const fs::path& browser) {
  std::vector<ProfileKey> keys = keys_from_local_state(browser);
  if (keys.empty()) keys = keys_from_listing(browser);
  // Directory order is unspecified, so the keys are sorted: "Default" first, the rest by bytes.
  // "Profile 10" therefore comes before "Profile 2".
  std::stable_sort(keys.begin(), keys.end(), [](const ProfileKey& a, const ProfileKey& b) {
    const bool a_default = a.first == "Default", b_default = b.first == "Default";
    if (a_default != b_default) return a_default;
    return a.first < b.first;
  });
  std::vector<ImportProfile> profiles;
  for (auto& [key, name] : keys) add_profile(profiles, chromium_profile_files(browser / key, std::move(name)));
  return profiles;
}

// Walks the INI text line by line, collecting one section's fields in `name`, `path` and
// `relative`. Because the fields may come in any order, a section is completed only when the next
// header or the end of the text is reached.
std::vector<ImportProfile> firefox_profiles(const fs::path& firefox_dir) {
  std::vector<ImportProfile> profiles;
  Result<std::string> text = read_source_file(firefox_dir / "profiles.ini");
  if (!text || !text::is_valid_utf8(*text)) return profiles;
  bool in_profile = false, relative = true;
  std::string name, path;
  std::vector<ImportProfile> found;
  std::string_view rest = *text;
  while (true) {
    const size_t end = rest.find('\n');
    // Without a further newline `end` is npos and substr takes the whole rest, so an unterminated
    // last line is still handled before the loop breaks.
    std::string_view line = rest.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = text::trim_unicode_space(line);
    if (line.starts_with('[')) {
      if (in_profile) firefox_profiles_with_places(firefox_dir, name, path, relative, found);
      // Reset for each section, because a section without IsRelative counts as relative and must
      // not inherit the previous one's setting.
      relative = true;
      // Fields under other headers, such as "[General]", are ignored until the next profile
      // header.
      in_profile = line.starts_with("[Profile");
    } else if (in_profile && !line.empty()) {
      if (line.starts_with("Name="))
        name = line.substr(5);
      else if (line.starts_with("Path="))
        path = line.substr(5);
      else if (line.starts_with("IsRelative="))
        relative = line.substr(11) != "0";
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // No header follows the last section, so it is completed here.
  if (in_profile) firefox_profiles_with_places(firefox_dir, name, path, relative, found);
  // The INI text is known to be UTF-8, but the folder put in front of a relative path may not be,
  // hence the check in add_profile.
  for (ImportProfile& profile : found) add_profile(profiles, std::move(profile));
  return profiles;
}

json::Value profile_json(const ImportProfile& profile) {
  return {{"name", profile.name},
          {"path", profile.path.string()},
          {"hasBookmarks", profile.has_bookmarks},
          {"hasHistory", profile.has_history}};
}

}  // namespace

std::span<const BrowserEntry> browser_table() {
  return kBrowsers;
}

// Without a usable XDG_CONFIG_HOME or a home folder the places stay empty, and the scan then finds
// nothing. The order of firefox_dirs decides which entry survives when two lists name the same
// profile.
ImportPlaces import_places() {
  ImportPlaces places;
  const std::string home = paths::home_dir();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/')
    places.chromium_base = config;
  else if (!home.empty())
    places.chromium_base = fs::path(home) / ".config";
  if (!places.chromium_base.empty()) places.firefox_dirs.push_back(places.chromium_base / "mozilla" / "firefox");
  if (!home.empty()) places.firefox_dirs.push_back(fs::path(home) / ".mozilla" / "firefox");
  return places;
}

std::vector<ImportSource> scan_import_sources() {
  return scan_import_sources(import_places());
}

std::vector<ImportSource> scan_import_sources(const ImportPlaces& places) {
  std::vector<ImportSource> sources;
  if (!places.chromium_base.empty()) {
    for (const BrowserEntry& entry : kBrowsers) {
      if (entry.folder.empty()) continue;
      const fs::path browser = join_parts(places.chromium_base, entry.folder, '/');
      if (!is_folder(browser)) continue;
      std::vector<ImportProfile> profiles;
      // The browser's folder is itself the profile here, and as there is no profile name to read,
      // the browser's name is shown.
      if (entry.single_profile)
        add_profile(profiles, chromium_profile_files(browser, std::string(entry.name)));
      else
        profiles = chromium_profiles(browser);
      // Keeps the rule that a source's profiles are never empty.
      if (!profiles.empty())
        sources.push_back(
            {std::string(entry.id), std::string(entry.name), std::move(profiles), ImportEngine::Chromium});
    }
  }
  // Profiles from all the Firefox folders are merged into a single source.
  std::vector<ImportProfile> profiles;
  for (const fs::path& firefox_dir : places.firefox_dirs) {
    if (firefox_dir.empty()) continue;
    // Both folders' lists may name the same absolute profile: it is offered once.
    for (ImportProfile& profile : firefox_profiles(firefox_dir))
      if (std::none_of(profiles.begin(), profiles.end(),
                       [&](const ImportProfile& p) { return p.path == profile.path; }))
        profiles.push_back(std::move(profile));
  }
  if (!profiles.empty())
    sources.push_back({std::string(kFirefoxId), std::string(kFirefoxName), std::move(profiles), ImportEngine::Firefox});
  return sources;
}

// Either bookmarks file is enough to set the bookmarks flag. Only existence is checked, so reading
// a profile offered here can still fail.
std::optional<ImportProfile> chromium_profile_files(const fs::path& folder, std::string name) {
  const bool bookmarks = is_regular_source(folder / "Bookmarks") || is_regular_source(folder / "AccountBookmarks");
  const bool history = is_regular_source(folder / "History");
  if (!bookmarks && !history) return std::nullopt;
  return ImportProfile{std::move(name), folder, bookmarks, history};
}

void firefox_profiles_with_places(const fs::path& firefox_dir, std::string& name, std::string& path, bool relative,
                                  std::vector<ImportProfile>& out) {
  if (!path.empty()) {
    fs::path folder;
    if (relative) {
      std::string parts = path;
      // Both separators are accepted by mapping one to the other: "Profiles/ab.default" becomes
      // "Profiles\ab.default" and is joined as two parts under firefox_dir.
      std::replace(parts.begin(), parts.end(), '/', '\\');
      folder = join_parts(firefox_dir, parts, '\\');
    } else {
      folder = path;
    }
    if (is_regular_source(folder / "places.sqlite"))
      out.push_back({name.empty() ? path : name, std::move(folder), true, true});
  }
  // The caller reuses these strings for the next section, which would otherwise inherit values it
  // does not set itself.
  name.clear();
  path.clear();
}

// The id and the path must match within the same source: a path found for one browser is refused
// under another's id. The comparison is on exact text, as written by profile_json.
bool is_scanned_profile(std::span<const ImportSource> sources, std::string_view id, std::string_view path) {
  return std::any_of(sources.begin(), sources.end(), [&](const ImportSource& source) {
    return source.id == id && std::any_of(source.profiles.begin(), source.profiles.end(),
                                          [&](const ImportProfile& profile) { return profile.path.string() == path; });
  });
}

json::Value import_sources_json(std::span<const ImportSource> sources) {
  // Starts as an explicit array, so an empty scan is sent as [] and not as null.
  json::Value list = json::Value::array();
  for (const ImportSource& source : sources) {
    json::Value profiles = json::Value::array();
    for (const ImportProfile& profile : source.profiles) profiles.push_back(profile_json(profile));
    list.push_back({{"id", source.id},
                    {"name", source.name},
                    {"engine", source.engine == ImportEngine::Firefox ? "firefox" : "chromium"},
                    {"profiles", std::move(profiles)}});
  }
  return list;
}

}  // namespace orvel::imports
