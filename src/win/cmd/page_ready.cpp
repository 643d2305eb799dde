/*
 * Answers a page that reports ready with the messages it needs, chosen by the page's name. The
 * `ui` message goes out at once; the data follows directly, or, for pages that list history, once
 * the profile's history store has been opened. That second path may run after `page_ready` has
 * returned, so it works on copies of the tab, the source and the page name.
 */
#include "win/cmd/page_ready.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/tabs/store.h"
#include "win/app/history_stores.h"
#include "win/app/page_post.h"
#include "win/app/recovery_page.h"
#include "win/cmd/page_data.h"
#include "win/cmd/page_feeds.h"
#include "win/downloads/downloads_page.h"
#include "win/extensions/extension_messages.h"
#include "win/tasks/measurement.h"
#include "win/tasks/tasks_message.h"

namespace orvel::win {

namespace {

// A name that matches no branch sends nothing, so such a page is left with the `ui` message alone.
void send_page_data(CommandEnv& env, const tabs::Tab& tab, std::string_view page) {
  App& app = env.app;
  const uint64_t tab_id = tab.id;
  if (page == "newtab") {
    NewTabData data = new_tab_data(env, tab);
    post_to_page(app, tab_id, data.message);
    // The page gets its message first and does not wait for the icons. A private tab has no
    // shortcuts, hence no hosts to ask for.
    if (!tab.incognito) env.services.fetch_site_icons(app, data.icon_hosts);
  } else if (page == "settings" || page == "privacy") {
    post_to_page(app, tab_id, settings_data_message(app, tab));
    // Extensions belong to the profile and come as a message of their own, after the settings; a
    // private tab is not sent them.
    if (!tab.incognito) post_to_page(app, tab_id, extensions_json(app, tab.profile));
  } else if (page == "history") {
    post_to_page(app, tab_id, history_page_message(app, tab.profile));
  } else if (page == "bookmarks") {
    post_to_page(app, tab_id, bookmarks_page_message(env, tab.profile));
  } else if (page == "downloads") {
    send_downloads(app, tab_id);
  } else if (page == "tasks") {
    // The figures at hand are shown first, and only then is a measurement requested.
    post_to_page(app, tab_id, tasks_json(app));
    env.services.request_measurement(app, kTasksPageReadyAge);
  } else if (page == "about") {
    post_to_page(app, tab_id, about_message(app));
  } else if (page == "whatsnew") {
    post_to_page(app, tab_id, whats_new_message(app));
  } else if (page == "recovery") {
    post_to_page(app, tab_id, recovery_page_data(app));
  }
}

}  // namespace

void page_ready(CommandEnv& env, uint64_t tab_id, std::string_view page) {
  App& app = env.app;
  const tabs::Tab* found = tabs::tab_by_id(app.win.tabs, tab_id);
  if (found == nullptr) return;
  // A copy, because the pointer leads into the window's tab list and would not survive a change to
  // it before the data is sent.
  const tabs::Tab tab = *found;
  post_to_page(app, tab_id, {{"type", "ui"}, {"motion", app.settings.motion}});
  // The pages that list the history get their data once it is open, not
  // an empty list while it opens.
  if (page != "history" && !(page == "newtab" && !tab.incognito)) {
    // The private new-tab page takes this path too: it lists no history and so has nothing to wait
    // for.
    send_page_data(env, tab, page);
    return;
  }
  // The callback gets the app anew and builds a fresh `CommandEnv`, as `env` may be gone by then;
  // `services` is captured by reference and has to outlive the wait. The store it is handed goes
  // unused, since the page builders open it themselves and cope with a null one.
  with_history_store(app, tab.profile,
                     [&services = env.services, source = env.source, tab, page = std::string(page)](
                         App& again, history::HistoryStore*) {
                       CommandEnv later{again, services, source};
                       send_page_data(later, tab, page);
                     });
}

void handle_command(CommandEnv& env, const ipc::cmd::PageReady& cmd) {
  if (env.source.kind == ipc::IpcSource::Kind::Page) page_ready(env, env.source.tab, cmd.page);
}

}  // namespace orvel::win
