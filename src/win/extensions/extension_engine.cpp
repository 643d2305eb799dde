/*
 * Matches each profile's stored extension list with what the engine reports, using any open view
 * of the profile as the way to reach the engine. on_ext_listed works out the difference, asks for
 * removals and loads, and records how many loads are pending; on_ext_added counts them down and
 * may reload the profile's pages after the last one. Notices are keyed by extension folder, and
 * extension_messages.cpp shows them in the list. Without an open view of the profile, most of
 * these calls end early.
 */
#include "win/extensions/extension_engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/extensions/extension_list.h"
#include "core/log/log.h"
#include "core/tabs/security.h"
#include "win/app/save_notice.h"
#include "win/content/view_ops.h"
#include "win/extensions/extension_messages.h"
#include "win/extensions/profile_extensions.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";
constexpr auto kReloadWithin = std::chrono::seconds(30);

// Skips tabs that have no view yet and goes on to the next, so null means that no matching tab in
// the window has one.
platform::WebView* engine_view_in(const WindowRecord& window, std::string_view profile) {
  for (const tabs::Tab& tab : window.tabs.tabs) {
    if (tab.incognito || tab.profile != profile) continue;
    const auto view = window.views.find(tab.id);
    if (view != window.views.end() && view->second.view) return view->second.view.get();
  }
  return nullptr;
}

// What an engine that runs extensions would be asked; this one cannot.
void engine_load_folder(platform::WebView&, const std::filesystem::path&) {}
void engine_remove(platform::WebView&, std::string_view /*id*/) {}

// The web pages of the profile's tabs, in every window, load again so that
// freshly loaded extensions act on them.
void reload_profile_pages(App& app, std::string_view profile) {
  // The callback reads app.win, so it relies on for_each_window making each window the current one
  // in turn.
  for_each_window(app, [&] {
    for (const tabs::Tab& tab : app.win.tabs.tabs) {
      if (tab.incognito || tab.profile != profile) continue;
      // Only http and https pages reload; the browser's own pages are left alone even when their
      // address begins with http.
      if (!tab.url.starts_with("http") || tabs::is_internal_origin_url(tab.url)) continue;
      const auto view = app.win.views.find(tab.id);
      if (view == app.win.views.end() || !view->second.view) continue;
      log::info(kTarget, fmt::format("tiện ích: tải lại tab {} để tiện ích có hiệu lực", tab.id));
      reload_view(view->second);
    }
  });
}

bool early_in_run(const App& app) {
  // With the 30-second limit, 29 seconds after the start is early and 30 is not. A reading before
  // the start is tested first, so the subtraction never goes below zero.
  const platform::Instant now = app.platform.now();
  // A clock that reads before the start cannot tell.
  return now < app.tick.started || now - app.tick.started < kReloadWithin;
}

}  // namespace

platform::WebView* profile_engine_view(App& app, std::string_view profile) {
  if (platform::WebView* view = engine_view_in(app.win, profile)) return view;
  for (const WindowRecord& window : app.windows)
    if (platform::WebView* view = engine_view_in(window, profile)) return view;
  return nullptr;
}

void set_extension_enabled(App& app, std::string_view profile, std::string_view dir) {
  if (app.safe_mode) return;
  if (profile_engine_view(app, profile) == nullptr) {
    // The next view made for the profile looks again.
    app.engine_seen_profiles.erase(std::string(profile));
    return;
  }
  // The notice is stored only for a folder the profile's list really holds, and replaces any
  // earlier notice for it.
  if (extensions::find_extension(profile_extensions(app, profile).list, dir) != nullptr)
    app.extension_notices.insert_or_assign(std::string(dir), std::string(kEngineNotice));
}

void extension_action(App& app, std::string_view profile, std::string_view id) {
  if (platform::WebView* view = profile_engine_view(app, profile)) engine_remove(*view, id);
}

void extensions_unsupported(App& app, std::string_view profile) {
  // Safe mode returns without marking the profile as seen, and so does a profile without a view
  // below; a later call can still log the warning.
  if (app.safe_mode || app.engine_seen_profiles.contains(profile)) return;
  if (profile_engine_view(app, profile) == nullptr) return;
  // Marked even when the list is empty, so an extension installed later does not bring the warning
  // by itself; set_extension_enabled clears the mark when it finds no view.
  app.engine_seen_profiles.emplace(profile);
  if (!profile_extensions(app, profile).list.empty()) log::warn(kTarget, std::string(kEngineWarning));
}

void on_ext_listed(App& app, AppEvent::ExtListed event) {
  platform::WebView* view = profile_engine_view(app, event.profile);
  if (view == nullptr) return;
  const extensions::ExtensionStore& store = profile_extensions(app, event.profile);
  const auto listed = [&](std::string_view id) {
    return std::ranges::any_of(event.extensions, [&](const ExtensionEntry& entry) { return entry.id == id; });
  };
  std::vector<std::filesystem::path> folders;
  // Say A is enabled and listed by the engine, B is enabled without an id, and C is disabled but
  // listed. Only B's folder is loaded, and the loop below removes C. A record without an id cannot
  // be matched, so it is loaded again.
  for (const extensions::Extension& e : store.list)
    if (e.enabled && (e.id.empty() || !listed(e.id))) folders.push_back(store.folder / "Extensions" / e.dir);
  log::info(kTarget, fmt::format("tiện ích ({}): nhân web đang có {}, cần nạp thêm {}", event.profile,
                                 event.extensions.size(), folders.size()));
  for (const ExtensionEntry& entry : event.extensions) {
    const bool wanted =
        std::ranges::any_of(store.list, [&](const extensions::Extension& e) { return e.enabled && e.id == entry.id; });
    if (wanted) continue;
    log::info(kTarget, fmt::format("tiện ích: gỡ khỏi nhân web {} ({})", entry.name, entry.id));
    engine_remove(*view, entry.id);
  }
  if (folders.empty()) return;
  // Set before the first load is asked for, so that each outcome finds a count to lower. It
  // replaces any count left from an earlier listing.
  app.engine_pending_loads.insert_or_assign(event.profile, static_cast<uint32_t>(folders.size()));
  for (const std::filesystem::path& folder : folders) engine_load_folder(*view, folder);
}

void on_ext_added(App& app, AppEvent::ExtAdded event) {
  if (!event.outcome.error.empty()) {
    log::warn(kTarget, fmt::format("tiện ích: không nạp được {}: {}", event.folder, event.outcome.error));
    app.extension_notices.insert_or_assign(event.folder, event.outcome.error);
  } else {
    // A successful load clears the notice an earlier failure left for the folder.
    app.extension_notices.erase(event.folder);
    extensions::ExtensionStore& store = profile_extensions(app, event.profile);
    const auto record = std::ranges::find(store.list, event.folder, &extensions::Extension::dir);
    if (record != store.list.end()) {
      const std::string engine_id = event.outcome.id.value_or("");
      log::info(kTarget, fmt::format("tiện ích: đã nạp {} {} ({})", record->name, record->version, engine_id));
      // The id the engine gives replaces the stored one, and the list is saved only when that
      // changes it. An empty engine id never overwrites a known one.
      if (!engine_id.empty() && engine_id != record->id) {
        record->id = engine_id;
        note_save(app, saved_data::file_key(saved_data::kExtensionFiles, store.folder.string()),
                  saved_data::kExtensions, extensions::write_extensions(store));
      }
    }
  }
  // Failed loads count too, otherwise one bad folder would keep the count from reaching its end.
  // With two pending, the first outcome leaves 1; the second sees 1, erases the entry and may
  // reload pages.
  if (auto pending = app.engine_pending_loads.find(event.profile); pending != app.engine_pending_loads.end()) {
    const uint32_t left = pending->second;
    pending->second = left > 0 ? left - 1 : 0;
    if (left <= 1) {
      app.engine_pending_loads.erase(pending);
      // Pages opened at start-up may have loaded before their extensions did. Later in the run
      // they are not reloaded.
      if (early_in_run(app)) reload_profile_pages(app, event.profile);
    }
  }
  app.win.state_dirty = true;
  // Sent last, so that pages get the new id and notice.
  extension_state_json(app, event.profile);
}

}  // namespace orvel::win
