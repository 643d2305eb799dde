#include "win/content/content_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

#include "core/filters/content_rules_prep.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/vault/file_io.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "orvel_browser::win::content";

// What every completion of one install request works with.
struct Request {
  platform::Platform& platform;
  std::weak_ptr<ContentRegistry> registry;
  std::shared_ptr<platform::RuleStore> store;
  fs::path folder;
  std::string key;
  uint64_t number = 0;
  // A start's list: current also when overtaken, as long as nothing is.
  bool start = false;
  // How many lists the key's rules are stored as.
  size_t parts = 1;
};

bool latest(const ContentRegistry& registry, const Request& request) {
  return registry.shared.rules_requested == request.number;
}

// Whether a completed list becomes current.
bool takes_over(const ContentRegistry& registry, const Request& request) {
  return latest(registry, request) || (request.start && !registry.shared.rule_list);
}

void write_marker(const Request& request) {
  (void)vault::write_in_place(filters::rule_list_marker_path(request.folder, request.key),
                              filters::rule_list_marker_text(request.parts));
}

// How many lists the marker of `key` says the store holds.
size_t marked_parts(const fs::path& folder, std::string_view key) {
  vault::ReadResult text = vault::read_file(filters::rule_list_marker_path(folder, key));
  return text.ok() ? filters::rule_list_count(text.value()) : 1;
}

// Drops the first `count` lists of the request's key from the store.
void remove_lists(const Request& request, size_t count) {
  for (const std::string& id : filters::rule_list_ids(request.key, count))
    request.store->remove(id, [](std::string) {});
}

void remove_marker(const fs::path& folder, std::string_view key) {
  std::error_code ec;
  fs::remove(filters::rule_list_marker_path(folder, key), ec);
}

// The key the newest marker names, when any is left: the last list that
// compiled.
std::optional<std::string> last_good_key(const fs::path& folder) {
  std::error_code ec;
  std::optional<std::string> best;
  fs::file_time_type best_time{};
  for (fs::directory_iterator it(folder / "webkit", ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (path.extension() != ".ok" || path.stem().empty()) continue;
    std::error_code time_ec;
    const fs::file_time_type time = fs::last_write_time(path, time_ec);
    if (time_ec) continue;
    if (!best || time > best_time) {
      best = path.stem().string();
      best_time = time;
    }
  }
  return best;
}

void prune_content_rule_lists(const Request& request, std::optional<std::vector<std::string>> ids) {
  if (!ids) return;
  const std::vector<std::string> kept = filters::rule_list_ids(request.key, request.parts);
  for (const std::string& id : *ids) {
    if (std::ranges::find(kept, id) != kept.end() || id.starts_with(filters::kBuiltinRulesKeyPrefix)) continue;
    request.store->remove(id, [](std::string) {});
    remove_marker(request.folder, id);
  }
}

void on_rule_list_looked_up(const Request& request, std::shared_ptr<platform::RuleList> list,
                            const std::string& error) {
  auto registry = request.registry.lock();
  if (!list) {
    log::warn(kTarget, fmt::format("không nạp được bộ luật chặn đã biên dịch: {}", error));
    remove_marker(request.folder, request.key);
    if (registry && request.start) release_start_hold(*registry);
    return;
  }
  if (registry && takes_over(*registry, request))
    set_content_rule_list(*registry, std::move(list), request.platform.now());
}

// The lists of one request on their way: compiled from their JSON, or
// looked up when there is none, each only after the one before it is done.
struct Parts {
  std::vector<std::string> chunks;
  std::vector<std::shared_ptr<platform::RuleList>> lists;
};

// Gets the request's lists together (a group when there are several), or
// the engine's first error.
using PartsDone = std::function<void(Request request, std::shared_ptr<platform::RuleList> list, std::string error)>;

std::shared_ptr<platform::RuleList> together(std::vector<std::shared_ptr<platform::RuleList>> lists) {
  if (lists.size() == 1) return std::move(lists.front());
  return std::make_shared<platform::RuleListGroup>(std::move(lists));
}

void next_part(Request request, std::shared_ptr<Parts> parts, PartsDone done) {
  const size_t at = parts->lists.size();
  const std::string id = filters::rule_list_ids(request.key, request.parts).at(at);
  auto store = request.store;
  auto got = [request, parts, done](std::shared_ptr<platform::RuleList> list, std::string error) mutable {
    const bool compiling = !parts->chunks.empty();
    if (!list) {
      // The parts compiled so far are of no use without this one.
      if (compiling) remove_lists(request, parts->lists.size());
      return done(std::move(request), nullptr, std::move(error));
    }
    parts->lists.push_back(std::move(list));
    if (parts->lists.size() < request.parts) {
      if (!request.registry.expired()) return next_part(std::move(request), std::move(parts), std::move(done));
      if (compiling) remove_lists(request, parts->lists.size());
      return;
    }
    done(std::move(request), together(std::move(parts->lists)), "");
  };
  if (!parts->chunks.empty()) {
    // The store has the text copied when the call returns.
    const std::string json = std::move(parts->chunks.at(at));
    store->compile(id, json, std::move(got));
    return;
  }
  store->lookup(id, std::move(got));
}

void look_up(Request request) {
  request.parts = marked_parts(request.folder, request.key);
  next_part(std::move(request), std::make_shared<Parts>(),
            [](Request request, std::shared_ptr<platform::RuleList> list, std::string error) {
              on_rule_list_looked_up(request, std::move(list), error);
            });
}

void on_rule_list_compiled(Request request, platform::Instant started, std::shared_ptr<platform::RuleList> list,
                           const std::string& error) {
  auto registry = request.registry.lock();
  if (!list) {
    log::warn(kTarget, fmt::format("WebKit không biên dịch được bộ luật chặn: {}", error));
    if (registry && request.start) release_start_hold(*registry);
    // Nothing in force (a fresh start) while a list compiled before is
    // still stored: that one blocks rather than nothing.
    if (!registry || !latest(*registry, request) || registry->shared.rule_list) return;
    if (std::optional<std::string> kept = last_good_key(request.folder); kept && *kept != request.key) {
      request.key = *kept;
      look_up(std::move(request));
    }
    return;
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(request.platform.now() - started).count();
  const bool builtin = request.key.starts_with(filters::kBuiltinRulesKeyPrefix);
  log::info(kTarget, fmt::format("WebKit đã biên dịch bộ luật chặn{} ({} ms)", builtin ? " tích hợp" : "", ms));
  if (registry && request.start && !latest(*registry, request)) {
    // Kept for the starts to come; in force while nothing else is.
    write_marker(request);
    if (takes_over(*registry, request)) set_content_rule_list(*registry, std::move(list), request.platform.now());
    return;
  }
  if (!registry || !latest(*registry, request)) {
    // An older request that a later one overtook: its list stays stored
    // unless the later one wants a list of another key.
    if (registry && (!registry->shared.requested_key || registry->shared.requested_key == request.key)) {
      write_marker(request);
    } else {
      remove_lists(request, request.parts);
    }
    return;
  }
  write_marker(request);
  set_content_rule_list(*registry, std::move(list), request.platform.now());
  // The start's list stands in until the run's: the store keeps the rest.
  if (request.start) return;
  auto store = request.store;
  store->identifiers([request = std::move(request)](std::optional<std::vector<std::string>> ids) {
    auto live = request.registry.lock();
    if (live && latest(*live, request)) prune_content_rule_lists(request, std::move(ids));
  });
}

}  // namespace

void set_content_rule_list(ContentRegistry& registry, std::shared_ptr<platform::RuleList> list, platform::Instant now) {
  ContentShared& shared = registry.shared;
  if (list)
    shared.rule_list = CurrentRuleList{.seq = shared.next_rule_list_seq++, .list = std::move(list)};
  else
    shared.rule_list.reset();
  poll_content_views(registry, now);
  // Each view has its list now: what it held may leave.
  release_start_hold(registry);
}

void release_start_hold(ContentRegistry& registry) {
  if (!registry.shared.start_rules_pending) return;
  registry.shared.start_rules_pending = false;
  for (const auto& entry : registry.views)
    if (entry && entry->view) entry->view->release_navigations();
}

namespace {

void install(platform::Platform& platform, const std::shared_ptr<ContentRegistry>& registry, const fs::path& folder,
             std::optional<std::string> key, std::optional<std::vector<std::string>> rules, bool start) {
  if (!platform.on_main_thread()) return;
  ContentShared& shared = registry->shared;
  const uint64_t number = ++shared.rules_requested;
  shared.requested_key = key;
  if (!key) {
    set_content_rule_list(*registry, nullptr, platform.now());
    return;
  }
  (void)paths::make_private_dirs(folder / "webkit");
  std::shared_ptr<platform::RuleStore> store = platform.open_rule_store((folder / "webkit").string());
  if (!store) return release_start_hold(*registry);
  Request request{.platform = platform,
                  .registry = registry,
                  .store = store,
                  .folder = folder,
                  .key = std::move(*key),
                  .number = number,
                  .start = start};
  if (!rules) {
    look_up(std::move(request));
    return;
  }
  if (rules->empty()) rules->push_back("[]");
  request.parts = rules->size();
  const platform::Instant started = platform.now();
  next_part(std::move(request), std::make_shared<Parts>(Parts{.chunks = std::move(*rules), .lists = {}}),
            [started](Request request, std::shared_ptr<platform::RuleList> list, std::string error) {
              on_rule_list_compiled(std::move(request), started, std::move(list), error);
            });
}

}  // namespace

void install_content_rules(platform::Platform& platform, const std::shared_ptr<ContentRegistry>& registry,
                           const fs::path& folder, std::optional<std::string> key,
                           std::optional<std::vector<std::string>> rules) {
  install(platform, registry, folder, std::move(key), std::move(rules), false);
}

void install_start_rules(platform::Platform& platform, const std::shared_ptr<ContentRegistry>& registry,
                         const fs::path& folder, const FilterSeed& seed, std::chrono::milliseconds hold) {
  if (!platform.on_main_thread()) return;
  filters::ContentRulesPayload payload = filters::start_content_rules(seed, folder);
  if (!payload.key) return;
  registry->shared.start_rules_pending = true;
  registry->shared.start_rules_until = platform.now() + hold;
  install(platform, registry, folder, std::move(payload.key), std::move(payload.json), true);
}

}  // namespace orvel::win
