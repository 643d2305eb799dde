#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace orvel::testing {

// A program started with its own arguments and extra environment entries
// ("NAME=value", each in place of an inherited one of that name). Its end
// is collected by a thread of its own, so that the process never lingers
// as a zombie that still answers the signal-0 probe.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {}, std::optional<uid_t> as_user = std::nullopt) {
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A given entry replaces the inherited one of its name: a program that
    // reads the first of two could otherwise see either.
    std::vector<std::string> env_text = env;
    const auto given = [&](std::string_view entry) {
      const std::size_t eq = entry.find('=');
      if (eq == std::string_view::npos) return false;
      const std::string_view name = entry.substr(0, eq + 1);
      for (const std::string& e : env)
        if (std::string_view(e).starts_with(name)) return true;
      return false;
    };
    for (char** e = environ; *e; ++e)
      if (!given(*e)) env_text.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (as_user) {
      // Only async-signal-safe calls between fork and exec.
      pid_ = ::fork();
      if (pid_ == 0) {
        if (::setgid(*as_user) != 0 || ::setuid(*as_user) != 0) ::_exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
      }
      if (pid_ < 0) pid_ = 0;
    } else if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
      pid_ = 0;
    }
    if (pid_ > 0)
      reaper_ = std::thread([this] {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        done_ = true;
      });
  }
  ~ChildProcess() {
    if (reaper_.joinable()) {
      if (!done_) ::kill(pid_, SIGKILL);
      reaper_.join();
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // Waits for the end; the exit status (128 + signal when killed).
  int wait() {
    if (reaper_.joinable()) reaper_.join();
    return status_.value_or(-1);
  }

 private:
  pid_t pid_ = 0;
  std::thread reaper_;
  std::optional<int> status_;
  std::atomic<bool> done_{false};
};

}  // namespace orvel::testing
