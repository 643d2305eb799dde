#include "win/app/filter_updates.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/filters/filter_catalogue.h"
#include "core/log/log.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

bool list_on(const App& app, std::string_view id) {
  return std::ranges::find(app.settings.filter_lists, id) != app.settings.filter_lists.end();
}

}  // namespace

json::Value filters_json(const App& app) {
  // A list switched off since its failure says nothing: the failure is
  // of a download the user no longer asks for.
  json::Value failed = json::Value::object();
  for (const auto& [id, reason] : app.filter_failures)
    if (list_on(app, id)) failed[id] = reason;
  return {{"status", app.filter_status},
          {"rules", app.filter_rule_count},
          {"lists", app.filter_list_ids},
          {"failed", std::move(failed)},
          {"busy", app.filter_update_running}};
}

void note_list_fetches(App& app, const filters::ListFetches& fetches) {
  for (const std::string& id : fetches.stored) app.filter_failures.erase(id);
  for (const auto& [id, reason] : fetches.failed) app.filter_failures.insert_or_assign(id, reason);
  // Switched on again, a list starts from its next download, not from the
  // failure of the time before.
  std::erase_if(app.filter_failures, [&](const auto& entry) { return !list_on(app, entry.first); });
}

void update_filters(App& app, bool download, bool force) {
  if (app.filter_update_running) return;
  app.filter_update_running = true;
  app.win.state_dirty = true;
  filters::FilterUpdateJob job{.seed = filter_seed(app.settings),
                               .last_filter_update = app.settings.last_filter_update,
                               .download = download,
                               .force = force,
                               .folder = filters_dir(),
                               .addresses = filters::catalogue_addresses(),
                               // The test authority that the update check trusts (a test
                               // build's --test-ca-file) vouches for the lists' servers too.
                               .extra_ca = app.updates.extra_ca};
  if (app.start_filter_run) {
    app.start_filter_run(std::move(job), app.proxy);
    return;
  }
  if (app.filter_worker.start(std::move(job), app.proxy)) return;
  // A run that never started reports no engine to clear the mark.
  app.filter_update_running = false;
  log::error(kTarget, "failed to spawn thread");
}

void update_filters_for_change(App& app, bool download) {
  if (!app.filter_update_running) return update_filters(app, download, false);
  PendingFilterUpdate& next =
      app.filter_update_pending ? *app.filter_update_pending : app.filter_update_pending.emplace();
  next.download = next.download || download;
}

void start_pending_filter_update(App& app) {
  if (app.filter_update_running || !app.filter_update_pending) return;
  const bool download = app.filter_update_pending->download;
  app.filter_update_pending.reset();
  update_filters(app, download, false);
}

}  // namespace orvel::win
