#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel::downloads {

// What the default download folder is found from.
struct FolderEnv {
  std::string home;             // the home folder; empty when unknown
  std::string xdg_config_home;  // $XDG_CONFIG_HOME; empty when unset
};

// The environment of this process: HOME (or the user database's home) and
// XDG_CONFIG_HOME.
FolderEnv folder_env();

// The folder XDG_DOWNLOAD_DIR names in a user-dirs.dirs text: a quoted
// absolute path, or one that starts with "$HOME"; the last such line wins.
std::optional<std::string> xdg_download_dir(std::string_view user_dirs, std::string_view home);

// Where downloads go: the `downloadDir` setting as it is when it is not
// blank and is an absolute path; else the user's XDG download folder; else
// Downloads in the home folder. Empty when there is no home folder to
// fall back on: never the current folder.
std::string download_dir(std::string_view setting, const FolderEnv& env);

// The same in this process's environment.
std::string download_dir(std::string_view setting);

}  // namespace orvel::downloads
