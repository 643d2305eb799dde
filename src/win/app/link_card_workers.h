#pragma once

// The threads that fetch link cards. Each reports its card, or that there
// is none, as one `LinkCard` event. The browser must not end while one
// runs: the network and crypto libraries a fetch is inside are torn down
// at exit. Dropping the workers asks every fetch to stop, which it does
// within about a second, and waits for them.

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "core/net/public_resolver.h"
#include "win/mod/app_event.h"

namespace orvel::win {

class LinkCardWorkers {
 public:
  LinkCardWorkers() = default;
  LinkCardWorkers(const LinkCardWorkers&) = delete;
  LinkCardWorkers& operator=(const LinkCardWorkers&) = delete;
  ~LinkCardWorkers();

  // Fetches the card of `url` for a hover in `tab` on a thread of its own;
  // false when no thread could be made. The caller keeps the number of
  // fetches bounded.
  bool start(std::string url, uint64_t tab, AppProxy proxy);

  // The name resolution of later fetches. The browser keeps the system's;
  // tests give their own.
  void use_resolver(net::PublicResolver resolver) { resolver_ = std::move(resolver); }

  // Fetches that have not reported yet.
  size_t running() const;

 private:
  struct Job {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  // Joins the threads that have ended.
  void reap();

  net::PublicResolver resolver_{};
  std::list<Job> jobs_;
};

}  // namespace orvel::win
