// Navigation of a tab's page, as the poll of the views reports it.

#include <chrono>
#include <string>

#include "core/helpers/helpers.h"
#include "core/tabs/page_security.h"
#include "win/app/tick_deadline.h"
#include "win/app/view_background.h"
#include "win/content/view_ops.h"
#include "win/mod/tab_event_services.h"
#include "win/mod/tab_events.h"
#include "win/mod/tab_lookup.h"
#include "win/tasks/tab_health.h"

namespace orvel::win {
namespace {

// A snapshot of the active tab waits this long after its page loaded, so
// it shows the page drawn.
constexpr std::chrono::milliseconds kCaptureAfterLoad{900};

// The cover of a time limit follows the page the tab now shows.
void renew_limit_cover(App& app, uint64_t tab) {
  forget_limit_cover(app, tab);
  apply_limit_cover(app, tab);
}

// The address the tab's page shows now: the poll may not have reported a
// new page's address yet when its title arrives.
std::string shown_url(App& app, const tabs::Tab& tab) {
  if (const TabView* view = find_view(app, tab.id); view != nullptr && view->view != nullptr) {
    std::string url = current_view_url(*view->view);
    if (!url.empty()) return url;
  }
  return tab.url;
}

}  // namespace

void on_nav_starting(App& app, AppEvent::NavStarting event) {
  if (tabs::Tab* tab = find_tab(app, event.tab)) {
    tab->https_failed.clear();
    tab->loading = true;
    // A load that does not know its address yet leaves the tab's own: the
    // tab is still reopened and saved with it.
    if (!event.url.empty()) {
      // The colour a page declared belongs to its site; two addresses
      // without a host count as the same site.
      if (url_host(tab->url) != url_host(event.url)) tab->theme.reset();
      tab->security = tabs::security_class(event.url);
      tab->url = std::move(event.url);
    }
    tab->crashed = false;
    tab->reader = false;
    tab->reader_open = false;
    tab->media_files.clear();
    tab->popups.clear();
  }
  if (TabView* view = find_view(app, event.tab)) view->popup_reports = 0;
  on_nav_starting_media(app, event.tab);
  forget_limit_cover(app, event.tab);
  app.page_states.erase(event.tab);
  app.win.state_dirty = true;
}

void on_https_upgrade(App& app, AppEvent::HttpsUpgrade event) {
  if (TabView* view = find_view(app, event.tab)) load_view_url(*view, event.url);
}

void on_https_blocked(App& app, AppEvent::HttpsBlocked event) {
  if (tabs::Tab* tab = find_tab(app, event.tab)) {
    tab->https_failed = std::move(event.url);
    app.win.state_dirty = true;
  }
}

void on_source_changed(App& app, AppEvent::SourceChanged event) {
  if (tabs::Tab* tab = find_tab(app, event.tab)) {
    const tabs::SecurityLevel level = tabs::security_class(event.url);
    // The tint belongs to the page shown: another site's colour goes, and
    // the browser's own pages have none.
    if (level == tabs::SecurityLevel::Internal || url_host(tab->url) != url_host(event.url)) tab->theme.reset();
    // A certificate error outlives the engine's later view of the address.
    const bool keep_dangerous = tab->security == tabs::SecurityLevel::Dangerous && level == tabs::SecurityLevel::Secure;
    if (!keep_dangerous) tab->security = level;
    tab->url = std::move(event.url);
  }
  if (TabView* view = find_view(app, event.tab); view && view->view) view->view->set_background(view_background(app));
  if (const tabs::Tab* tab = find_tab(app, event.tab); tab && !tab->incognito) mark_store_item(app, event.tab);
  renew_limit_cover(app, event.tab);
  app.win.state_dirty = true;
  app.session_dirty = true;
}

void on_nav_completed(App& app, AppEvent::NavCompleted event) {
  on_page_life(app, event.tab);
  if (tabs::Tab* tab = find_tab(app, event.tab)) {
    tab->loading = false;
    // A load that never completed is no visit, and its page is the
    // browser's: no site's picture, no padlock.
    if (event.failed) {
      if (tab->security != tabs::SecurityLevel::Dangerous) {
        tab->security = tabs::SecurityLevel::Unknown;
        app.page_states[event.tab] = tabs::new_page_state("");
      }
    } else if (!tab->incognito) {
      record_visit(app, tab->profile, tab->url, tab->title);
    }
    if (app.win.tabs.active == event.tab && !event.failed) {
      const Instant due = app.platform.now() + kCaptureAfterLoad;
      app.win.capture_due[event.tab] = due;
      bring_deadline_forward(app, due);
    }
  }
  renew_limit_cover(app, event.tab);
  app.win.state_dirty = true;
  app.session_dirty = true;
}

void on_title_changed(App& app, AppEvent::TitleChanged event) {
  if (tabs::Tab* tab = find_tab(app, event.tab)) {
    tab->title = std::move(event.title);
    if (!tab->incognito && !event.failed) update_history_title(app, tab->profile, shown_url(app, *tab), tab->title);
  }
  app.win.state_dirty = true;
  app.session_dirty = true;
}

void on_history_changed(App& app, AppEvent::HistoryChanged event) {
  if (tabs::Tab* tab = find_tab(app, event.tab)) {
    tab->can_back = event.can_back;
    tab->can_forward = event.can_forward;
  }
  app.win.state_dirty = true;
}

}  // namespace orvel::win
