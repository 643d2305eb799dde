#pragma once

#include <string_view>
#include <utility>

#include "core/result.h"

namespace orvel {

// Owns one file descriptor and closes it when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  explicit operator bool() const { return valid(); }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Writes every byte: an interrupted write is retried and a partial one
// continued. A write that takes no bytes counts as a failure.
Status write_all(int fd, std::string_view bytes);

// The same over a socket, without the broken-pipe signal when the peer has
// gone: the caller gets a failure instead of losing the process.
Status send_all(int fd, std::string_view bytes);

}  // namespace orvel
