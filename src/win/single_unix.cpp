#include "win/single_unix.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/log/log.h"

namespace orvel {
namespace {

constexpr std::string_view kLogTarget = "orvel_browser::win::single";
// The longest path every Unix system takes in a socket address.
constexpr std::size_t kMaxSocketPath = 103;

Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (text.size() > kMaxSocketPath || text.find('\0') != std::string::npos)
    return fail("đường dẫn socket không dùng được");
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, text.data(), text.size());
  return addr;
}

timeval to_timeval(std::chrono::seconds s) {
  return timeval{static_cast<time_t>(s.count()), 0};
}

std::optional<uid_t> peer_uid(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return std::nullopt;
  return cred.uid;
}

// Reads until the peer closes, within one overall time limit so that a peer
// trickling bytes cannot hold the listener; nothing when the limit or the
// size bound is passed or a read fails.
std::optional<std::string> read_message(int fd) {
  auto deadline = std::chrono::steady_clock::now() + kSingleInstanceTimeout;
  std::string bytes;
  char chunk[16384];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxForwardedBytes) return std::nullopt;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::filesystem::path single_instance_socket(const std::filesystem::path& data_dir) {
  return data_dir / kSingleInstanceSocket;
}

std::string encode_launch_args(const std::vector<std::string>& args) {
  try {
    return nlohmann::json(args).dump();
  } catch (const nlohmann::json::exception&) {
    return "[]";  // a text that is no UTF-8
  }
}

std::vector<std::string> decode_launch_args(std::string_view bytes) {
  auto value = nlohmann::json::parse(bytes, nullptr, false);
  if (!value.is_array()) return {};
  std::vector<std::string> args;
  args.reserve(value.size());
  for (const auto& item : value) {
    if (!item.is_string()) return {};
    args.push_back(item.get<std::string>());
  }
  return args;
}

bool same_user(uid_t peer) {
  return peer == ::geteuid();
}

bool forward_to_running_instance(const std::filesystem::path& socket_path, const std::vector<std::string>& args) {
  auto addr = socket_address(socket_path);
  if (!addr) return false;
  UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!sock) return false;
  // Set before connecting: the time-out also bounds a connect that waits for
  // room in a full queue.
  timeval timeout = to_timeval(kSingleInstanceTimeout);
  (void)::setsockopt(sock.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  int rc;
  do {
    rc = ::connect(sock.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return false;
  // The addresses to open go only to a browser of this user.
  auto server = peer_uid(sock.get());
  if (!server || !same_user(*server)) return false;
  return send_all(sock.get(), encode_launch_args(args)).ok();
}

Result<UniqueFd> bind_single_instance(const std::filesystem::path& socket_path) {
  std::error_code ec;
  std::filesystem::remove(socket_path, ec);
  auto addr = socket_address(socket_path);
  if (!addr) return addr.error();
  UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!sock) return fail(std::strerror(errno));
  if (::bind(sock.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0)
    return fail(std::strerror(errno));
  // Owner-only before anyone can connect: nobody listens until listen().
  if (::chmod(socket_path.c_str(), 0600) != 0) return fail(std::strerror(errno));
  if (::listen(sock.get(), SOMAXCONN) != 0) return fail(std::strerror(errno));
  return sock;
}

void serve_single_instance_connection(int listener, const LaunchArgsHandler& handle, const PeerCheck& check) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  UniqueFd conn(::accept4(listener, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC));
  if (!conn || addr.ss_family != AF_UNIX) return;
  auto uid = peer_uid(conn.get());
  if (!uid || !check(*uid)) return;
  auto bytes = read_message(conn.get());
  if (!bytes) return;
  handle(decode_launch_args(*bytes));
}

void listen_single_instance(UniqueFd listener, LaunchArgsHandler handle) {
  for (;;) serve_single_instance_connection(listener.get(), handle, same_user);
}

void start_single_instance_server(const std::filesystem::path& socket_path, LaunchArgsHandler handle) {
  auto listener = bind_single_instance(socket_path);
  if (!listener) {
    log::warn(kLogTarget, "không mở được " + socket_path.string() + " — mỗi lần chạy sẽ là một Orvel riêng");
    return;
  }
  std::thread([listener = std::move(*listener), handle = std::move(handle)]() mutable {
    // A broken invariant here ends this thread (its report is in the log),
    // never the browser.
    try {
      listen_single_instance(std::move(listener), std::move(handle));
    } catch (...) {
    }
  }).detach();
}

}  // namespace orvel
