/*
 * Reads the session set aside in session.crashed.json and counts the tabs that a restore into the
 * active window would add. Each count reads the file again and uses the current profiles and tabs,
 * so no result is kept between calls.
 */
#include "win/app/crash_offer.h"

#include <string>
#include <vector>

#include "core/paths/paths.h"
#include "core/tabs/session_file.h"
#include "core/vault/sealed.h"

namespace orvel::win {

std::optional<tabs::SavedSession> read_crashed_session() {
  vault::ReadResult opened = vault::read_sealed_file(paths::data_dir() / "session.crashed.json");
  if (!opened.ok()) return std::nullopt;
  auto read = tabs::read_session_text(opened.value(), "session.crashed.json");
  if (!read) return std::nullopt;
  return std::move(read->session);
}

tabs::RestoreRules crash_restore_rules(const App& app) {
  std::vector<std::string> ids;
  for (const auto& profile : app.profiles.profiles) ids.push_back(profile.id);
  return tabs::restore_rules(std::move(ids), app.win.tabs);
}

std::optional<uint64_t> restorable_crashed_tabs(const App& app) {
  const std::optional<tabs::SavedSession> session = read_crashed_session();
  if (!session) return std::nullopt;
  return tabs::count_restorable_tabs(*session, crash_restore_rules(app));
}

uint64_t offered_crash_tabs(const App& app) {
  if (app.crash_restore_tabs == 0) return 0;
  // Only an unreadable file falls back to the stored number; a fresh count of 0 stands as 0.
  return restorable_crashed_tabs(app).value_or(app.crash_restore_tabs);
}

}  // namespace orvel::win
