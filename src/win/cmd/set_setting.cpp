#include "win/cmd/set_setting.h"

#include <algorithm>
#include <vector>

#include "core/filters/engine_cache.h"
#include "core/filters/filter_catalogue.h"
#include "core/filters/shields.h"
#include "core/settings/set_setting.h"
#include "win/app/filter_updates.h"
#include "win/app/initial_insets.h"
#include "win/app/news_updates.h"
#include "win/app/page_feature_config.h"
#include "win/app/space_fixup.h"
#include "win/app/view_background.h"
#include "win/app/window_state.h"
#include "win/limits/limit_settings.h"
#include "win/media/mini_player.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

bool split_shown(const WindowRecord& w) {
  if (w.split_pending) return true;
  const auto& split = w.tabs.split;
  return split && w.tabs.active && (split->a == *w.tabs.active || split->b == *w.tabs.active);
}

bool layout_changed(const Settings& before, const Settings& after) {
  return before.tab_layout != after.tab_layout || before.sidebar_collapsed != after.sidebar_collapsed ||
         before.sidebar_width != after.sidebar_width;
}

// What the change means for the active window.
void follow_in_window(CommandEnv& env, const Settings& before) {
  App& app = env.app;
  const Settings& after = app.settings;
  if (before.split_view && !after.split_view && split_shown(app.win)) env.services.end_split(app);
  if (layout_changed(before, after)) {
    app.win.insets = initial_insets(after);
    env.services.close_popup(app);
    set_chrome_mode(app);
    env.services.relayout(app);
  }
  const bool hosts_side_panel = app.side.host_window == app.win.id;
  if (before.side_panel_width != after.side_panel_width && app.side.open && hosts_side_panel) {
    env.services.close_popup(app);
    env.services.relayout(app);
  }
  if (before.theme != after.theme) {
    apply_window_state(app);
    const uint32_t colour = view_background(app);
    for (auto& [id, view] : app.win.views)
      if (view.view) view.view->set_background(colour);
    if (hosts_side_panel)
      for (auto& [id, side] : app.side.views) side.view.view->set_background(colour);
  }
  app.win.state_dirty = true;
}

bool shields_changed(const Settings& before, const Settings& after) {
  return before.adblock != after.adblock || before.cosmetic_filtering != after.cosmetic_filtering ||
         before.block_cookie_banners != after.block_cookie_banners ||
         before.block_third_party_cookies != after.block_third_party_cookies ||
         before.global_privacy_control != after.global_privacy_control ||
         before.shield_exceptions != after.shield_exceptions;
}

// The settings a page helper is configured from; the shields count too.
bool page_config_changed(const Settings& before, const Settings& after) {
  return before.youtube_hide_shorts != after.youtube_hide_shorts ||
         before.youtube_hide_end_cards != after.youtube_hide_end_cards ||
         before.youtube_quality != after.youtube_quality || before.youtube_theater != after.youtube_theater ||
         before.youtube_background != after.youtube_background || before.youtube_skip_ads != after.youtube_skip_ads ||
         before.smooth_scroll != after.smooth_scroll || before.preload != after.preload ||
         before.link_previews != after.link_previews || before.peek_shift_click != after.peek_shift_click ||
         shields_changed(before, after);
}

// Lists were added when the new choice names an id the old one did not;
// lists only dropped or reordered need no download.
bool lists_added(const Settings& before, const Settings& after) {
  const auto& old_ids = before.filter_lists;
  return std::any_of(after.filter_lists.begin(), after.filter_lists.end(), [&](const std::string& id) {
    return std::find(old_ids.begin(), old_ids.end(), id) == old_ids.end();
  });
}

// What the change means for blocking: the content flags, the shields and,
// for a new choice of lists or switches, the built-in engine at once and
// a filter run for the rest.
void follow_in_content(App& app, const Settings& before) {
  const Settings& after = app.settings;
  ContentShared& shared = app.content->shared;
  if (before.https_only != after.https_only) shared.https_only = after.https_only;
  if (before.block_third_party_cookies != after.block_third_party_cookies)
    app.platform.block_third_party_cookies(after.block_third_party_cookies);
  shared.ask_download = after.ask_download;
  shared.download_dir = after.download_dir;
  shared.popup_allow = after.popup_allow;
  if (shields_changed(before, after)) shared.shields = filters::shield_policy(after);
  if (before.adblock != after.adblock || before.block_cookie_banners != after.block_cookie_banners ||
      before.filter_lists != after.filter_lists) {
    shared.engine = filters::build_builtin_engine(filter_seed(after));
    update_filters_for_change(app, lists_added(before, after));
  }
}

}  // namespace

void set_setting(CommandEnv& env, std::string_view key, json::Value value) {
  App& app = env.app;
  const Settings before = app.settings;
  if (!orvel::set_setting(app.settings, key, std::move(value))) return;
  app.settings_dirty = true;

  for_each_window(app, [&] { follow_in_window(env, before); });

  // A page may rewrite the whole list of spaces: no tab stays behind in a
  // space that is gone, out of every strip.
  if (key == "spaces") return_tabs_from_lost_spaces(app);

  follow_in_content(app, before);

  // Open pages follow the change at once, each with its own window's
  // configuration (built once the shields above are in place).
  if (page_config_changed(before, app.settings)) {
    for_each_window(app, [&] { send_page_config_to_tabs(app); });
    const page::PageConfig side_config = side_app_page_config(app);
    for (auto& [id, side] : app.side.views) send_page_config(side.view, side_config);
  }

  if (before.side_apps != app.settings.side_apps) env.services.prune_side_views(app);

  // Other feeds chosen: the kept news no longer fits them.
  if (before.news_sources != app.settings.news_sources) {
    app.news.cache.reset();
    (void)fetch_news(app, true);
  }

  env.services.push_settings(app);
  app.win.state_dirty = true;
  if (before.time_limits_on != app.settings.time_limits_on) apply_limit_settings(app, std::nullopt);
  // The side panel and the mini player wear the accent colour and follow
  // the motion choice; the panel shows its width and button too.
  if (before.side_panel_width != app.settings.side_panel_width ||
      before.show_side_button != app.settings.show_side_button || before.accent != app.settings.accent ||
      before.motion != app.settings.motion) {
    env.services.push_side_state(app);
    push_media_state(app);
  }
}

}  // namespace orvel::win
