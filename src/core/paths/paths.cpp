/*
 * Works out where the browser keeps its files and creates those folders with mode 0700. data_dir()
 * is the root that the profile and log paths are built on, and it comes from the environment, then
 * the home folder, then the temporary folder. Computing a path creates nothing; the create and
 * make functions do that, all through make_private_dirs(). Nothing is cached, so a changed
 * environment variable moves later results.
 */
#include "core/paths/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "core/text/utf8.h"

namespace orvel::paths {
namespace fs = std::filesystem;

namespace {

std::string password_database_home() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no size, hence the fallback.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is no error to getpwuid_r: it returns 0 and leaves `found` null, so
  // both are tested. The home folder's text lies in `buffer`, so it is returned as a string of its
  // own.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
  return found->pw_dir != nullptr ? found->pw_dir : "";
}

}  // namespace

std::string home_dir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  return password_database_home();
}

namespace {

fs::path temp_dir() {
  std::error_code ignored;
  fs::path dir = fs::temp_directory_path(ignored);
  return dir.empty() ? fs::path("/tmp") : dir;
}

// Where desktop programs keep their data: XDG_DATA_HOME when it is an
// absolute path (a relative one is invalid and ignored), else .local/share
// in the home folder, else the temporary folder itself.
fs::path user_data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && *xdg == '/') return xdg;
  const std::string home = home_dir();
  return home.empty() ? temp_dir() : fs::path(home) / ".local/share";
}

}  // namespace

fs::path data_dir() {
  if (const char* set = std::getenv("ORVEL_DATA_DIR")) {
    const std::string_view value(set);
    if (text::is_valid_utf8(value) && !text::is_blank(value)) return fs::path(value);
  }
  return user_data_home() / "OrvelBrowser";
}

std::string profile_folder_name(std::string_view profile_id) {
  std::string name;
  for (const char c : profile_id) {
    const bool kept =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    // Dots and slashes go too, so "../p2" becomes "p2" and cannot climb out of the folder.
    if (kept) name += c;
  }
  return name;
}

fs::path profile_dir(std::string_view profile_id) {
  std::string name = profile_folder_name(profile_id);
  // An empty name would make the path Profiles/ itself, the parent of all profiles.
  if (name.empty()) name = "default";
  return data_dir() / "Profiles" / name;
}

std::string path_text(const fs::path& path) {
  return text::repair_utf8(path.string());
}

fs::path logs_dir() {
  return data_dir() / "Logs";
}

bool host_matches(std::string_view domain, std::string_view host) {
  if (host == domain) return true;
  return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

Status make_private_dirs(const fs::path& dir) {
  if (dir.empty()) return {};
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return {};
  const fs::path parent = dir.parent_path();
  // Ancestors come first, since mkdir makes one level only. The recursion ends at an existing
  // folder, at an empty parent (a relative path) or at the root, which is its own parent.
  if (!parent.empty() && parent != dir) ORVEL_TRY(make_private_dirs(parent));
  // EEXIST is let through because another process may have made the folder since the test above;
  // it also arises when a plain file has the name, which the next test reports.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return fail(dir.string() + ": " + std::strerror(errno));
  if (!fs::is_directory(dir, ec)) return fail(dir.string() + ": " + std::strerror(ENOTDIR));
  return {};
}

Status create_data_dirs() {
  // Taken once, so that both folders land under the same root.
  const fs::path dir = data_dir();
  ORVEL_TRY(make_private_dirs(dir / "Profiles"));
  return make_private_dirs(dir / "Logs");
}

EngineDirs engine_dirs(const fs::path& store) {
  return {store / "data", store / "cache"};
}

Status make_engine_dirs(const EngineDirs& dirs) {
  ORVEL_TRY(make_private_dirs(dirs.data));
  return make_private_dirs(dirs.cache);
}

}  // namespace orvel::paths
