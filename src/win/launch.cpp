/*
 * Reads and filters the process arguments. The raw argv is first made into valid UTF-8 strings;
 * the options meant for the process itself are then cut out of that list, while the automation
 * options are only copied from it. Each search stops at the first "--", so text after it is never
 * taken for an option. The pid parsed here has the range that the wait for a process needs.
 */
#include "win/launch.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <thread>

#include "core/text/utf8.h"

namespace orvel {
namespace {

constexpr std::string_view kRestartedPrefix = "--restarted=";
constexpr std::string_view kRestoreSession = "--restore-session";
constexpr std::string_view kAutomation = "--automation";
constexpr std::string_view kAutomationProfile = "--automation=profile:";

// Options end at the first "--".
std::vector<std::string>::iterator options_end(std::vector<std::string>& args) {
  // Without a "--" this is args.end(). Erasing an element invalidates the iterator, so callers ask
  // for it again at each use.
  return std::find(args.begin(), args.end(), "--");
}

#ifdef ORVEL_TEST_SEAMS
// The value of the first "<prefix><value>" option, which is removed.
std::optional<std::string> take_value(std::vector<std::string>& args, std::string_view prefix) {
  auto found =
      std::find_if(args.begin(), options_end(args), [&](const std::string& a) { return a.starts_with(prefix); });
  if (found == options_end(args)) return std::nullopt;
  std::string value = found->substr(prefix.size());
  args.erase(found);
  return value;
}
#endif

}  // namespace

std::optional<std::uint32_t> parse_restarted_pid(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so the value entering the next step is at most 2147483647 and the
    // 64-bit product can't overflow. "2147483647" passes; "2147483648" is refused at its last
    // digit.
    if (value > INT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

LaunchOptions take_launch_options(std::vector<std::string>& args) {
  LaunchOptions options;
  auto restarted = std::find_if(args.begin(), options_end(args),
                                [](const std::string& a) { return a.starts_with(kRestartedPrefix); });
  if (restarted != options_end(args)) {
    // A malformed pid counts as 0, which means no wait; the option is removed all the same.
    options.restarted_pid =
        parse_restarted_pid(std::string_view(*restarted).substr(kRestartedPrefix.size())).value_or(0);
    args.erase(restarted);
  }
  auto restore = std::find(args.begin(), options_end(args), kRestoreSession);
  if (restore != options_end(args)) {
    options.restore_session = true;
    args.erase(restore);
  }
#ifdef ORVEL_TEST_SEAMS
  options.test_update_key = take_value(args, "--test-update-key=");
  options.test_ca_file = take_value(args, "--test-ca-file=");
#endif
  return options;
}

std::optional<AutomationTarget> parse_automation(std::string_view arg) {
  if (arg == kAutomation) return AutomationTarget{};
  // The size test refuses "--automation=profile:" with nothing after the colon.
  if (!arg.starts_with(kAutomationProfile) || arg.size() == kAutomationProfile.size()) return std::nullopt;
  return AutomationTarget{.profile = std::string(arg.substr(kAutomationProfile.size()))};
}

std::vector<std::string> automation_options(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (auto it = args.begin(); it != std::find(args.begin(), args.end(), "--"); ++it)
    if (*it == kAutomation || it->starts_with(std::string(kAutomation) + "=")) out.push_back(*it);
  return out;
}

void wait_for_exit(std::uint32_t pid, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // To kill(), 0 means the caller's own process group, and a value above INT32_MAX would turn
  // negative as a pid_t and name a group too.
  if (pid == 0 || pid > INT32_MAX) return;
  for (;;) {
    // Any failure, "no such process" or "not allowed", ends the wait.
    if (::kill(static_cast<pid_t>(pid), 0) != 0) return;
    // Tested after the process check, so even a zero limit looks once.
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::vector<std::string> launch_args_from_argv(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string_view raw(argv[i]);
    std::string arg;
    // Steps by whole characters where the bytes decode and by a single byte where they don't, so
    // one bad byte between "a" and "b" gives "a", U+FFFD, "b".
    for (std::size_t at = 0; at < raw.size();) {
      if (auto cp = text::decode_utf8(raw, at)) {
        arg.append(raw.substr(at, cp->length));
        at += cp->length;
      } else {
        arg += "\uFFFD";
        ++at;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace orvel
