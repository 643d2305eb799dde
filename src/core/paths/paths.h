#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace orvel::paths {

// The folder that holds all state kept between runs: ORVEL_DATA_DIR exactly
// as set when it is valid UTF-8 and not blank; otherwise "OrvelBrowser" in
// XDG_DATA_HOME when that is an absolute path, else ".local/share/OrvelBrowser"
// under the home folder, or "OrvelBrowser" in the temporary folder when there
// is no home. Read afresh on every call.
std::filesystem::path data_dir();

// HOME when it is set and not empty, else the user database's home folder;
// empty when neither gives one.
std::string home_dir();

// A profile id with every character dropped but A-Z, a-z, 0-9, "_" and "-",
// so that no id can name a folder outside Profiles/.
std::string profile_folder_name(std::string_view profile_id);

// Profiles/<folder name> in the data directory; "default" when the filtered
// name is empty.
std::filesystem::path profile_dir(std::string_view profile_id);

std::filesystem::path logs_dir();

// A path as text for a page or a message: the file system's bytes need not
// be UTF-8, and one ill-formed byte would spoil the whole JSON message, so
// every ill-formed sequence becomes U+FFFD.
std::string path_text(const std::filesystem::path& path);

// True when `host` is `domain` or a subdomain of it; byte comparison, the
// callers fold case and strip trailing dots first.
bool host_matches(std::string_view domain, std::string_view host);

// Creates `dir` and every missing ancestor. New folders are private to the
// user (0700): they hold browsing data, logs and the web engine's stores.
Status make_private_dirs(const std::filesystem::path& dir);

// Creates the data directory with its Profiles/ and Logs/ folders.
Status create_data_dirs();

// The folders one web-engine data store is handed.
struct EngineDirs {
  std::filesystem::path data;   // cookies, local storage, databases
  std::filesystem::path cache;  // the pages' caches
};

// `store`/data and `store`/cache.
EngineDirs engine_dirs(const std::filesystem::path& store);

// Creates both folders, and any missing ancestor, private to the user
// (0700) before the web engine gets them: left to the engine they would
// follow the umask. Existing folders keep their mode.
Status make_engine_dirs(const EngineDirs& dirs);

}  // namespace orvel::paths
