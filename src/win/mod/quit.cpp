#include "win/mod/quit.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/extensions/extension_store.h"
#include "core/filters/privacy_stats.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/profiles/profile_file.h"
#include "core/runstate/run_state.h"
#include "core/settings/store.h"
#include "win/app/popup_state.h"
#include "win/app/save_notice.h"
#include "win/app/session_save.h"
#include "win/mod/watchdog.h"
#include "win/multiwin/window_list.h"
#include "win/sys/native.h"

namespace orvel::win {
namespace {

constexpr std::string_view kAppTarget = "orvel_browser::win::app";
constexpr std::string_view kDownloadsTarget = "orvel_browser::win::downloads";
constexpr int kWarningStyle = 0;
constexpr int kSecondButton = 1001;

// The window whose place on screen the settings keep: the active one when
// it is normal, else the most recently focused normal window, else the
// first parked normal one.
uint32_t geometry_window(const App& app) {
  if (app.win.kind.kind == WindowKind::Normal) return app.win.id;
  for (auto it = app.focus_order.rbegin(); it != app.focus_order.rend(); ++it) {
    const WindowRecord* w = window_record(app, *it);
    if (w && w != &app.win && w->kind.kind == WindowKind::Normal) return *it;
  }
  for (const WindowRecord& w : app.windows)
    if (w.kind.kind == WindowKind::Normal) return w.id;
  return app.win.id;
}

// A zoomed window keeps the size and place it will return to.
void remember_window_geometry(App& app) {
  platform::Window* window = app.win.window.get();
  if (!window) return;
  WindowState& state = app.settings.window;
  state.maximized = window->is(platform::Window::Maximized);
  if (state.maximized || window->is(platform::Window::Minimized) || app.win.fullscreen ||
      window->is(platform::Window::Fullscreen))
    return;
  const platform::RectPx inner = window->inner_px();
  const double scale = window->scale();
  const auto logical = [&](double px) { return static_cast<uint32_t>(std::clamp(px / scale, 0.0, 4294967295.0)); };
  state.width = logical(inner.w);
  state.height = logical(inner.h);
  if (auto pos = window->outer_pos()) {
    state.x = pos->x;
    state.y = pos->y;
  }
}

void close_views(WindowRecord& w, bool hide_window) {
  if (hide_window && w.window) w.window->hide();
  w.views.clear();
}

void relaunch(App& app) {
  std::string exe;
  if (app.update_exe) {
    exe = *app.update_exe;
  } else {
    std::error_code error;
    exe = std::filesystem::read_symlink("/proc/self/exe", error).string();
  }
  if (exe.empty()) return;
  app.platform.spawn_detached(exe, {fmt::format("--restarted={}", getpid()), "--restore-session"});
}

// What has not reached the disk is written once more: room may have come
// back since the last try, and a change of the last seconds may not have
// been tried yet.
void retry_saves(App& app, LoopServices& services) {
  if (app.session_dirty) save_session(app);
  if (app.settings_dirty) save_settings_now(app);
  if (unsaved_now(app, saved_data::kBookmarkFiles)) services.save_bookmarks(app);
  if (unsaved_now(app, saved_data::kDownloads) || unsaved_now(app, saved_data::kUsage))
    services.save_downloads_and_usage(app);
  if (unsaved_now(app, saved_data::kStats))
    note_save(app, saved_data::kStats, filters::save_privacy_stats(paths::data_dir() / "stats.json", app.stats));
  if (unsaved_now(app, saved_data::kProfiles))
    note_save(app, saved_data::kProfiles, profiles::write_profiles(app.profiles));
  if (unsaved_now(app, saved_data::kExtensionFiles))
    for (const auto& [profile, store] : app.extension_stores)
      note_save(app, saved_data::file_key(saved_data::kExtensionFiles, store.folder.string()), saved_data::kExtensions,
                extensions::write_extensions(store));
}

// Asks whether to quit (or restart) all the same, "Không" then "Có"; the
// text is made with the verb capitalised and in small letters. Only "Có"
// goes on; otherwise the quit and any restart are withdrawn. The answer is
// logged as "thoát khi {why}: đồng ý" or "…: ở lại".
bool go_on_quitting(App& app, const std::string& title, std::string_view log_target, std::string_view why,
                    const std::function<std::string(const char*, const char*)>& text) {
  close_popup(app);
  const bool restart = app.restart;
  const AlertAnswer answer =
      show_alert(app.platform, title, text(restart ? "Khởi động lại" : "Thoát", restart ? "khởi động lại" : "thoát"),
                 kWarningStyle, {"Không", "Có"});
  const bool proceed = answer.shown && answer.response == kSecondButton;
  log::info(log_target, fmt::format("thoát khi {}: {}", why, proceed ? "đồng ý" : "ở lại"));
  if (!proceed) app.quit = app.restart = false;
  return proceed;
}

bool downloads_quit_confirmed(App& app, LoopServices& services) {
  const size_t n = services.unfinished_downloads(app);
  if (n == 0) return true;
  return go_on_quitting(app, "Đang tải tệp — Orvel Browser", kDownloadsTarget, fmt::format("đang tải {} tệp", n),
                        [&](const char* verb, const char* lower) {
                          return fmt::format(
                              "Orvel đang tải {} tệp.\n\n{} bây giờ thì việc tải sẽ dừng lại. Lần mở sau, các tệp "
                              "dở dang nằm trong trang Tải xuống (Ctrl+J) với nút “Tải lại”.\n\nVẫn {} Orvel?",
                              n, verb, lower);
                        });
}

// Whether the quit may go ahead though some data could not be saved: the
// user is asked, with the data and the cause named, and may stay to make
// room; the browser goes on trying meanwhile.
bool unsaved_quit_confirmed(App& app, LoopServices& services) {
  retry_saves(app, services);
  if (!app.save_failures.any()) return true;
  const std::string unsaved = paths::unsaved_list_text(app.save_failures.unsaved());
  return go_on_quitting(app, "Chưa lưu được dữ liệu — Orvel Browser", kAppTarget, "chưa lưu được " + unsaved,
                        [&](const char* verb, const char* lower) {
                          return fmt::format(
                              "Orvel chưa lưu được {}.\n\n{} bây giờ thì các thay đổi chưa lưu sẽ mất. Nếu ở lại, "
                              "Orvel vẫn thử lưu lại: hãy giải phóng ổ đĩa hoặc cho phép ghi vào thư mục dữ liệu."
                              "\n\nVẫn {} Orvel?",
                              unsaved, verb, lower);
                        });
}

}  // namespace

bool quit_confirmed(App& app, LoopServices& services) {
  if (app.quitting) return true;
  return downloads_quit_confirmed(app, services) && unsaved_quit_confirmed(app, services);
}

void run_quit_sequence(App& app, LoopServices& services, platform::ControlFlow& flow) {
  if (app.quitting) {
    flow.exit(0);
    return;
  }
  app.quitting = true;
  bool all_saved = true;
  const auto save = [&](const std::function<void()>& step) { all_saved = run_guarded(step) && all_saved; };

  save([&] { save_session(app); });
  save([&] { services.flush_history(app); });
  switch_to_window(app, geometry_window(app));
  save([&] {
    remember_window_geometry(app);
    save_settings_now(app);
  });
  save([&] {
    note_save(app, saved_data::kStats, filters::save_privacy_stats(paths::data_dir() / "stats.json", app.stats));
  });
  save([&] { services.save_bookmarks(app); });
  app.win.state_dirty = true;
  save([&] { services.save_downloads_and_usage(app); });
  // Only a run whose state all reached the disk ended cleanly.
  if (all_saved) runstate::mark_clean_exit(paths::data_dir() / "run-state.json");

  if (app.win.window) app.win.window->hide();
  services.close_background_views(app);
  close_views(app.win, false);
  for (WindowRecord& w : app.windows) close_views(w, true);

  if (app.restart) relaunch(app);
  log::info(kAppTarget, "Orvel thoát");
  flow.exit(0);
}

}  // namespace orvel::win
