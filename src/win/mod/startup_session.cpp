#include "win/mod/startup_session.h"

#include <fmt/format.h>

#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/tabs/crash_restore.h"
#include "core/tabs/held_tabs.h"
#include "core/tabs/restore.h"
#include "core/tabs/session_file.h"
#include "core/vault/file_io.h"
#include "core/vault/sealed.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "orvel_browser::win::app";

// The session in a stored session file's bytes as read from disk; none when
// this run cannot open them (sealed without the key), an empty one when
// they hold no session.
std::optional<tabs::SavedSession> session_in(const std::string& bytes) {
  vault::ReadResult opened = vault::open_sealed(bytes);
  if (!opened.ok()) {
    if (opened.error().kind == vault::ReadFailure::permission_denied) return std::nullopt;
    return tabs::SavedSession{};
  }
  auto read = tabs::read_session_text(opened.value(), "session.crashed.json");
  return read ? std::move(read->session) : tabs::SavedSession{};
}

// Copies session.json over session.crashed.json, unless the copy already
// there holds more of the user's tabs: a start in safe mode, or after a
// crash restore, saves a nearly empty session, and copying that over would
// destroy the only record of the tabs. `bytes` is session.json as it lies
// on disk, holding `session`; both are counted by `rules`. Returns the
// session the kept copy holds; none when it is one this run cannot open.
std::optional<tabs::SavedSession> keep_crash_copy(const fs::path& dir, const std::string& bytes,
                                                  tabs::SavedSession session, const tabs::RestoreRules& rules) {
  const fs::path copy = dir / "session.crashed.json";
  vault::ReadResult old = vault::read_file(copy);
  if (old.ok()) {
    std::optional<tabs::SavedSession> old_session = session_in(old.value());
    if (!old_session) return std::nullopt;  // a copy this run cannot open stays as it is
    const size_t old_tabs = tabs::count_restorable_tabs(*old_session, rules);
    const size_t new_tabs = tabs::count_restorable_tabs(session, rules);
    if (old_tabs > new_tabs) {
      log::info(kTarget, fmt::format("giữ session.crashed.json cũ: {} tab web, bản mới {}", old_tabs, new_tabs));
      return old_session;
    }
  }
  // Through a temporary name, so that a kill during the copy never leaves
  // half a file.
  (void)vault::write_through(copy, dir / "session.crashed.tmp", bytes);
  return session;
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
  const int64_t now = log::epoch_ms_now();
  tabs::SavedSession session;
  if (app.safe_mode) {
    // Nothing comes back: the copy is weighed as a restore into an empty
    // window would bring it back.
    vault::ReadResult bytes = vault::read_file(dir / "session.json");
    if (bytes.ok())
      keep_crash_copy(dir, bytes.value(), session_in(bytes.value()).value_or(tabs::SavedSession{}),
                      tabs::restore_rules(profile_ids(app), tabs::TabStore{}));
  } else {
    session = tabs::load_session_file(dir / "session.json").session;
  }

  bool pinned_only = false;
  bool crash_restore = false;
  if (previous.was_running && !app.safe_mode && !restore_flag) {
    // Counted as a restore would bring them back into the window this start
    // makes of the pinned tabs.
    const tabs::RestoreRules rules =
        tabs::restore_rules(profile_ids(app), tabs::build_tab_store(session, profile_ids(app), true, 0, now));
    // The copy is of the file's bytes as they lie on disk, sealed or not.
    vault::ReadResult bytes = vault::read_file(dir / "session.json");
    if (tabs::count_restorable_tabs(session, rules) > 0 && bytes.ok()) {
      const std::optional<tabs::SavedSession> kept = keep_crash_copy(dir, bytes.value(), session, rules);
      app.crash_restore_tabs = kept ? tabs::count_restorable_tabs(*kept, rules) : 0;
      pinned_only = true;
      crash_restore = true;
    }
  }
  if (!crash_restore && app.settings.startup == Startup::Newtab) pinned_only = !restore_flag;

  // Whatever no window can show is held, not dropped: a profile missing
  // from the list (its file set aside as damaged) comes back with its tabs
  // once the list names it again.
  app.held_tabs = tabs::unlisted_profile_tabs(session, profile_ids(app));
  app.win.tabs = tabs::build_tab_store(session, profile_ids(app), pinned_only, 0, now);
  reset_lost_spaces(app.settings, app.win.tabs);
  if (!pinned_only) {
    for (tabs::SavedWindow& saved : session.windows)
      app.pending_actions.push_back({PendingWindowAction::RestoreWindow{std::move(saved)}});
  }
  return pinned_only;
}

}  // namespace orvel::win
