#include "win/mod/create_app.h"

#include <chrono>

#include "core/filters/engine_cache.h"
#include "core/filters/filter_catalogue.h"
#include "core/filters/shields.h"
#include "core/linkcard/card_html.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/profiles/profile_file.h"
#include "core/runstate/run_state.h"
#include "core/settings/store.h"
#include "core/vault/file_io.h"
#include "win/app/initial_insets.h"
#include "win/app/save_notice.h"
#include "win/content/content_view.h"
#include "win/launch.h"
#include "win/mod/first_pages.h"
#include "win/mod/previous_run.h"
#include "win/mod/startup_session.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

std::optional<std::string> read_log_text() {
  vault::ReadResult text = vault::read_file(paths::logs_dir() / log::kLogFileName);
  if (!text.ok()) return std::nullopt;
  return std::move(text.value());
}

}  // namespace

Result<std::unique_ptr<App>> create_app(AppLoop& loop, AppProxy proxy, StartWindow& window, StartServices& services,
                                        bool launch_opens_tab) {
  // Before any worker thread can read a page's head.
  linkcard::init_card_html_parser();
  platform::Platform& target = loop.target();
  const auto data_dir = paths::data_dir();
  auto app = std::make_unique<App>(target, std::move(proxy));
  app->icons = std::make_shared<IconFetches>(content_user_agent(), target.image_decoder());
  app->content->icons = app->icons;

  app->settings = load_settings();
  log::info(kTarget, "khởi động: đã đọc cài đặt");

  const int64_t now_ms = log::epoch_ms_now();
  runstate::PreviousRun previous =
      runstate::mark_started(data_dir / "run-state.json", static_cast<uint64_t>(now_ms), ORVEL_VERSION);
  app->safe_mode = safe_mode_for(previous);
  if (previous.was_running) {
    Judgement judged = judge_previous_run(app->settings, previous, read_log_text(), target.webkit_version());
    if (!judged.disabled.empty()) {
      // Held dirty, so that a write that fails now is tried again by the tick.
      app->settings_dirty = true;
      save_settings_now(*app);
    }
    log::warn(kTarget, judged.warning);
    app->recovery = std::move(judged.recovery);
  }

  app->profiles = profiles::load_profiles();
  log::info(kTarget, "khởi động: đã đọc hồ sơ");
  app->stats = filters::load_privacy_stats(data_dir / "stats.json", now_ms);
  // Blocking follows the settings from the first view on: the built-in
  // rules until the first filter run hands its engine over.
  ContentShared& shared = app->content->shared;
  shared.shields = filters::shield_policy(app->settings);
  shared.engine = filters::build_builtin_engine(filter_seed(app->settings));
  shared.https_only = app->settings.https_only;
  shared.ask_download = app->settings.ask_download;
  shared.download_dir = app->settings.download_dir;
  shared.popup_allow = app->settings.popup_allow;
  target.block_third_party_cookies(app->settings.block_third_party_cookies);
  // The engine compiles the start's rules on a thread of its own: begun
  // before the windows and views are built, they are as a rule in force
  // by the time the first page asks to load, which waits for them.
  services.install_start_rules(*app);

  app->win.id = 0;
  app->win.kind = WindowKind{};
  if (Status built = window.build_main_window(*app); !built) return built.error();
  log::info(kTarget, "khởi động: cửa sổ và WebKitGTK đã sẵn sàng");

  bool pinned_only = restore_first_window(*app, previous, restore_session_flag);

  app->win.insets = initial_insets(app->settings);

  services.load_downloads(*app);
  services.load_usage(*app);
  const platform::Instant now = target.now();
  app->win.deadline = now + std::chrono::seconds(1);
  app->update_due = now + std::chrono::seconds(10);
#ifdef ORVEL_TEST_SEAMS
  if (update_test_seams.key) app->updates.public_key = *update_test_seams.key;
  if (update_test_seams.ca_file) app->updates.extra_ca = *update_test_seams.ca_file;
#endif
  app->tick = TickState::starting_at(now);
  app->save_checked_at = app->win.sleep_checked_at = now;
  services.watch_hangs(*app);
  app->win.state_dirty = true;
  app->next_window_id = 1;
  app->focus_order = {0};

  window.show_main_window(*app);

  open_first_pages(*app, window, pinned_only, launch_opens_tab);

  services.update_filters(*app, true, false);
  services.migrate_site_icons(*app);
  if (app->settings.auto_sync && app->settings.sync_source) services.start_import(*app, *app->settings.sync_source, 0);
  return app;
}

}  // namespace orvel::win
