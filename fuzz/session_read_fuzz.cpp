// Reads arbitrary bytes as session.json. Whatever reads must survive being
// written and read back unchanged, and must restore into a window's tabs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/tabs/crash_restore.h"
#include "core/tabs/restore.h"
#include "core/tabs/session_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = orvel::tabs::read_session_text(text, "session.json");
  if (!read) return 0;
  const orvel::tabs::SavedSession& session = read->session;
  auto again = orvel::tabs::read_session_text(orvel::tabs::serialize_saved_session(session), "session.json");
  if (!again || !again->warnings.empty() || !(again->session == session)) std::abort();
  const std::string profiles[] = {"default", "p1"};
  for (bool pinned_only : {false, true}) {
    auto store = orvel::tabs::build_tab_store(session, profiles, pinned_only, 3, 1'700'000'000'000);
    if (store.active && !orvel::tabs::tab_by_id(store, *store.active)) std::abort();
  }
  // What a crash restore brings back of each window points only at the
  // tabs it keeps.
  const orvel::tabs::RestoreRules rules{.profile_ids = {"default", "p1"}, .pinned_urls = {}};
  (void)orvel::tabs::count_restorable_tabs(session, rules);
  for (const orvel::tabs::SavedWindow& window : session.windows) {
    const orvel::tabs::SavedWindow kept = orvel::tabs::restorable_window(window, rules);
    if (kept.tabs.size() > window.tabs.size()) std::abort();
    if (kept.active && *kept.active >= kept.tabs.size()) std::abort();
  }
  return 0;
}
