#pragma once

// The thread that refreshes the news: it fetches the chosen feeds and
// reports their merged list, possibly empty, as one `News` event. The
// browser must not end while it runs: the network and crypto libraries a
// fetch is inside are torn down at exit. Dropping the worker asks the
// refresh to stop, which it does within about a second, and waits for it.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/net/public_resolver.h"
#include "win/mod/app_event.h"

namespace orvel::win {

class NewsWorker {
 public:
  NewsWorker() = default;
  NewsWorker(const NewsWorker&) = delete;
  NewsWorker& operator=(const NewsWorker&) = delete;
  ~NewsWorker();

  // Starts a refresh of the feeds whose ids are `sources`, reporting
  // through `proxy`; false when no thread could be made. The caller starts
  // one only when the last has reported, so the earlier thread is ending.
  bool start(std::vector<std::string> sources, AppProxy proxy);

  // The name resolution of later refreshes. The browser keeps the
  // system's; tests give their own.
  void use_resolver(net::PublicResolver resolver) { resolver_ = std::move(resolver); }

  // A refresh has started and not yet returned.
  bool running() const { return !done_->load(); }

 private:
  net::PublicResolver resolver_{};
  std::shared_ptr<std::atomic<bool>> done_ = std::make_shared<std::atomic<bool>>(true);
  std::jthread thread_;
};

}  // namespace orvel::win
