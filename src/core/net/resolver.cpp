/*
 * Turns the blocking getaddrinfo into a call that a deadline or a stop request can end.
 * system_resolve starts a detached thread and waits on a shared Lookup; run_lookup does the query
 * on that thread, copies the addresses out through collect and publishes them under the mutex. A
 * caller that gives up leaves the thread to finish by itself.
 */
#include "core/net/resolver.h"

#include <fmt/format.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace orvel::net {
namespace {

// Caller and worker each hold it by shared_ptr, so it lives until the later of the two lets go.
// The mutex guards the result fields, and condition_variable_any is the variant whose waits accept
// a stop_token.
struct Lookup {
  std::mutex mutex;
  std::condition_variable_any done_cv;
  bool done = false;
  int status = 0;
  std::vector<IpAddress> addresses;
};

std::vector<IpAddress> collect(const addrinfo* list) {
  std::vector<IpAddress> out;
  for (const addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    IpAddress address;
    if (ai->ai_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in)) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
      std::memcpy(address.bytes.data(), &in->sin_addr, 4);
    } else if (ai->ai_family == AF_INET6 && ai->ai_addrlen >= sizeof(sockaddr_in6)) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(ai->ai_addr);
      address.family = IpAddress::Family::V6;
      std::memcpy(address.bytes.data(), &in6->sin6_addr, 16);
    } else {
      continue;
    }
    if (std::find(out.begin(), out.end(), address) == out.end()) out.push_back(address);
  }
  return out;
}

void run_lookup(const std::shared_ptr<Lookup>& lookup, const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type keeps getaddrinfo from listing an address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
  std::vector<IpAddress> addresses;
  if (status == 0) addresses = collect(list);
  if (list != nullptr) ::freeaddrinfo(list);
  std::lock_guard lock(lookup->mutex);
  lookup->status = status;
  lookup->addresses = std::move(addresses);
  lookup->done = true;
  lookup->done_cv.notify_all();
}

}  // namespace

std::string unknown_host_message(std::string_view host) {
  return fmt::format("không phân giải được tên máy {}", host);
}

Result<std::vector<IpAddress>> system_resolve(std::string_view host, Deadline deadline, std::stop_token stop) {
  // c_str() ends at the first NUL, so a host with one inside would be looked up under a shorter
  // name.
  if (host.empty() || host.find('\0') != std::string_view::npos) return fail(unknown_host_message(host));
  if (stop.stop_requested()) return fail(fmt::format("đã dừng phân giải tên máy {}", host));
  auto lookup = std::make_shared<Lookup>();
  try {
    // getaddrinfo has no time-out of its own: it runs on a thread of its
    // own that outlives a caller who stops waiting.
    std::thread([lookup, name = std::string(host)] { run_lookup(lookup, name); }).detach();
  } catch (const std::system_error& e) {
    return fail(fmt::format("không tạo được luồng phân giải tên: {}", e.what()));
  }
  std::unique_lock lock(lookup->mutex);
  if (!lookup->done_cv.wait_until(lock, stop, deadline, [&] { return lookup->done; })) {
    // The wait gives false for a stop as well as for the deadline, so the token tells which it
    // was.
    if (stop.stop_requested()) return fail(fmt::format("đã dừng phân giải tên máy {}", host));
    return fail(fmt::format("phân giải tên máy {} quá thời gian", host));
  }
  if (lookup->status != 0 || lookup->addresses.empty()) return fail(unknown_host_message(host));
  // The worker is through with the vector once done is set, so it can be moved out.
  return std::move(lookup->addresses);
}

}  // namespace orvel::net
