#include "win/cmd/crash_restore.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/log/log.h"
#include "core/omnibox/internal_pages.h"
#include "core/paths/paths.h"
#include "core/spaces/space_rules.h"
#include "core/tabs/crash_restore.h"
#include "core/tabs/operations.h"
#include "core/tabs/session_file.h"
#include "core/tabs/store.h"
#include "win/app/crash_offer.h"
#include "win/app/keyboard_focus.h"
#include "win/app/recovery_page.h"
#include "win/app/tab_lifecycle.h"
#include "win/multiwin/window_queue.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::commands";

// The new-tab page the user was looking at: the restored tabs take its place.
std::optional<uint64_t> starter_tab(const App& app) {
  if (!app.win.tabs.active) return std::nullopt;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active);
  if (tab == nullptr || tab->pinned || omnibox::internal_page_name(tab->url) != "newtab") return std::nullopt;
  return tab->id;
}

// The saved groups come back with the tabs that were restored into them;
// a group whose record is missing leaves its tabs ungrouped.
void restore_groups(App& app, const tabs::SavedSession& saved,
                    const std::map<uint64_t, std::vector<uint64_t>>& members) {
  for (const auto& [saved_group, ids] : members) {
    const uint64_t wanted = saved_group;
    auto record = std::find_if(saved.groups.begin(), saved.groups.end(),
                               [wanted](const tabs::TabGroup& g) { return g.id == wanted; });
    if (record == saved.groups.end()) continue;
    const std::optional<uint64_t> group = tabs::create_group(app.win.tabs, ids, record->name, record->color);
    if (group && record->collapsed) tabs::update_group(app.win.tabs, *group, std::nullopt, std::nullopt, true);
  }
}

// The saved pair is side by side again, unless the window already has a
// pair of its own, which stays.
void restore_split(App& app, const std::optional<tabs::SavedSplit>& split,
                   const std::map<size_t, uint64_t>& id_of_index) {
  if (!split || app.win.tabs.split) return;
  const auto a = id_of_index.find(static_cast<size_t>(split->a));
  const auto b = id_of_index.find(static_cast<size_t>(split->b));
  if (a == id_of_index.end() || b == id_of_index.end()) return;
  if (tabs::pair_split_tabs(app.win.tabs, a->second, b->second))
    app.win.tabs.split->ratio = std::clamp(split->ratio, 0.05, 0.95);
}

}  // namespace

uint64_t restore_crashed_session(CommandEnv& env) {
  App& app = env.app;
  const std::filesystem::path file = paths::data_dir() / "session.crashed.json";
  tabs::SavedSession saved = tabs::load_session_file(file).session;

  const tabs::RestoreRules rules = crash_restore_rules(app);
  const std::optional<uint64_t> starter = starter_tab(app);
  const int64_t now = log::epoch_ms_now();

  uint64_t count = 0;
  std::optional<uint64_t> to_activate;
  bool matched_active = false;
  std::map<uint64_t, std::vector<uint64_t>> group_members;
  std::map<size_t, uint64_t> id_of_index;
  for (const size_t index : tabs::restorable_tab_indexes(saved.tabs, saved.split, rules, true)) {
    const tabs::SavedTab& s = saved.tabs[index];
    const uint64_t id = tabs::insert_new_tab(app.win.tabs, s.profile, false, s.url, std::nullopt, false, now);
    if (tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id)) {
      tab->title = s.title;
      tab->sleeping = true;
      tab->last_active = 0;
      if (s.pinned) tabs::set_tab_pinned(app.win.tabs, id, true);
    }
    // A new tab joins the space on show; this one goes back to its own, or
    // to the profile's own space when its own is gone.
    tabs::set_tab_space(app.win.tabs, id, space_exists(app.settings.spaces, s.profile, s.space) ? s.space : 0);
    if (s.group) group_members[*s.group].push_back(id);
    id_of_index.emplace(index, id);
    if (!matched_active && saved.active == index) {
      to_activate = id;
      matched_active = true;
    } else if (!to_activate) {
      to_activate = id;
    }
    ++count;
  }
  restore_groups(app, saved, group_members);
  restore_split(app, saved.split, id_of_index);

  if (to_activate) {
    activate_tab(app, *to_activate);
    focus_content(app);
    if (starter) close_tab(app, *starter);
  }

  // Each other window comes back as a window of its own, with what a
  // restore brings back of it.
  for (tabs::SavedWindow& window : saved.windows) {
    tabs::SavedWindow back = tabs::restorable_window(std::move(window), rules);
    if (back.tabs.empty()) continue;
    count += back.tabs.size();
    queue_window_action(app, {PendingWindowAction::RestoreWindow{std::move(back)}});
  }

  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  app.crash_restore_tabs = 0;
  env.services.close_popup(app);
  app.win.state_dirty = true;
  for (WindowRecord& window : app.windows) window.state_dirty = true;
  log::info(kTarget, fmt::format("khôi phục {} tab sau sự cố", count));
  app.session_dirty = true;
  reenable_feature(app);
  return count;
}

}  // namespace orvel::win
