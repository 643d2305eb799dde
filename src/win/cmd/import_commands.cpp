/*
 * Answers a page's scan with the browsers found, and starts an import from one of their profiles.
 * An import passes through a fixed order: the source is checked, the target profile settled, the
 * choice remembered if asked, and the job started.
 */
#include "win/cmd/import_commands.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/import/import_sources.h"
#include "core/log/log.h"
#include "core/profiles/profiles.h"
#include "win/app/import_start.h"
#include "win/app/page_post.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

// The command's profile when it exists; else the asking page's own; else
// the first profile.
std::string target_profile(const App& app, const ipc::cmd::ImportRun& cmd, const ipc::IpcSource& source) {
  if (cmd.profile && profiles::find_profile(app.profiles, *cmd.profile) != nullptr) return *cmd.profile;
  if (source.kind == ipc::IpcSource::Kind::Page) {
    // A page whose tab is not in the window's list falls through to the first profile.
    if (const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, source.tab)) return tab->profile;
  }
  return profiles::default_profile_id(app.profiles);
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::ImportScan&) {
  // The answer goes to the sender's tab, which only a page has.
  if (env.source.kind != ipc::IpcSource::Kind::Page) return;
  post_to_page(env.app, env.source.tab,
               {{"type", "importSources"}, {"browsers", imports::import_sources_json(imports::scan_import_sources())}});
}

void handle_command(CommandEnv& env, const ipc::cmd::ImportRun& cmd) {
  App& app = env.app;
  // Empty for other senders: their import still runs, but the job gets no page, and a refused
  // source is then only logged.
  const std::optional<uint64_t> page =
      env.source.kind == ipc::IpcSource::Kind::Page ? std::optional(env.source.tab) : std::nullopt;
  // Only a profile the scan offers is read, or remembered for every start.
  if (!is_import_source(cmd.browser, cmd.path)) {
    log::warn(kTarget, fmt::format("nhập dữ liệu: nguồn không hợp lệ ({} — {})", cmd.browser, cmd.path));
    // A refusal takes the form of a finished import with zero counts and one error, so the page
    // still gets its answer.
    if (page) post_to_page(app, *page, import_done_message(0, 0, {"Nguồn nhập không hợp lệ"}));
    return;
  }
  // Settled once, so that the remembered source and this import write to the same profile.
  std::string target = target_profile(app, cmd, env.source);
  if (cmd.remember.value_or(false)) {
    // Replaces any source remembered before; a run without `remember` leaves the earlier one in
    // place.
    app.settings.sync_source = SyncSource{.browser = cmd.browser,
                                          .profile_path = cmd.path,
                                          .target_profile = target,
                                          .bookmarks = cmd.bookmarks,
                                          .history = cmd.history};
    app.settings.auto_sync = true;
    app.settings_dirty = true;
  }
  // The target is moved only here, after the settings have taken their copy.
  start_import(app, make_import_job(cmd.browser, cmd.path, cmd.bookmarks, cmd.history, std::move(target), page));
}

}  // namespace orvel::win
