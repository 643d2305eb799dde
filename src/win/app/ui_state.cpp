#include "win/app/ui_state.h"

#include <nlohmann/json.hpp>

#include "core/json/json.h"
#include "core/json/sink.h"
#include "core/limits/limit_json.h"
#include "core/settings/settings_json.h"
#include "core/tabs/operations.h"
#include "core/update/update_status.h"
#include "win/app/crash_offer.h"
#include "win/app/filter_updates.h"
#include "win/app/page_post.h"
#include "win/app/tab_records.h"
#include "win/app/ui_state_parts.h"
#include "win/downloads/downloads_page.h"
#include "win/extensions/extension_messages.h"
#include "win/limits/limit_rules.h"
#include "win/media/media_rows.h"
#include "win/side/side_state.h"
#include "win/update/update_flow.h"

namespace orvel::win {

namespace {

// The profile whose bookmarks the bar shows: the active tab's (a private
// tab's too), else the first profile, else "default".
std::string bar_profile(const App& app, const tabs::Tab* active) {
  if (active != nullptr) return active->profile;
  return app.profiles.profiles.empty() ? std::string("default") : app.profiles.profiles.front().id;
}

// What the bar shows; nothing when it is hidden or there are no bookmarks.
std::vector<bookmarks::Bookmark> bar_entries(const App& app, const tabs::Tab* active, BookmarkLookup* bookmarks) {
  if (!app.settings.show_bookmarks_bar || bookmarks == nullptr) return {};
  const bookmarks::Bookmarks* store = bookmarks->profile_bookmarks(bar_profile(app, active));
  return store != nullptr ? bookmarks_bar(*store) : std::vector<bookmarks::Bookmark>{};
}

// About how long the text gets, so that a large one is not copied over and
// over as it grows.
size_t text_estimate(const tabs::TabStore& store, std::span<const bookmarks::Bookmark> bar) {
  constexpr size_t kFixed = 64 * 1024, kPerTab = 1024, kPerBookmark = 192;
  return kFixed + kPerTab * store.tabs.size() + kPerBookmark * bookmarks_bar_entries(bar);
}

json::Value list_of(const auto& records, const auto& encode) {
  json::Value out = json::Value::array();
  for (const auto& record : records) out.push_back(encode(record));
  return out;
}

}  // namespace

// The tab list and the bookmarks bar are the bulk of the message and go
// straight into the text; the rest is built as a value first.
std::string ui_state_text(App& app, BookmarkLookup* bookmarks) {
  const tabs::TabStore& store = app.win.tabs;
  const tabs::Tab* active = store.active ? tabs::tab_by_id(store, *store.active) : nullptr;

  json::Value rest = json::Value::object();
  rest["type"] = "state";
  rest["tabs"] = nullptr;  // written below
  rest["groups"] = list_of(store.groups, group_json);
  rest["active"] = store.active ? json::Value(*store.active) : json::Value(nullptr);
  rest["collapsedProfiles"] = store.collapsed_profiles;
  rest["spaceShown"] = tabs::current_space_by_profile(store);
  rest["crashRestore"] = offered_crash_tabs(app);
  rest["profiles"] = profiles::profile_list_json(app.profiles);
  rest["settings"] = settings_to_value(app.settings);
  rest["page"] = active != nullptr ? page_json(app, *active, bookmarks) : json::Value(nullptr);
  rest["window"] = window_json(app);
  rest["stats"] = json::to_value(app.stats);
  rest["downloads"] = active_downloads_json(app);
  rest["bookmarksBar"] = nullptr;  // written below
  rest["overview"] = app.win.overview_open;
  rest["update"] = update::update_status_json(app.updates.status);
  rest["updateSnoozed"] = update_snoozed(app);
  rest["limit"] = limits::limit_chip_json(active ? limit_status_for_url(app, active->url) : std::nullopt);
  rest["safeMode"] = app.safe_mode;
  rest["extensions"] = window_extension_items(app);
  rest["side"] = nullptr;  // written below
  rest["split"] = split_json(app);
  rest["media"] = media_sources_json(app);
  rest["filters"] = filters_json(app);

  const std::vector<bookmarks::Bookmark> bar = bar_entries(app, active, bookmarks);
  json::TextSink sink(json::Layout::Compact);
  sink.reserve(text_estimate(store, bar));
  sink.begin_object();
  for (const auto& [key, value] : rest.items()) {
    sink.key(key);
    if (key == "tabs") {
      sink.begin_array();
      for (const tabs::Tab& tab : store.tabs) write_tab(sink, tab);
      sink.end_array();
    } else if (key == "bookmarksBar") {
      write_bookmarks_bar(sink, bar);
    } else if (key == "side") {
      write_side_state(app, sink);
    } else {
      sink.value(value);
    }
  }
  sink.end_object();
  return sink.take();
}

void send_ui_state(App& app, BookmarkLookup* bookmarks) {
  if (!app.win.shell_view) return;
  post_text_to_shell(app, ui_state_text(app, bookmarks));
}

}  // namespace orvel::win
