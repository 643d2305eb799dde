// The browser's executable started for real: where it keeps its data, and
// that what it writes there is its user's alone.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/browser_run.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
using testing::BrowserRun;
using testing::ScopedEnv;
using testing::TempDir;
using testing::VirtualDisplay;

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 07777;
  return info.st_mode & 07777;
}

// Every file a run leaves in the data directory is 0600 and every folder it
// makes 0700, under the usual mask and under one that keeps every bit; a
// data directory the user made beforehand keeps its own mode. What the web
// engine writes inside WebView/ follows the engine's own rules: the 0700
// folders above it keep it private.
TEST(DataDirModes, WhatARunWritesIsPrivate) {
  const VirtualDisplay display(1280, 1024);
  for (const mode_t mask : {mode_t{022}, mode_t{0}}) {
    for (const bool made_beforehand : {false, true}) {
      const std::string name = fmt::format("mask {:03o}, {}", mask, made_beforehand ? "folder made 0755" : "new");
      const testing::ScopedUmask umask(mask);
      TempDir temp;
      const fs::path data = made_beforehand ? temp / "data" : temp / "new/data";
      if (made_beforehand) {
        ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
      }

      BrowserRun run(display, data, {});
      EXPECT_EQ(run.close(), 0) << name << "\n" << run.standard_error();

      std::vector<std::string> written;
      for (const auto& entry : fs::recursive_directory_iterator(data)) {
        const std::string relative = fs::relative(entry.path(), data).string();
        // The engine's own stores keep their modes inside private folders.
        if (relative.starts_with("WebView/") || relative.starts_with("Filters/webkit/")) continue;
        EXPECT_EQ(mode_of(entry.path()), entry.is_directory() ? 0700u : 0600u) << name << ": " << relative;
        // What the filter run has written by the close depends on timing.
        if (!relative.starts_with("Filters/")) written.push_back(relative);
      }
      std::sort(written.begin(), written.end());
      EXPECT_EQ(written, (std::vector<std::string>{"Filters", "Logs", "Logs/orvel.log", "WebView", "orvel-browser.sock",
                                                   "run-state.json", "session.json", "settings.json", "stats.json"}))
          << name;
      EXPECT_EQ(mode_of(data), made_beforehand ? 0755u : 0700u) << name;
      if (!made_beforehand) {
        EXPECT_EQ(mode_of(temp / "new"), 0700u) << name;
      }
    }
  }
}

// Without ORVEL_DATA_DIR the data goes where desktop programs keep theirs.
TEST(DataDirLocation, FollowsTheDesktopRuleWithoutTheVariable) {
  const VirtualDisplay display(1280, 1024);
  const ScopedEnv no_variable("ORVEL_DATA_DIR", std::nullopt);
  const std::string relative = "orvel-relative-xdg-" + std::to_string(::getpid());
  struct Case {
    const char* name;
    std::optional<std::string> xdg_data_home;  // relative to the home folder when it starts with "~/"
    std::string expected;                      // relative to the home folder
  };
  const Case cases[] = {
      {"absolute XDG_DATA_HOME", "~/xdg data", "xdg data/OrvelBrowser"},
      {"no XDG_DATA_HOME", std::nullopt, ".local/share/OrvelBrowser"},
      {"relative XDG_DATA_HOME", relative, ".local/share/OrvelBrowser"},
  };
  for (const Case& c : cases) {
    TempDir home;
    std::optional<std::string> xdg = c.xdg_data_home;
    if (xdg && xdg->starts_with("~/")) xdg = (home / xdg->substr(2)).string();
    const ScopedEnv home_variable("HOME", home.path().string());
    const ScopedEnv xdg_variable("XDG_DATA_HOME", xdg);

    BrowserRun run(display, std::nullopt, {});
    EXPECT_EQ(run.close(), 0) << c.name << "\n" << run.standard_error();
    EXPECT_TRUE(fs::exists(home / c.expected / "Logs/orvel.log")) << c.name;
    EXPECT_TRUE(fs::exists(home / c.expected / "run-state.json")) << c.name;
    EXPECT_FALSE(fs::exists(relative)) << c.name;
  }
}

}  // namespace
}  // namespace orvel
