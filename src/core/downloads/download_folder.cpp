/*
 * Finds the folder downloads are saved to. An absolute setting wins without touching the disk;
 * otherwise the user-dirs.dirs file is located from the environment, read and scanned line by
 * line, and the home folder is the last resort. Each step that yields nothing hands over to the
 * next.
 */
#include "core/downloads/download_folder.h"

#include <cstdlib>
#include <filesystem>

#include "core/paths/paths.h"
#include "core/text/utf8.h"
#include "core/vault/file_io.h"

namespace orvel::downloads {
namespace fs = std::filesystem;
namespace {

bool is_blank_or_tab(char c) {
  return c == ' ' || c == '\t';
}

std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && is_blank_or_tab(text.front())) text.remove_prefix(1);
  return text;
}

// The folder of one `XDG_DOWNLOAD_DIR="…"` line, when the line is one.
std::optional<std::string> download_dir_of_line(std::string_view line, std::string_view home) {
  constexpr std::string_view key = "XDG_DOWNLOAD_DIR";
  line = skip_blanks(line);
  if (!line.starts_with(key)) return std::nullopt;
  line = skip_blanks(line.substr(key.size()));
  // Also turns away longer keys that merely begin with the same text, such as XDG_DOWNLOAD_DIRS.
  if (!line.starts_with('=')) return std::nullopt;
  line = skip_blanks(line.substr(1));
  const std::size_t close = line.rfind('"');
  // A lone opening quote is also the last quote, at 0, so the value was never closed. Text after
  // the last quote is ignored.
  if (!line.starts_with('"') || close == 0) return std::nullopt;
  std::string_view value = line.substr(1, close - 1);
  std::string folder;
  if (value.starts_with("$HOME")) {
    value.remove_prefix(5);
    // The name must end right after "$HOME": "$HOME/Files" with home "/home/u" gives
    // "/home/u/Files", while "$HOMEX/Files" is refused.
    if (home.empty() || !(value.empty() || value.starts_with('/'))) return std::nullopt;
    folder = home;
  } else if (!value.starts_with('/')) {
    return std::nullopt;
  }
  folder += value;
  while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  return folder;
}

fs::path user_dirs_file(const FolderEnv& env) {
  // A relative XDG_CONFIG_HOME is ignored as if unset, since it would depend on the current
  // folder.
  if (!env.xdg_config_home.empty() && fs::path(env.xdg_config_home).is_absolute())
    return fs::path(env.xdg_config_home) / "user-dirs.dirs";
  if (env.home.empty()) return {};
  return fs::path(env.home) / ".config" / "user-dirs.dirs";
}

}  // namespace

FolderEnv folder_env() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return FolderEnv{paths::home_dir(), config ? config : ""};
}

std::optional<std::string> xdg_download_dir(std::string_view user_dirs, std::string_view home) {
  std::optional<std::string> found;
  while (!user_dirs.empty()) {
    const std::size_t end = user_dirs.find('\n');
    // The last line may lack a line break: `end` is then npos and substr takes all that is left.
    const std::string_view line = user_dirs.substr(0, end);
    user_dirs = end == std::string_view::npos ? std::string_view() : user_dirs.substr(end + 1);
    // A later line that does not parse leaves the earlier folder in place.
    if (auto folder = download_dir_of_line(line, home)) found = std::move(folder);
  }
  return found;
}

std::string download_dir(std::string_view setting, const FolderEnv& env) {
  if (!text::is_blank(setting) && setting.starts_with('/')) return std::string(setting);
  if (const fs::path file = user_dirs_file(env); !file.empty()) {
    vault::ReadResult read = vault::read_file(file);
    // A file that is missing or cannot be read is no error here; the Downloads folder is used
    // instead.
    if (read.ok()) {
      if (auto folder = xdg_download_dir(read.value(), env.home)) return *folder;
    }
  }
  if (env.home.empty()) return {};
  return (fs::path(env.home) / "Downloads").string();
}

std::string download_dir(std::string_view setting) {
  return download_dir(setting, folder_env());
}

}  // namespace orvel::downloads
