#include "win/cmd/reader_commands.h"

#include <fmt/format.h>

#include "core/tabs/security.h"
#include "win/app/appearance.h"
#include "win/app/page_feature_config.h"
#include "win/app/page_post.h"
#include "win/content/view_ops.h"

namespace orvel::win {
namespace {

// Web pages and the browser's own pages get the reader and the zapper;
// files and blank tabs do not.
bool takes_page_tools(const App& app) {
  if (!app.win.tabs.active) return false;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active);
  return tab && (tab->url.starts_with("http") || tabs::is_internal_origin_url(tab->url));
}

// A floating chrome is a window of its own: the page's window must come
// forward before its view can take the keyboard.
void bring_browser_window_forward(App& app) {
  platform::Window* window = app.win.window.get();
  if (!app.win.float_chrome || !window) return;
  if (window->is(platform::Window::Visible) && !window->is(platform::Window::Minimized)) window->bring_to_front();
}

}  // namespace

json::Value reader_prefs(const App& app) {
  return {{"size", app.settings.reader_size},
          {"theme", app.settings.reader_theme},
          {"font", app.settings.reader_font},
          {"inset", toolbar_height_px(app)},
          {"dark", shows_dark(app)}};
}

std::string reader_launch_script(const App& app) {
  return fmt::format("{}\n;window.__orvelReader && window.__orvelReader.toggle({});", page_script("reader.js"),
                     reader_prefs(app).dump());
}

std::string zapper_launch_script() {
  return fmt::format("{}\n;window.__orvelZapper && window.__orvelZapper.start();", page_script("zapper.js"));
}

void handle_command(CommandEnv& env, const ipc::cmd::ToggleReader&) {
  App& app = env.app;
  if (!takes_page_tools(app)) return;
  const std::string script = reader_launch_script(app);
  env.services.close_popup(app);
  bring_browser_window_forward(app);
  if (TabView* view = active_content_view(app)) {
    evaluate_script(*view, script);
    view->view->focus();
  }
}

void handle_command(CommandEnv& env, const ipc::cmd::ZapStart&) {
  App& app = env.app;
  if (!takes_page_tools(app)) return;
  const std::string script = zapper_launch_script();
  env.services.close_popup(app);
  bring_browser_window_forward(app);
  if (TabView* view = active_content_view(app)) {
    view->view->focus();
    evaluate_script(*view, script);
  }
}

}  // namespace orvel::win
