/*
 * Turns a source id and a folder into an import job, runs it on a worker and shapes the answer for
 * the page that asked. The main thread hands the job over in start_import; the worker reads the
 * profile through read_import and posts the result as one event. The worker holds only the job and
 * the event proxy, not App, so what it read reaches the main thread through that event.
 */
#include "win/app/import_start.h"

#include <fmt/format.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/import/run_import.h"
#include "core/log/log.h"
#include "win/app/history_stores.h"
#include "win/app/page_post.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

struct DisplayName {
  std::string_view id, name;
};
constexpr DisplayName kDisplayNames[] = {
    {"chrome", "Google Chrome"}, {"edge", "Microsoft Edge"}, {"coccoc", "Cốc Cốc"},
    {"brave", "Brave"},          {"vivaldi", "Vivaldi"},     {"chromium", "Chromium"},
    {"opera", "Opera"},          {"operagx", "Opera GX"},    {"firefox", "Mozilla Firefox"},
};

}  // namespace

std::string_view import_display_name(std::string_view id) {
  for (const DisplayName& entry : kDisplayNames)
    if (entry.id == id) return entry.name;
  return "Trình duyệt khác";
}

imports::ImportEngine import_engine_for(std::string_view id) {
  // A new source outside the Chromium family needs a case here as well as a row in kDisplayNames:
  // the two lookups are separate, and an id missing here is read as Chromium.
  return id == imports::kFirefoxId ? imports::ImportEngine::Firefox : imports::ImportEngine::Chromium;
}

ImportJob make_import_job(std::string_view id, std::string_view folder, bool bookmarks, bool history,
                          std::string profile, std::optional<uint64_t> page) {
  // The id "edge" gives the label "Từ Microsoft Edge"; an id without a row gives "Từ Trình duyệt
  // khác".
  return ImportJob{.page = page,
                   .folder = std::filesystem::path(folder),
                   .profile = std::move(profile),
                   .label = fmt::format("Từ {}", import_display_name(id)),
                   .engine = import_engine_for(id),
                   .bookmarks = bookmarks,
                   .history = history};
}

bool is_import_source(std::string_view id, std::string_view path) {
  return imports::is_scanned_profile(imports::scan_import_sources(), id, path);
}

void start_import(App& app, ImportJob job) {
  // Copied before the job is moved away below, as the failure path still needs the page to answer.
  const std::optional<uint64_t> page = job.page;
  // The history the rows go into opens while they are read.
  if (job.history) (void)open_history_store(app, job.profile);
  bool started = false;
  // When start_import_run is set it takes the place of the workers, and its answer counts as
  // whether the job started.
  if (app.start_import_run) {
    started = app.start_import_run(std::move(job));
  } else {
    started = app.import_workers.start(
        [job = std::move(job), proxy = app.proxy](std::stop_token) { run_import_worker(job, proxy); });
  }
  if (started) return;
  log::error(kTarget, "failed to spawn thread");
  if (page) post_to_page(app, *page, import_done_message(0, 0, {"failed to spawn thread"}));
}

AppEvent::ImportFinished read_import(const ImportJob& job) {
  imports::ImportResult result = imports::run_import(job.engine, job.folder, job.bookmarks, job.history);
  AppEvent::ImportFinished finished{.page = job.page,
                                    .profile = job.profile,
                                    .folder = job.label,
                                    .errors = std::move(result.errors),
                                    .notes = std::move(result.notes)};
  // An absent list leaves the pointer null, while an empty one gives a pointer to an empty vector,
  // so the receiver can tell the two apart.
  if (result.bookmarks)
    finished.bookmarks = std::make_shared<std::vector<bookmarks::Bookmark>>(std::move(*result.bookmarks));
  if (result.history) finished.history = std::make_shared<std::vector<history::HistoryRow>>(std::move(*result.history));
  return finished;
}

void run_import_worker(const ImportJob& job, const AppProxy& proxy) {
  (void)send_app_event(proxy, read_import(job));
}

json::Value import_done_message(uint64_t bookmarks, uint64_t history, const std::vector<std::string>& errors,
                                uint64_t bookmarks_present, const std::vector<std::string>& notes) {
  return {{"type", "importDone"},
          {"result",
           {{"bookmarks", bookmarks},
            {"bookmarksPresent", bookmarks_present},
            {"history", history},
            {"errors", errors},
            {"notes", notes}}}};
}

}  // namespace orvel::win
