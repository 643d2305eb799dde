/*
 * Ties each JSON key to its member of Settings in one compile-time tuple and offers two ways to
 * walk it. The entries differ in type, so a run-time index cannot pick one directly:
 * for_each_settings_member unrolls the tuple into consecutive calls, and visit_settings_member
 * filters those calls by number. An entry's position is its member number, which
 * settings_key_index and settings_key rely on. A new setting therefore needs a member in Settings,
 * an entry at the same place here and a higher kSettingsMemberCount, or the static_assert stops
 * the build.
 */
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/settings/settings.h"

namespace orvel {

// One member of Settings: its JSON key and where it lives in the record.
template <class T>
struct SettingsMember {
  // Compared byte for byte, as in settings_key_index. It also names the setting in stored records,
  // so a changed spelling makes an older record read as if the key were absent.
  std::string_view key;
  // A pointer to member, not to data: it needs a record to be read through, as in settings.*field,
  // so one constexpr table serves every Settings instance.
  T Settings::*field;
};

// Lets the table leave out the type: T comes from the member pointer alone, while the literal
// converts to string_view. For example, &Settings::sidebar_width gives SettingsMember<uint32_t>.
template <class T>
SettingsMember(std::string_view, T Settings::*) -> SettingsMember<T>;

// The 83 members in declaration order. Writing, reading and the value form
// all walk this one table, so a key and its member cannot drift apart.
// clang-format off
inline constexpr auto kSettingsMembers = std::make_tuple(
    SettingsMember{"tabLayout", &Settings::tab_layout},
    SettingsMember{"sidebarWidth", &Settings::sidebar_width},
    SettingsMember{"sidebarCollapsed", &Settings::sidebar_collapsed},
    SettingsMember{"theme", &Settings::theme},
    SettingsMember{"glass", &Settings::glass},
    SettingsMember{"accent", &Settings::accent},
    SettingsMember{"tabPreviews", &Settings::tab_previews},
    SettingsMember{"thumbnails", &Settings::thumbnails},
    SettingsMember{"tabMemory", &Settings::tab_memory},
    SettingsMember{"linkPreviews", &Settings::link_previews},
    SettingsMember{"mediaDownload", &Settings::media_download},
    SettingsMember{"devTools", &Settings::dev_tools},
    SettingsMember{"smallWindowLinks", &Settings::small_window_links},
    SettingsMember{"peekShiftClick", &Settings::peek_shift_click},
    SettingsMember{"framesOffRuntime", &Settings::frames_off_runtime},
    SettingsMember{"motion", &Settings::motion},
    SettingsMember{"smoothScroll", &Settings::smooth_scroll},
    SettingsMember{"showHomeButton", &Settings::show_home_button},
    SettingsMember{"showBookmarksBar", &Settings::show_bookmarks_bar},
    SettingsMember{"ambientChrome", &Settings::ambient_chrome},
    SettingsMember{"floatChrome", &Settings::float_chrome},
    SettingsMember{"floatMigrated", &Settings::float_migrated},
    SettingsMember{"groupByProfile", &Settings::group_by_profile},
    SettingsMember{"profileSpaces", &Settings::profile_spaces},
    SettingsMember{"compact", &Settings::compact},
    SettingsMember{"urlDisplay", &Settings::url_display},
    SettingsMember{"tabTint", &Settings::tab_tint},
    SettingsMember{"splitView", &Settings::split_view},
    SettingsMember{"searchEngine", &Settings::search_engine},
    SettingsMember{"startup", &Settings::startup},
    SettingsMember{"homepage", &Settings::homepage},
    SettingsMember{"adblock", &Settings::adblock},
    SettingsMember{"cosmeticFiltering", &Settings::cosmetic_filtering},
    SettingsMember{"blockThirdPartyCookies", &Settings::block_third_party_cookies},
    SettingsMember{"blockCookieBanners", &Settings::block_cookie_banners},
    SettingsMember{"httpsOnly", &Settings::https_only},
    SettingsMember{"globalPrivacyControl", &Settings::global_privacy_control},
    SettingsMember{"savePasswords", &Settings::save_passwords},
    SettingsMember{"autofill", &Settings::autofill},
    SettingsMember{"trackingPrevention", &Settings::tracking_prevention},
    SettingsMember{"filterLists", &Settings::filter_lists},
    SettingsMember{"shieldExceptions", &Settings::shield_exceptions},
    SettingsMember{"downloadDir", &Settings::download_dir},
    SettingsMember{"askDownload", &Settings::ask_download},
    SettingsMember{"hiddenElements", &Settings::hidden_elements},
    SettingsMember{"boosts", &Settings::boosts},
    SettingsMember{"spaces", &Settings::spaces},
    SettingsMember{"popupAllow", &Settings::popup_allow},
    SettingsMember{"newtabBg", &Settings::newtab_bg},
    SettingsMember{"newtabDim", &Settings::newtab_dim},
    SettingsMember{"newtabShortcuts", &Settings::newtab_shortcuts},
    SettingsMember{"newtabStats", &Settings::newtab_stats},
    SettingsMember{"newtabNews", &Settings::newtab_news},
    SettingsMember{"newsSources", &Settings::news_sources},
    SettingsMember{"readerSize", &Settings::reader_size},
    SettingsMember{"readerTheme", &Settings::reader_theme},
    SettingsMember{"readerFont", &Settings::reader_font},
    SettingsMember{"lastFilterUpdate", &Settings::last_filter_update},
    SettingsMember{"lastRunVersion", &Settings::last_run_version},
    SettingsMember{"autoUpdate", &Settings::auto_update},
    SettingsMember{"lastUpdateCheck", &Settings::last_update_check},
    SettingsMember{"updateFeed", &Settings::update_feed},
    SettingsMember{"youtubeBackground", &Settings::youtube_background},
    SettingsMember{"youtubeSkipAds", &Settings::youtube_skip_ads},
    SettingsMember{"youtubeHideShorts", &Settings::youtube_hide_shorts},
    SettingsMember{"youtubeHideEndCards", &Settings::youtube_hide_end_cards},
    SettingsMember{"youtubeQuality", &Settings::youtube_quality},
    SettingsMember{"youtubeTheater", &Settings::youtube_theater},
    SettingsMember{"timeLimits", &Settings::time_limits},
    SettingsMember{"timeLimitsOn", &Settings::time_limits_on},
    SettingsMember{"miniPlayerPos", &Settings::mini_player_pos},
    SettingsMember{"sideApps", &Settings::side_apps},
    SettingsMember{"sidePanelWidth", &Settings::side_panel_width},
    SettingsMember{"sideLastApp", &Settings::side_last_app},
    SettingsMember{"sideAutoload", &Settings::side_autoload},
    SettingsMember{"showSideButton", &Settings::show_side_button},
    SettingsMember{"preload", &Settings::preload},
    SettingsMember{"sleepingTabs", &Settings::sleeping_tabs},
    SettingsMember{"sleepAfterMinutes", &Settings::sleep_after_minutes},
    SettingsMember{"autoSync", &Settings::auto_sync},
    SettingsMember{"syncSource", &Settings::sync_source},
    SettingsMember{"window", &Settings::window},
    SettingsMember{"onboarded", &Settings::onboarded}
);
// clang-format on

static_assert(std::tuple_size_v<decltype(kSettingsMembers)> == kSettingsMemberCount);

// Calls f(index, member) for every member in declaration order.
template <class F>
void for_each_settings_member(F&& f) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (f(I, std::get<I>(kSettingsMembers)), ...);
  }
  (std::make_index_sequence<kSettingsMemberCount>{});
}

// Calls f(member) for the member number `index`; false when there is none.
template <class F>
bool visit_settings_member(std::size_t index, F&& f) {
  // Stays false when index is 83 or more, since no call below then matches; f is not run in that
  // case.
  bool found = false;
  // The walk has no early exit: it goes through all entries even after a match, so the cost is the
  // same for each index.
  for_each_settings_member([&](std::size_t i, const auto& member) {
    // Numbers are unique, so f runs at most once: index 1 reaches sidebarWidth and index 82
    // reaches onboarded.
    if (i == index) {
      found = true;
      // Although only one entry is chosen at run time, this call is compiled for each member type,
      // so f must be valid for all of them.
      f(member);
    }
  });
  // Tells a real visit from an index out of range; settings_key treats false as a broken
  // invariant.
  return found;
}

}  // namespace orvel
