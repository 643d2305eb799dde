#pragma once

// The browser's executable started for real on a virtual display of the
// test's own, in a data directory the test chose, and closed again as the
// user would close its window.

#include <chrono>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/x_display.h"

namespace orvel::testing {

inline const std::string kBrowserProgram = ORVEL_BINARY_DIR "/orvel";
inline constexpr const char* kNoListServer = "https://127.0.0.1:9";

class BrowserRun {
 public:
  // Standard error goes to a file of its own. Without a session bus there
  // is no keyring, and so no key: the files stay plain for the test to read,
  // and no keyring can hold the start up with a prompt nobody answers.
  // `data`: the data directory, or none to leave ORVEL_DATA_DIR as it is.
  BrowserRun(const VirtualDisplay& display, const std::optional<std::filesystem::path>& data,
             const std::vector<std::string>& args, const std::vector<std::string>& env = {})
      : display_(display), stderr_((own_ / "stderr").string()) {
    // The variables go through env(1): the shell would let the test's own
    // environment win over entries given to it twice.
    std::vector<std::string> sh{"-c", "f=$1; shift; exec env \"$@\" 2>\"$f\"", "sh", stderr_,
                                "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (own_ / "no-bus").string(),
                                "DISPLAY=" + display.name(),
                                // No test reaches the internet: the lists are
                                // asked of a port where nothing listens.
                                std::string("ORVEL_FILTER_LISTS_FROM=") + kNoListServer};
    if (data) sh.push_back("ORVEL_DATA_DIR=" + data->string());
    sh.insert(sh.end(), env.begin(), env.end());
    sh.push_back(kBrowserProgram);
    sh.insert(sh.end(), args.begin(), args.end());
    process_ = std::make_unique<ChildProcess>("/bin/sh", sh);
  }

  pid_t pid() const { return process_->pid(); }

  // The browser window (the largest of its windows titled "Orvel Browser").
  std::optional<::Window> main_window(std::chrono::seconds limit = std::chrono::seconds(60)) const {
    std::optional<::Window> found;
    wait_until(
        [&] {
          auto windows = display_.windows_of(pid(), "Orvel Browser");
          if (windows.empty() || display_.size_of(windows[0]).first < 100) return false;
          found = windows[0];
          return true;
        },
        limit);
    return found;
  }

  // Closes the browser window and waits for the exit status. A browser
  // without a window, or one that stays after the close request, is killed.
  int close() {
    if (auto w = main_window()) {
      display_.request_close(*w);
      wait_until([&] { return ::kill(pid(), 0) != 0; }, std::chrono::seconds(60));
    }
    ::kill(pid(), SIGKILL);  // gone by now, unless it failed to close
    return process_->wait();
  }

  // Ends the browser at once, as a crash or the system would: nothing of it
  // runs any more.
  int kill_now() {
    ::kill(pid(), SIGKILL);
    return process_->wait();
  }

  std::string standard_error() const { return read_bytes(stderr_); }

 private:
  const VirtualDisplay& display_;
  TempDir own_;
  std::string stderr_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace orvel::testing
