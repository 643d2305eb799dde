/*
 * Runs each news refresh on its own thread, which sends its list as one event and then sets a
 * shared flag that running() reads. A new start first waits for the old thread; destruction also
 * asks it to stop.
 */
#include "win/app/news_worker.h"

#include <system_error>
#include <utility>

#include "core/news/news_fetch.h"

namespace orvel::win {
namespace {

// The body of one refresh: exactly one event, with whatever it gathered.
void fetch_news_feeds(const std::vector<std::string>& sources, const AppProxy& proxy, net::PublicResolver resolver,
                      std::stop_token stop) {
  auto agent = news::http_agent(news::kFeedTimeout, std::move(resolver), std::move(stop));
  auto items = std::make_shared<const std::vector<news::NewsItem>>(news::collect_news(agent, sources));
  (void)send_app_event(proxy, AppEvent::News{.items = std::move(items)});
}

}  // namespace

NewsWorker::~NewsWorker() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

bool NewsWorker::start(std::vector<std::string> sources, AppProxy proxy) {
  // Waits without asking for a stop, so it is brief only when the earlier refresh has already
  // reported.
  if (thread_.joinable()) thread_.join();
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    thread_ = std::jthread([sources = std::move(sources), proxy = std::move(proxy), resolver = resolver_,
                            done](std::stop_token stop) mutable {
      fetch_news_feeds(sources, proxy, std::move(resolver), std::move(stop));
      done->store(true);
    });
  } catch (const std::system_error&) {
    return false;
  }
  // Replaced only once the thread exists: after a failed start the old flag, already true, stays.
  done_ = std::move(done);
  return true;
}

}  // namespace orvel::win
