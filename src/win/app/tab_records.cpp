/*
 * Turns tab state into the JSON that the browser's pages read. The full record is written field by
 * field into a sink, so the same code yields either text or a value, while the preview card is
 * assembled directly as a value from a tab looked up by id. Picture fields differ between the two:
 * the full record carries bare revision numbers, the card carries ready paths built from them.
 */
#include "win/app/tab_records.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/helpers/helpers.h"
#include "core/json/json.h"
#include "core/omnibox/internal_pages.h"
#include "win/app/field_writers.h"

namespace orvel::win {

namespace {

// Writes one complete array value, so the caller must have set the key just before. A file without
// variants still gets an empty `variants` array.
void write_media_files(json::Sink& sink, const std::vector<tabs::MediaFile>& files) {
  sink.begin_array();
  for (const auto& file : files) {
    sink.begin_object();
    put(sink, "duration", file.duration);
    put(sink, "kind", file.kind);
    put(sink, "name", file.name);
    put(sink, "url", file.url);
    sink.key("variants");
    sink.begin_array();
    for (const auto& v : file.variants) {
      sink.begin_object();
      put(sink, "height", v.height);
      put(sink, "label", v.label);
      put(sink, "url", v.url);
      sink.end_object();
    }
    sink.end_array();
    sink.end_object();
  }
  sink.end_array();
}

}  // namespace

// Kind "thumb", id 7 and revision 3 give "/thumb/7?v=3". The revision is part of the address so
// that a new picture has a new address and a cached older one is not shown in its place.
json::Value tab_image_path(std::string_view kind, uint64_t id, uint32_t revision) {
  if (revision == 0) return nullptr;
  return fmt::format("/{}/{}?v={}", kind, id, revision);
}

// The partial UI state compares this text with the one last sent for the tab, so the output must
// depend on the tab alone and keep a fixed key order. A change in one field resends the whole
// record.
void write_tab(json::Sink& sink, const tabs::Tab& tab) {
  sink.begin_object();
  put(sink, "audible", tab.audible);
  put(sink, "blocked", tab.blocked);
  put(sink, "canBack", tab.can_back);
  put(sink, "canForward", tab.can_forward);
  put(sink, "cookiesBlocked", tab.cookies_blocked);
  put(sink, "crashed", tab.crashed);
  put(sink, "downloadsHeld", tab.downloads_held);
  put(sink, "favicon", tab.favicon);
  put(sink, "group", tab.group);
  put(sink, "httpsFailed", tab.https_failed);
  put(sink, "id", tab.id);
  put(sink, "incognito", tab.incognito);
  put(sink, "loading", tab.loading);
  sink.key("mediaFiles");
  write_media_files(sink, tab.media_files);
  put(sink, "mediaTitle", tab.media_title);
  put(sink, "memoryMb", tab.memory_mb);
  put(sink, "muted", tab.muted);
  put(sink, "pinned", tab.pinned);
  put(sink, "popups", tab.popups);
  put(sink, "profile", tab.profile);
  put(sink, "reader", tab.reader);
  put(sink, "readerOpen", tab.reader_open);
  put_text(sink, "security", tabs::security_level_name(tab.security));
  put(sink, "sleeping", tab.sleeping);
  put(sink, "space", tab.space);
  put(sink, "theme", tab.theme);
  put(sink, "thumb", tab.thumb);
  put(sink, "title", tab.title);
  put(sink, "unresponsive", tab.unresponsive);
  put(sink, "url", tab.url);
  put(sink, "zoom", tab.zoom);
  sink.end_object();
}

// Runs the same writer into a value sink, so a field added to write_tab appears here too.
json::Value tab_json(const tabs::Tab& tab) {
  json::ValueSink sink;
  write_tab(sink, tab);
  json::Value out;
  sink.take(out);
  return out;
}

json::Value group_json(const tabs::TabGroup& group) {
  return json::to_value(group);
}

json::Value security_json(const tabs::PageSecurity& info) {
  return json::to_value(info);
}

tabs::PageSecurity tab_security_info(const App& app, const tabs::Tab& tab) {
  // What the page itself reported (its certificate, a certificate error,
  // a failed load) outranks what its address alone says.
  if (auto state = app.page_states.find(tab.id); state != app.page_states.end()) return state->second;
  // The window's stored record comes second; a tab with neither gets a fresh state derived from
  // its address.
  auto it = app.win.security_infos.find(tab.id);
  return it != app.win.security_infos.end() ? it->second : tabs::new_page_state(tab.url);
}

json::Value tab_ui_json(const App& app, uint64_t id) {
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  if (tab == nullptr) return nullptr;
  const bool internal = tabs::is_internal_origin_url(tab->url);
  json::Value media = nullptr;
  // A silent tab with a media title still counts as having media and is reported with `playing`
  // false. A sleeping tab has none, whatever title it kept.
  if (!tab->sleeping && (tab->audible || !tab->media_title.empty()))
    media = {{"title", tab->media_title}, {"playing", tab->audible}, {"muted", tab->muted}};
  json::Value out = json::Value::object();
  out["id"] = tab->id;
  out["title"] = tab->title.empty() ? omnibox::display_url(tab->url) : tab->title;
  // An address from which no host can be read gives an empty string, not null.
  out["host"] = internal ? std::string("Orvel") : url_host(tab->url).value_or("");
  out["thumb"] = tab_image_path("thumb", tab->id, tab->thumb);
  // Reported apart from `thumb`, which can still hold a path while pictures are off.
  out["thumbsOff"] = !app.settings.thumbnails || app.safe_mode;
  out["favicon"] = tab_image_path("favicon", tab->id, tab->favicon);
  out["sleeping"] = tab->sleeping;
  out["audible"] = tab->audible;
  out["incognito"] = tab->incognito;
  out["blocked"] = tab->blocked;
  out["memoryMb"] = tab->memory_mb;
  out["security"] = tabs::security_level_name(tab->security);
  out["media"] = std::move(media);
  return out;
}

}  // namespace orvel::win
