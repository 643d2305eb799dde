/*
 * Backs start-up's two interfaces with the real window, tab, filter, icon and import code.
 * create_app drives both: it installs the start rules, has the main window built into app.win,
 * loads downloads and usage, and only then shows the window and opens the first pages; the filter
 * update, icon migration and import come last. Nearly all state lives in App, and the window class
 * keeps just its sleep function.
 */
#include "win/mod/browser_start.h"

#include "win/app/ui_views.h"

#include <fmt/format.h>

#include <thread>

#include "core/downloads/downloads_file.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/profiles/profiles.h"
#include "win/app/filter_updates.h"
#include "win/app/import_start.h"
#include "win/app/site_icons.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/window_state.h"
#include "win/content/content_rules.h"
#include "win/content/content_view.h"
#include "win/multiwin/window_build.h"
#include "win/multiwin/window_geometry.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";
// The chrome view gets this many attempts; the engine may still be coming
// up on a slow first start.
constexpr int kChromeAttempts = 15;
constexpr std::chrono::milliseconds kRetryPause{500};

}  // namespace

BrowserStartWindow::BrowserStartWindow(Sleep sleep) : sleep_(std::move(sleep)) {
  // Calling an empty std::function throws, so the default is filled in here and the retry loop can
  // call sleep_ unchecked. The test reads the member because the parameter has already been moved
  // from.
  if (!sleep_) sleep_ = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
}

// Builds in order of need: window, chrome view, popup window, popup view. The first failure
// returns its error and leaves the earlier pieces in app.win; create_app then gives up the whole
// App.
Status BrowserStartWindow::build_main_window(App& app) {
  const WindowState& saved = app.settings.window;
  auto window = create_browser_window(app.platform, saved_position(saved.x, saved.y, app.platform.screens()), {},
                                      static_cast<double>(saved.width), static_cast<double>(saved.height));
  if (!window) return window.error();
  app.win.window = std::move(*window);
  if (saved.maximized) app.win.window->set(platform::Window::Maximized, true);

  // The engine's data lives here; without it the views still run.
  (void)paths::make_private_dirs(paths::data_dir() / "WebView");
  // The browser's own pages keep no data: they take the first profile's
  // store, whose network process then serves them too.
  app.platform.share_ui_store(profile_store_id("orvel-" + profiles::default_profile_id(app.profiles)));

  for (int attempt = 0;; ++attempt) {
    auto shell =
        create_chrome_view(app.platform, *app.win.window, app.proxy, app.win.id, nullptr, app_internal_origin(app));
    if (shell) {
      app.win.shell_view = std::move(*shell);
      break;
    }
    // Tested before the pause, so the last failure returns its error without another wait. With 15
    // attempts there are at most 14 pauses of 500 ms, 7 seconds of sleep on the calling thread
    // besides the attempts themselves.
    if (attempt + 1 >= kChromeAttempts) return shell.error();
    log::warn(kTarget, fmt::format("chưa tạo được khung trang (lần {}): {}; thử lại", attempt + 1, shell.message()));
    sleep_(kRetryPause);
  }

  auto popup_window = create_popup_window(app.platform, *app.win.window);
  if (!popup_window) return popup_window.error();
  app.win.popup_window = std::move(*popup_window);
  // Takes the chrome view's pointer, so the loop above must have succeeded first.
  auto popup = create_popup_view(app.platform, *app.win.popup_window, app.proxy, app.win.id, app.win.shell_view.get(),
                                 app_internal_origin(app));
  if (!popup) return popup.error();
  app.win.popup_view = std::move(*popup);
  return {};
}

void BrowserStartWindow::show_main_window(App& app) {
  app.win.scale = app.win.window->scale();
  apply_window_state(app);
  app.win.window->show(true);
  app.win.window->set_button_inset(kButtonInsetX, kButtonInsetY);
  set_chrome_mode(app);
}

uint64_t BrowserStartWindow::open_tab(App& app, std::optional<std::string> url, std::optional<std::string> profile,
                                      bool incognito, std::optional<uint64_t> opener, bool activate) {
  // The win:: is needed: inside the class the plain name finds this member first, and the call
  // would recurse without end. The same holds for the other forwarders here that share a free
  // function's name.
  return win::open_tab(app, std::move(url), std::move(profile), incognito, opener, activate);
}

void BrowserStartWindow::activate_tab(App& app, uint64_t tab) {
  win::activate_tab(app, tab);
}

uint64_t BrowserStartWindow::open_waiting_tab(App& app) {
  return win::open_waiting_tab(app);
}

void BrowserStartWindow::open_internal_page(App& app, std::string_view page) {
  win::open_internal_page(app, page);
}

void BrowserStartServices::load_downloads(App& app) {
  app.downloads = downloads::load_downloads();
}

void BrowserStartServices::load_usage(App& app) {
  app.usage_tracker = win::load_usage(usage_file_path(), app.platform.now());
}

void BrowserStartServices::watch_hangs(App& app) {
  app.tasks.hangs.watching = true;
}

void BrowserStartServices::update_filters(App& app, bool download, bool force) {
  win::update_filters(app, download, force);
}

void BrowserStartServices::install_start_rules(App& app) {
  // Long enough for a look-up or the built-in rules' compile on a busy
  // machine; a first page never waits for more.
  constexpr auto kHold = std::chrono::milliseconds(1500);
  win::install_start_rules(app.platform, app.content, filters_dir(), filter_seed(app.settings), kHold);
}

void BrowserStartServices::migrate_site_icons(App& app) {
  if (app.icons) app.icons->migrate(site_icons_dir());
}

void BrowserStartServices::start_import(App& app, const SyncSource& source, uint64_t) {
  // The source was remembered in an earlier run and may be gone by now, so it is checked before a
  // job is made. The request number is ignored here.
  if (!is_import_source(source.browser, source.profile_path)) {
    log::warn(kTarget, fmt::format("nhập dữ liệu: bỏ qua nguồn đã nhớ không còn thấy ({} — {})", source.browser,
                                   source.profile_path));
    return;
  }
  win::start_import(app, make_import_job(source.browser, source.profile_path, source.bookmarks, source.history,
                                         source.target_profile, std::nullopt));
}

}  // namespace orvel::win
