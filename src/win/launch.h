#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The start-up options that only the process itself acts on; every other
// argument travels on to the browser unread.
namespace orvel {

// Set when the process was started with --restore-session; read when the
// saved session is brought back. Main thread only.
inline bool restore_session_flag = false;

struct LaunchOptions {
  std::uint32_t restarted_pid = 0;  // 0: nothing to wait for
  bool restore_session = false;
#ifdef ORVEL_TEST_SEAMS
  std::optional<std::string> test_update_key{};  // --test-update-key=<base64>
  std::optional<std::string> test_ca_file{};     // --test-ca-file=<path>
#endif
};

#ifdef ORVEL_TEST_SEAMS
// What a test build was handed for its update checks instead of the
// release key and the system trust alone; read at start-up.
struct UpdateTestSeams {
  std::optional<std::string> key{};
  std::optional<std::string> ca_file{};
};
inline UpdateTestSeams update_test_seams{};
#endif

// The pid of "--restarted=<pid>": an optional "+" and decimal digits only.
// Nothing for any other text, and for values beyond the signed 32-bit range,
// which the system would take as process groups.
std::optional<std::uint32_t> parse_restarted_pid(std::string_view text);

// Removes the first "--restarted=" and the first "--restore-session" (and
// in a test build the first "--test-update-key=" and "--test-ca-file=") in
// front of the first "--" and returns what they said; later occurrences and
// everything from "--" on stay as they are.
LaunchOptions take_launch_options(std::vector<std::string>& args);

// What WebDriver may drive, for tests: "--automation" the browser's own
// views, "--automation=profile:<id>" the pages of that profile.
struct AutomationTarget {
  std::optional<std::string> profile{};  // none: the browser's own views
  bool operator==(const AutomationTarget&) const = default;
};

// What one such option asks for; none for any other text, a malformed
// value or an empty profile id.
std::optional<AutomationTarget> parse_automation(std::string_view arg);

// Every "--automation" option ("--automation" itself or with "=") in front
// of the first "--", in order. They stay in the arguments: the process
// lets the engine be driven, the browser answers the driver.
std::vector<std::string> automation_options(const std::vector<std::string>& args);

// Blocks until the process is gone or `limit` has passed, looking every
// 100 ms; pid 0 returns at once.
void wait_for_exit(std::uint32_t pid, std::chrono::milliseconds limit = std::chrono::seconds(10));

// The process arguments without the program path; bytes that are not UTF-8
// become U+FFFD.
std::vector<std::string> launch_args_from_argv(int argc, char** argv);

}  // namespace orvel
