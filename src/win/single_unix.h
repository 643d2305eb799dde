#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fd/unique_fd.h"
#include "core/result.h"

// One browser per data directory: a second launch hands its arguments over
// a Unix socket to the browser already running and ends.
namespace orvel {

inline constexpr std::string_view kSingleInstanceSocket = "orvel-browser.sock";
inline constexpr auto kSingleInstanceTimeout = std::chrono::seconds(2);
// Far more than any command line; a peer sending more is not a launch.
inline constexpr std::size_t kMaxForwardedBytes = std::size_t{1} << 20;

// The socket path in the data directory.
std::filesystem::path single_instance_socket(const std::filesystem::path& data_dir);

// The argument list as one compact JSON array of strings.
std::string encode_launch_args(const std::vector<std::string>& args);

// One JSON array of strings; anything else is taken as an empty list.
std::vector<std::string> decode_launch_args(std::string_view bytes);

// Whether the process at the other end of a connection may be talked to:
// only one of the same user.
using PeerCheck = std::function<bool(uid_t peer_uid)>;
bool same_user(uid_t peer_uid);

// Sends the arguments to the browser listening on `socket_path`; false when
// there is none (or it runs as another user) or the send failed, in which
// case this process starts a browser itself.
bool forward_to_running_instance(const std::filesystem::path& socket_path, const std::vector<std::string>& args);

// Replaces whatever file is at `socket_path` with a listening socket that
// only its owner may reach.
Result<UniqueFd> bind_single_instance(const std::filesystem::path& socket_path);

// What the listener does with the arguments of one launch.
using LaunchArgsHandler = std::function<void(std::vector<std::string>)>;

// Accepts one connection and hands its arguments on. A peer of another user,
// one that sends more than 1 MiB, or one that has not finished within two
// seconds is dropped without a word.
void serve_single_instance_connection(int listener, const LaunchArgsHandler& handle, const PeerCheck& check);

// The listener thread's body: serves connections one at a time, for good.
[[noreturn]] void listen_single_instance(UniqueFd listener, LaunchArgsHandler handle);

// Binds the socket and starts the listener thread; when the socket cannot be
// bound the browser goes on without it and says so in the log.
void start_single_instance_server(const std::filesystem::path& socket_path, LaunchArgsHandler handle);

}  // namespace orvel
