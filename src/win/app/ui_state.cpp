#include "win/app/ui_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "core/json/json.h"
#include "core/json/sink.h"
#include "core/limits/limit_json.h"
#include "core/settings/settings_json.h"
#include "core/tabs/operations.h"
#include "core/update/update_status.h"
#include "win/app/crash_offer.h"
#include "win/app/filter_updates.h"
#include "win/app/page_post.h"
#include "win/app/save_notice.h"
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

// About how long a tab's and a bookmark's text get, so that a large text
// is not copied over and over as it grows.
constexpr size_t kPerTab = 1024, kPerBookmark = 192;

// An object of the `lead` members, given as text, then the parts as
// `text_of(i)` writes the i-th (none: left out).
std::string object_text(const std::vector<StatePart>& parts, const auto& text_of, std::string_view lead = {},
                        size_t size_hint = 0) {
  std::string out;
  out.reserve(size_hint);
  out += '{';
  out += lead;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string* text = text_of(i);
    if (text == nullptr) continue;
    if (out.size() > 1) out += ',';
    json::append_string(out, parts[i].first);
    out += ':';
    out += *text;
  }
  out += '}';
  return out;
}

std::string whole_text(const StatePicture& picture) {
  size_t size = 2;
  for (const auto& [key, text] : picture.parts) size += key.size() + text.size() + 4;
  return object_text(
      picture.parts, [&](size_t i) { return &picture.parts[i].second; }, {}, size);
}

// The tab list of a partial state: every tab in its order, one the page has
// as it is now given by its id alone.
std::string tab_changes_text(const StatePicture& now, const StatePicture& shown) {
  std::unordered_map<uint64_t, const std::string*> before;
  for (const auto& [id, text] : shown.tabs) before.emplace(id, &text);
  std::string out = "[";
  for (const auto& [id, text] : now.tabs) {
    if (out.size() > 1) out += ',';
    const auto it = before.find(id);
    if (it != before.end() && *it->second == text)
      out += std::to_string(id);
    else
      out += text;
  }
  out += ']';
  return out;
}

// Sends the whole message and keeps it as the page's picture.
void send_whole(App& app, StatePicture picture) {
  post_text_to_shell(app, whole_text(picture));
  app.win.shell_picture = std::move(picture);
}

json::Value list_of(const auto& records, const auto& encode) {
  json::Value out = json::Value::array();
  for (const auto& record : records) out.push_back(encode(record));
  return out;
}

}  // namespace

// The tab list and the bookmarks bar are the bulk of the message and go
// straight into text; the rest is built as a value first.
StatePicture ui_state_picture(App& app, BookmarkLookup* bookmarks) {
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
  rest["unsaved"] = unsaved_json(app);

  const std::vector<bookmarks::Bookmark> bar = bar_entries(app, active, bookmarks);
  StatePicture picture;
  picture.parts.reserve(rest.size());
  picture.tabs.reserve(store.tabs.size());
  for (const tabs::Tab& tab : store.tabs) {
    json::TextSink sink(json::Layout::Compact);
    write_tab(sink, tab);
    picture.tabs.emplace_back(tab.id, sink.take());
  }
  for (const auto& [key, value] : rest.items()) {
    json::TextSink sink(json::Layout::Compact);
    if (key == "tabs") {
      std::string list;
      list.reserve(kPerTab * store.tabs.size() + 2);
      list += '[';
      for (const auto& [id, text] : picture.tabs) {
        if (list.size() > 1) list += ',';
        list += text;
      }
      list += ']';
      picture.parts.emplace_back(key, std::move(list));
      continue;
    }
    if (key == "bookmarksBar") {
      sink.reserve(kPerBookmark * bookmarks_bar_entries(bar) + 2);
      write_bookmarks_bar(sink, bar);
    } else if (key == "side") {
      write_side_state(app, sink);
    } else {
      sink.value(value);
    }
    picture.parts.emplace_back(key, sink.take());
  }
  return picture;
}

std::string ui_state_text(App& app, BookmarkLookup* bookmarks) {
  return whole_text(ui_state_picture(app, bookmarks));
}

void send_ui_state(App& app, BookmarkLookup* bookmarks) {
  if (app.win.shell_view) send_whole(app, ui_state_picture(app, bookmarks));
}

void send_ui_state_changes(App& app, BookmarkLookup* bookmarks) {
  if (!app.win.shell_view) return;
  StatePicture& shown = app.win.shell_picture;
  StatePicture now = ui_state_picture(app, bookmarks);
  // The keys and their order never change: a picture of another shape is
  // none, and the page is sent the whole message.
  if (!std::ranges::equal(now.parts, shown.parts, {}, &StatePart::first, &StatePart::first))
    return send_whole(app, std::move(now));
  bool changed = false;
  std::string tab_list;
  std::string text = object_text(
      now.parts,
      [&](size_t i) -> const std::string* {
        const auto& [key, value] = now.parts[i];
        if (key == "type") return &value;
        if (value == shown.parts[i].second) return nullptr;
        changed = true;
        if (key != "tabs") return &value;
        tab_list = tab_changes_text(now, shown);
        return &tab_list;
      },
      R"("partial":true)");
  if (!changed) return;
  post_text_to_shell(app, std::move(text));
  shown = std::move(now);
}

}  // namespace orvel::win
