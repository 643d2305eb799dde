#include "win/mod/startup_session.h"

#include <fmt/format.h>

#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/tabs/restore.h"
#include "core/tabs/session_file.h"
#include "core/vault/file_io.h"
#include "core/vault/sealed.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "orvel_browser::win::app";

// The web tabs of a stored session file's bytes as read from disk; none when
// this run cannot open them (sealed without the key).
std::optional<uint64_t> web_tabs_in(const std::string& bytes) {
  vault::ReadResult opened = vault::open_sealed(bytes);
  if (!opened.ok()) {
    if (opened.error().kind == vault::ReadFailure::permission_denied) return std::nullopt;
    return 0;
  }
  auto read = tabs::read_session_text(opened.value(), "session.crashed.json");
  return read ? tabs::count_web_tabs(read->session) : 0;
}

// Copies session.json over session.crashed.json, unless the copy already
// there holds more of the user's tabs: a start in safe mode, or after a
// crash restore, saves a nearly empty session, and copying that over would
// destroy the only record of the tabs. `session` is session.json as it lies
// on disk, holding `web_tabs`. Returns the web tabs the kept copy holds.
uint64_t keep_crash_copy(const fs::path& dir, const std::string& session, uint64_t web_tabs) {
  const fs::path copy = dir / "session.crashed.json";
  vault::ReadResult old = vault::read_file(copy);
  if (old.ok()) {
    std::optional<uint64_t> old_tabs = web_tabs_in(old.value());
    if (!old_tabs) return 0;  // a copy this run cannot open stays as it is
    if (*old_tabs > web_tabs) {
      log::info(kTarget, fmt::format("giữ session.crashed.json cũ: {} tab web, bản mới {}", *old_tabs, web_tabs));
      return *old_tabs;
    }
  }
  // Through a temporary name, so that a kill during the copy never leaves
  // half a file.
  (void)vault::write_through(copy, dir / "session.crashed.tmp", session);
  return web_tabs;
}

bool space_exists(const Settings& settings, const std::string& profile, uint32_t id) {
  for (const Space& s : settings.spaces)
    if (s.id == id && s.profile == profile) return true;
  return false;
}

}  // namespace

std::vector<std::string> profile_ids(const App& app) {
  std::vector<std::string> ids;
  for (const auto& p : app.profiles.profiles) ids.push_back(p.id);
  return ids;
}

void reset_lost_spaces(const Settings& settings, tabs::TabStore& store) {
  for (tabs::Tab& tab : store.tabs) {
    if (tab.space != 0 && (tab.incognito || !space_exists(settings, tab.profile, tab.space))) tab.space = 0;
  }
}

bool restore_first_window(App& app, const runstate::PreviousRun& previous, bool restore_flag) {
  const fs::path dir = paths::data_dir();
  tabs::SavedSession session;
  if (app.safe_mode) {
    vault::ReadResult bytes = vault::read_file(dir / "session.json");
    if (bytes.ok()) keep_crash_copy(dir, bytes.value(), web_tabs_in(bytes.value()).value_or(0));
  } else {
    session = tabs::load_session_file(dir / "session.json").session;
  }

  bool pinned_only = false;
  bool crash_restore = false;
  if (previous.was_running && !app.safe_mode && !restore_flag) {
    uint64_t web_tabs = tabs::count_web_tabs(session);
    // The copy is of the file's bytes as they lie on disk, sealed or not.
    vault::ReadResult bytes = vault::read_file(dir / "session.json");
    if (web_tabs > 0 && bytes.ok()) {
      app.crash_restore_tabs = keep_crash_copy(dir, bytes.value(), web_tabs);
      pinned_only = true;
      crash_restore = true;
    }
  }
  if (!crash_restore && app.settings.startup == Startup::Newtab) pinned_only = !restore_flag;

  app.win.tabs = tabs::build_tab_store(session, profile_ids(app), pinned_only, 0, log::epoch_ms_now());
  reset_lost_spaces(app.settings, app.win.tabs);
  if (!pinned_only) {
    for (tabs::SavedWindow& saved : session.windows)
      app.pending_actions.push_back({PendingWindowAction::RestoreWindow{std::move(saved)}});
  }
  return pinned_only;
}

}  // namespace orvel::win
