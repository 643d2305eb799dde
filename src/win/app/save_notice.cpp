/*
 * Passes write outcomes to `save_failures` and turns its changes into news for the chrome page.
 * There are two paths: a changed list marks the windows' state dirty, and a new cause also posts a
 * one-time notice. Successes must be reported as well as failures, since both are outcomes the
 * list is kept from.
 */
#include "win/app/save_notice.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/log/log.h"
#include "core/settings/store.h"
#include "win/app/page_post.h"

namespace orvel::win {

// Data kept in a single file is its own key.
void note_save(App& app, std::string_view data, const Status& outcome) {
  note_save(app, data, data, outcome);
}

void note_save(App& app, std::string_view key, std::string_view data, const Status& outcome) {
  // A copy, because note() may change the list and the two are compared afterwards.
  const std::vector<paths::UnsavedData> before = app.save_failures.unsaved();
  const bool new_cause = app.save_failures.note(key, data, outcome);
  if (app.save_failures.unsaved() != before) {
    app.win.state_dirty = true;
    for (WindowRecord& w : app.windows) w.state_dirty = true;
  }
  if (!new_cause) return;
  // The result is dereferenced without an end check, so a new cause must mean that `key` is in the
  // list.
  const paths::UnsavedData& failed =
      *std::find_if(app.save_failures.unsaved().begin(), app.save_failures.unsaved().end(),
                    [&](const paths::UnsavedData& u) { return u.key == key; });
  log::warn("orvel_browser::win::app", fmt::format("báo người dùng: chưa lưu được {} ({})", failed.data, failed.cause));
  post_to_shell(app, {{"type", "saveFailed"}, {"data", failed.data}, {"cause", failed.cause}});
}

bool unsaved_now(const App& app, std::string_view kind) {
  // The prefix ends in a colon: "history" gives "history:", which matches the key of any profile's
  // history file but no longer kind name that merely starts alike.
  const std::string prefix = saved_data::file_key(kind, "");
  return std::ranges::any_of(app.save_failures.unsaved(),
                             [&](const paths::UnsavedData& u) { return u.key == kind || u.key.starts_with(prefix); });
}

void save_settings_now(App& app) {
  const Status saved = save_settings(app.settings);
  note_save(app, saved_data::kSettings, saved);
  if (saved) app.settings_dirty = false;
}

json::Value unsaved_json(const App& app) {
  json::Value list = json::Value::array();
  for (const paths::UnsavedData& u : app.save_failures.unsaved())
    list.push_back({{"data", u.data}, {"cause", u.cause}});
  return list;
}

}  // namespace orvel::win
