/*
 * Runs each link card fetch on its own thread and reports the outcome as an app event. A job pairs
 * the thread with a flag that the thread sets last; the flag decides what is counted as running
 * and what can be joined without a long wait. Ended jobs are cleared when the next fetch starts or
 * the workers are destroyed.
 */
#include "win/app/link_card_workers.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/linkcard/card_fetch.h"

namespace orvel::win {
namespace {

// One fetch job: exactly one event, with the card or without one.
void fetch_and_report(const std::string& url, uint64_t tab, const AppProxy& proxy, net::PublicResolver resolver,
                      std::stop_token stop) {
  std::optional<LinkCardData> card = linkcard::fetch_link_card(url, std::move(resolver), std::move(stop));
  std::shared_ptr<const LinkCardData> boxed;
  if (card) boxed = std::make_shared<const LinkCardData>(std::move(*card));
  (void)send_app_event(proxy, AppEvent::LinkCard{.url = url, .tab = tab, .card = std::move(boxed)});
}

}  // namespace

LinkCardWorkers::~LinkCardWorkers() {
  // All threads are asked to stop before the first join, so they wind down together and not one
  // after another.
  for (Job& job : jobs_) job.thread.request_stop();
  // Each thread is joined as its job is dropped.
  jobs_.clear();
}

size_t LinkCardWorkers::running() const {
  return static_cast<size_t>(
      std::count_if(jobs_.begin(), jobs_.end(), [](const Job& job) { return !job.done->load(); }));
}

void LinkCardWorkers::reap() {
  jobs_.remove_if([](const Job& job) { return job.done->load(); });
}

bool LinkCardWorkers::start(std::string url, uint64_t tab, AppProxy proxy) {
  reap();
  // Shared by the thread and its job, so the flag lives as long as either needs it.
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    std::jthread thread([url = std::move(url), tab, proxy = std::move(proxy), resolver = resolver_,
                         done](std::stop_token stop) mutable {
      fetch_and_report(url, tab, proxy, std::move(resolver), std::move(stop));
      // Set after the event is sent, so a fetch counts as running until it has reported.
      done->store(true);
    });
    jobs_.push_back(Job{std::move(thread), std::move(done)});
  } catch (const std::system_error&) {
    // The thread constructor throws this when the system can't make a thread; no job has been
    // listed then.
    return false;
  }
  return true;
}

}  // namespace orvel::win
