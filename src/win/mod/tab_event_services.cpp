/*
 * Carries what happens in a tab over to the history, the icon folder, store pages, the overview
 * and the preview popup. The history functions take a profile name and hand their work to
 * `with_history_store` as a callback, while those given a tab id look in the active window,
 * `app.win`. Nothing is kept here between calls, and a missing tab, view, store or popup ends the
 * work quietly.
 */
#include "win/mod/tab_event_services.h"

#include "core/helpers/helpers.h"

#include "core/extensions/extension_ids.h"
#include "core/history/history_queries.h"
#include "core/images/site_icon_store.h"
#include "win/app/history_stores.h"
#include "win/app/site_icons.h"
#include "win/content/view_ops.h"
#include "win/extensions/profile_extensions.h"
#include "win/mod/tab_lookup.h"

#include "win/app/overview.h"
#include "win/app/popup_layer.h"
#include "win/app/split_layout.h"
#include "win/app/tab_records.h"

namespace orvel::win {

void on_fullscreen(App&, uint64_t, bool) {}

// A history still opening takes the visit once it is open, with the time
// it happened.
void record_visit(App& app, std::string_view profile, std::string_view url, std::string_view title) {
  // The callback owns copies of both strings, because it may run after the memory behind the
  // caller's views is gone. `at` is also fixed here, not when the store opens.
  with_history_store(app, profile,
                     [url = std::string(url), title = std::string(title), at = static_cast<int64_t>(now_ms())](
                         App&, history::HistoryStore* store) {
                       if (store != nullptr) (void)history::record_visit(*store, url, title, at);
                     });
}
void update_history_title(App& app, std::string_view profile, std::string_view url, std::string_view title) {
  with_history_store(app, profile,
                     [url = std::string(url), title = std::string(title)](App&, history::HistoryStore* store) {
                       if (store != nullptr) (void)history::update_history_title(*store, url, title);
                     });
}

void mark_store_item(App& app, uint64_t tab_id) {
  const tabs::Tab* tab = find_tab(app, tab_id);
  if (tab == nullptr || tab->incognito) return;
  const std::optional<std::string> id = extensions::parse_store_url(tab->url);
  // Looks only in the tab's own profile, so an extension installed in another profile leaves the
  // page unmarked.
  if (!id || !extension_installed(profile_extensions(app, tab->profile).list, *id)) return;
  // The page's own script draws its button after a while; this comes later.
  if (TabView* view = find_view(app, tab_id); view && view->view)
    view->view->evaluate("setTimeout(() => window.__orvelStore && window.__orvelStore('installed'), 900);",
                         platform::ScriptWorld::Helper);
}

void store_site_icon(std::string_view host, const std::vector<uint8_t>& image) {
  (void)images::store_site_icon(site_icons_dir(), host,
                                std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

void bump_image_revision(uint32_t& revision) {
  // At 4294967295 the increment wraps to 0, which becomes 1.
  if (++revision == 0) revision = 1;
}

bool icon_of_another_site(std::string_view url, std::string_view page) {
  // Only hosts are compared, so an icon from another path of the same host still counts as the
  // site's.
  return !page.empty() && url_host(url) != url_host(page);
}

bool is_tab_visible(const App& app, uint64_t tab) {
  // `active` is optional: when empty it equals no id, and only the pane check can answer true.
  return app.win.tabs.active == tab || is_shown_pane(app, tab);
}
// Any snapshot of the window's page will do: the opening waits for one.
bool finish_overview_open_for(App& app, uint64_t) {
  if (!app.win.overview_due) return false;
  finish_overview_open(app);
  return true;
}
void refresh_tab_preview(App& app, uint64_t tab) {
  if (!app.win.popup || app.win.popup->kind != "preview" || app.win.popup_tab != tab) return;
  json::Value card = tab_ui_json(app, tab);
  // A null card leaves the preview as it was.
  if (!card.is_null()) update_popup(app, std::move(card));
}

}  // namespace orvel::win
