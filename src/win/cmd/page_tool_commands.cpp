#include "win/cmd/page_tool_commands.h"

#include <cmath>
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "core/helpers/helpers.h"
#include "core/omnibox/internal_pages.h"
#include "win/app/keyboard_focus.h"
#include "win/app/page_post.h"
#include "win/app/tab_lifecycle.h"
#include "win/content/page_scripts.h"
#include "win/content/view_ops.h"

namespace orvel::win {
namespace {

// Longer texts are cut before they reach the page's search.
constexpr std::size_t kFindChars = 200;

// The new-tab page has nothing to find; the address bar is its search.
bool shows_new_tab_page(const tabs::Tab& tab) {
  return tab.url.empty() || omnibox::internal_page_name(tab.url) == "newtab";
}

// The zoom `delta` leads to from `current`, kept to tenths; 0 goes back to
// 100 %. The view clamps what it applies.
double next_page_zoom(double current, double delta) {
  if (delta == 0) return 1.0;
  // std::round takes halves away from zero.
  return std::round((current + delta) * 10) / 10;
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::Zoom& cmd) {
  TabView* view = active_content_view(env.app);
  if (!view) return;
  set_page_zoom(*view, next_page_zoom(view->zoom, cmd.delta), env.app.proxy);
}

void handle_command(CommandEnv& env, const ipc::cmd::DevTools&) {
  App& app = env.app;
  if (!app.settings.dev_tools) {
    open_internal_page(app, "settings#privacy");
    return;
  }
  if (TabView* view = active_content_view(app); view && view->view) view->view->show_inspector();
}

void handle_command(CommandEnv& env, const ipc::cmd::Print&) {
  if (TabView* view = active_content_view(env.app)) print_view(*view);
}

void handle_command(CommandEnv& env, const ipc::cmd::Find&) {
  App& app = env.app;
  if (!app.win.tabs.active) return;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active);
  if (!tab || shows_new_tab_page(*tab)) return;
  env.services.close_popup(app);
  if (app.win.shell_view) app.win.shell_view->focus();
  post_to_shell(app, {{"type", "findOpen"}});
}

void handle_command(CommandEnv& env, const ipc::cmd::FindText& cmd) {
  if (env.source.kind != ipc::IpcSource::Kind::Shell) return;
  TabView* view = active_content_view(env.app);
  if (!view) return;
  // The same text again would step on from the last match; a fresh search
  // (the bar opened again with its text) starts over.
  if (cmd.fresh) end_find_in_page(*view);
  find_in_page(*view, take_chars(cmd.text, kFindChars), cmd.back, env.app.proxy);
}

void handle_command(CommandEnv& env, const ipc::cmd::FindClose&) {
  // The bar also closes when another tab comes to the front: the search
  // ends in every page of the window, the selection goes in the active one.
  for (auto& [id, view] : env.app.win.views) end_find_in_page(view);
  if (TabView* view = active_content_view(env.app)) evaluate_script(*view, std::string(kClearSelectionScript));
  focus_content(env.app);
}

}  // namespace orvel::win
