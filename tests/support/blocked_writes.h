#pragma once

#include <sys/resource.h>

#include <csignal>

namespace orvel::testing {

// While it lives, no file of this process can grow, as on a full disk:
// every stored write fails whatever the name it goes through, and a file
// already there keeps its content. The signal such a write raises is
// ignored meanwhile.
class BlockedWrites {
 public:
  BlockedWrites() {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = before_;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  ~BlockedWrites() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  BlockedWrites(const BlockedWrites&) = delete;
  BlockedWrites& operator=(const BlockedWrites&) = delete;

 private:
  rlimit before_{};
  void (*previous_handler_)(int) = SIG_DFL;
};

}  // namespace orvel::testing
