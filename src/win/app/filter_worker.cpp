/*
 * Runs a filter update on its own thread and turns what it reports into application events.
 * FilterWorker::start hands the job and the proxy to that thread, where a ProxySink on the
 * thread's stack receives the run's callbacks and posts each one through the proxy. The run itself
 * never touches the App.
 */
#include "win/app/filter_worker.h"

#include <utility>

namespace orvel::win {
namespace {

// Hands each result of the run to the main loop as it comes.
class ProxySink final : public filters::FilterUpdateSink {
 public:
  explicit ProxySink(AppProxy proxy) : proxy_(std::move(proxy)) {}

  void status(std::string text) override {
    (void)send_app_event(proxy_, AppEvent::FilterStatus{.status = std::move(text)});
  }
  void content_rules(filters::ContentRulesPayload payload) override {
    (void)send_app_event(proxy_,
                         AppEvent::ContentRules{.key = std::move(payload.key), .rules = std::move(payload.json)});
  }
  void engine(std::vector<std::string> lists, std::string status, std::shared_ptr<const adblock::Engine> engine,
              uint64_t rules, filters::ListFetches fetches) override {
    // Read before `fetches` is moved into the event. A run that stored at least one list counts as
    // downloaded, even if others failed.
    const bool downloaded = !fetches.stored.empty();
    (void)send_app_event(proxy_, AppEvent::FilterEngine{.lists = std::move(lists),
                                                        .status = std::move(status),
                                                        .engine = std::move(engine),
                                                        .rules = rules,
                                                        .downloaded = downloaded,
                                                        .fetches = std::move(fetches)});
  }

 private:
  AppProxy proxy_;
};

}  // namespace

bool FilterWorker::start(filters::FilterUpdateJob job, AppProxy proxy) {
  // The lambda is mutable because it fills in the job's stop token and moves the proxy out of its
  // own captures.
  return threads_.start([job = std::move(job), proxy = std::move(proxy)](std::stop_token stop) mutable {
    // Ties the run to its thread's stop request, which the job can then check.
    job.stop = std::move(stop);
    ProxySink sink(std::move(proxy));
    filters::run_filter_update(job, sink);
  });
}

}  // namespace orvel::win
