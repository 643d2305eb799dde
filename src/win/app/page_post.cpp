/*
 * Turns JSON messages into script calls evaluated in the page's own world, for the chrome page or
 * for tabs. A message whose target has no view is dropped, not queued.
 */
#include "win/app/page_post.h"

#include <vector>

#include "core/ipc/page_calls.h"
#include "core/omnibox/internal_pages.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {

void post_to_shell(App& app, const json::Value& message) {
  if (app.win.shell_view) app.win.shell_view->evaluate(ipc::receive_script(message), platform::ScriptWorld::Page);
}

void post_text_to_shell(App& app, std::string message_json) {
  if (app.win.shell_view)
    app.win.shell_view->evaluate(ipc::receive_script_text(std::move(message_json)), platform::ScriptWorld::Page);
}

void post_to_page(App& app, uint64_t tab, const json::Value& message) {
  if (TabView* view = find_tab(app, tab); view && view->view)
    view->view->evaluate(ipc::js_call_value("__orvelReceive", message), platform::ScriptWorld::Page);
}

void broadcast_to_internal_pages(App& app, const json::Value& message) {
  // Ids first: a tab is found again by id in whichever window holds it.
  std::vector<uint64_t> pages;
  // The active window's record sits in app.win, apart from app.windows, so both are walked;
  // otherwise pages in one or the other would miss the message.
  auto collect = [&](const WindowRecord& w) {
    for (const tabs::Tab& t : w.tabs.tabs)
      if (omnibox::is_internal_page_url(t.url)) pages.push_back(t.id);
  };
  collect(app.win);
  for (const WindowRecord& w : app.windows) collect(w);
  for (uint64_t tab : pages) post_to_page(app, tab, message);
}

// Null when no tab is active or the active one has no view. The pointer leads into the views map,
// so use it only while that entry stays there.
TabView* active_content_view(App& app) {
  if (!app.win.tabs.active) return nullptr;
  auto it = app.win.views.find(*app.win.tabs.active);
  return it == app.win.views.end() ? nullptr : &it->second;
}

}  // namespace orvel::win
