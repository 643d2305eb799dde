#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json/record.h"
#include "core/settings/enums.h"
#include "core/settings/nested.h"
#include "core/sideapps/presets.h"

namespace orvel {

// The ids of the filter lists that are on by default, in catalogue order.
std::vector<std::string> default_filter_lists();

// A position on the screen, x then y.
using PositionPair = std::pair<int32_t, int32_t>;

// Every user setting. The members are declared in the order in which the
// settings file lists them; settings_members() pairs each with its key.
struct Settings {
  TabLayout tab_layout = TabLayout::Horizontal;
  uint32_t sidebar_width = 264;
  bool sidebar_collapsed = false;
  Theme theme = Theme::System;
  GlassEffect glass = GlassEffect::Auto;
  std::string accent = "#3A7BD5";
  bool tab_previews = true;
  bool thumbnails = true;
  bool tab_memory = true;
  bool link_previews = true;
  bool media_download = true;
  bool dev_tools = false;
  bool small_window_links = true;
  bool peek_shift_click = true;
  std::string frames_off_runtime;
  bool motion = true;
  bool smooth_scroll = true;
  bool show_home_button = true;
  bool show_bookmarks_bar = false;
  bool ambient_chrome = true;
  bool float_chrome = true;
  bool float_migrated = true;
  bool group_by_profile = true;
  bool profile_spaces = true;
  bool compact = false;
  UrlDisplay url_display = UrlDisplay::Short;
  bool tab_tint = true;
  bool split_view = true;
  std::string search_engine = "google";
  Startup startup = Startup::Restore;
  std::string homepage = "orvel://newtab";
  bool adblock = true;
  bool cosmetic_filtering = true;
  bool block_third_party_cookies = true;
  bool block_cookie_banners = true;
  bool https_only = true;
  bool global_privacy_control = true;
  bool save_passwords = true;
  bool autofill = true;
  TrackingPrevention tracking_prevention = TrackingPrevention::Strict;
  std::vector<std::string> filter_lists = default_filter_lists();
  std::vector<std::string> shield_exceptions;
  std::string download_dir;
  bool ask_download = false;
  std::map<std::string, std::vector<std::string>> hidden_elements;
  std::map<std::string, Boost> boosts;
  std::vector<Space> spaces;
  std::vector<std::string> popup_allow;
  std::string newtab_bg = "default";
  uint32_t newtab_dim = 25;
  bool newtab_shortcuts = true;
  bool newtab_stats = true;
  bool newtab_news = true;
  std::vector<std::string> news_sources{"vnexpress", "tuoitre", "thanhnien", "dantri"};
  uint32_t reader_size = 20;
  std::string reader_theme = "auto";
  std::string reader_font = "serif";
  uint64_t last_filter_update = 0;
  std::string last_run_version = ORVEL_VERSION;
  bool auto_update = true;
  uint64_t last_update_check = 0;
  std::string update_feed;
  bool youtube_background = true;
  bool youtube_skip_ads = true;
  bool youtube_hide_shorts = false;
  bool youtube_hide_end_cards = false;
  std::string youtube_quality = "auto";
  bool youtube_theater = false;
  std::vector<TimeLimit> time_limits;
  bool time_limits_on = true;
  std::optional<PositionPair> mini_player_pos;
  std::vector<SideApp> side_apps = default_side_apps();
  uint32_t side_panel_width = 380;
  std::string side_last_app;
  bool side_autoload = false;
  bool show_side_button = true;
  Preload preload = Preload::Standard;
  bool sleeping_tabs = true;
  uint32_t sleep_after_minutes = 30;
  bool auto_sync = false;
  std::optional<SyncSource> sync_source;
  WindowState window;
  bool onboarded = false;

  bool operator==(const Settings&) const = default;
};

inline constexpr std::size_t kSettingsMemberCount = 83;

// All 83 members are optional when read; the record's absent instance is
// settings_read_base().
const json::Record<Settings>& json_record(json::Tag<Settings>);

// Every member at its default; the same as Settings{}.
Settings default_settings();

// The member number 0..82 of `key`, compared byte for byte, or nothing for
// a key the record does not know.
std::optional<std::size_t> settings_key_index(std::string_view key);

// The key of member number `index` (0..82).
std::string_view settings_key(std::size_t index);

// The record a reader starts from and fills key by key: the defaults,
// except that floatMigrated is false and lastRunVersion empty, so that a
// stored record without those keys reads as written before they existed.
Settings settings_read_base();

}  // namespace orvel
