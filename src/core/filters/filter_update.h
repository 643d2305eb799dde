#pragma once

// One run of the filter update: download the lists that are missing or
// stale, load or build the engine, prepare the content rules, and report
// each step to whoever started the run.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/adblock/engine.h"
#include "core/filters/content_rules_prep.h"
#include "core/filters/filter_catalogue.h"
#include "core/filters/list_fetches.h"

namespace orvel::filters {

struct FilterUpdateJob {
  FilterSeed seed;
  uint64_t last_filter_update = 0;  // ms since the epoch of the last run that stored a list
  bool download = true;
  bool force = false;
  std::filesystem::path folder;  // Filters/
  // Where each list is fetched from; the catalogue's addresses unless a
  // test points them elsewhere.
  std::map<std::string, std::string, std::less<>> addresses{};
  std::chrono::milliseconds timeout{45'000};
  std::optional<std::filesystem::path> extra_ca{};
  // Asked when the browser ends: the run reports nothing more and ends as
  // soon as it can, a download within it included.
  std::stop_token stop{};
};

// The catalogue's addresses by id.
std::map<std::string, std::string, std::less<>> catalogue_addresses();

// Where a run's results go, in this order: a status (only when lists are
// downloaded), the content rules, then the engine. Called on the worker.
class FilterUpdateSink {
 public:
  virtual ~FilterUpdateSink() = default;
  virtual void status(std::string text) = 0;
  virtual void content_rules(ContentRulesPayload payload) = 0;
  virtual void engine(std::vector<std::string> lists, std::string status, std::shared_ptr<const adblock::Engine> engine,
                      uint64_t rules, ListFetches fetches) = 0;
};

// A run asked to stop leaves out the steps still to come.
void run_filter_update(const FilterUpdateJob& job, FilterUpdateSink& sink);

// More than four days since the last stored list; a last update later
// than `now_ms` counts as none elapsed, and an unreadable clock (before the
// epoch) never makes a run stale.
bool filter_update_is_stale(uint64_t last_filter_update, std::optional<uint64_t> now_ms);

// The ids a run downloads: none without `download`; every enabled id when
// forced; else the enabled catalogue entries, in catalogue order, that are
// stale or have no "{id}.txt".
std::vector<std::string> lists_to_fetch(const FilterUpdateJob& job, std::optional<uint64_t> now_ms);

// Whether a downloaded text looks like a filter list (its first 4,096
// characters): never an HTML page; "||", a leading "!" or "[", or "##".
bool looks_like_filter_list(std::string_view text);

}  // namespace orvel::filters
