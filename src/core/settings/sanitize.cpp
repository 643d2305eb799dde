/*
 * Brings a Settings object within its limits, in place. Numbers are clamped, unknown words fall
 * back to a default, and list entries that are malformed, repeated or beyond a maximum are
 * dropped. sanitize_settings calls the cleaners in turn; they share no state, so what matters is
 * the order of steps within one member, such as removing blanks and then duplicates. Nothing is
 * reported back: a caller sees just the changed values.
 */
#include "core/settings/sanitize.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "core/filters/boost_rules.h"
#include "core/filters/site_host.h"
#include "core/limits/time_limit_list.h"
#include "core/settings/colour.h"
#include "core/settings/wallpapers.h"
#include "core/sideapps/limit_host.h"
#include "core/sideapps/side_url.h"
#include "core/spaces/space_rules.h"
#include "core/text/utf8.h"

namespace orvel {
namespace {

constexpr std::size_t kMaxBoosts = 300;
constexpr std::size_t kMaxSideApps = 12;
// These two limits repeat those in host_lists.cpp. If they differed, a selector accepted there
// could be dropped here.
constexpr std::size_t kMaxSelectors = 200;
constexpr std::size_t kMaxSelectorBytes = 1000;
constexpr std::string_view kDefaultAccent = "#3A7BD5";

template <std::size_t N>
bool one_of(std::string_view text, const std::array<std::string_view, N>& words) {
  return std::find(words.begin(), words.end(), text) != words.end();
}

template <std::size_t N>
void keep_word_or(std::string& text, const std::array<std::string_view, N>& words, std::string_view fallback) {
  if (!one_of(text, words)) text = fallback;
}

void clamp(uint32_t& value, uint32_t low, uint32_t high) {
  value = std::clamp(value, low, high);
}

// The entries that stay keep their order.
template <class T, class Pred>
void remove_where(std::vector<T>& list, Pred pred) {
  list.erase(std::remove_if(list.begin(), list.end(), pred), list.end());
}

// Equal entries that are apart survive: a, a, b, a becomes a, b, a. Sorting first, as sort_unique
// does, makes every duplicate a neighbour, at the price of the stored order.
void drop_equal_neighbours(std::vector<std::string>& list) {
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

void remove_blank(std::vector<std::string>& list) {
  remove_where(list, [](const std::string& s) { return text::is_blank(s); });
}

void sort_unique(std::vector<std::string>& list) {
  std::sort(list.begin(), list.end());
  drop_equal_neighbours(list);
}

bool acceptable_colour(std::string_view text) {
  return check_hex_color(text) && !is_rejected_hue(text);
}

void clean_spaces(std::vector<Space>& spaces) {
  // The pass and the id set are captured by reference because standard algorithms may copy their
  // predicate, and each copy has to see the spaces already met.
  SpacePass pass;
  remove_where(spaces, [&](Space& space) { return !push_unique_space(pass, space); });
  // A non-zero id names one space across all profiles.
  std::set<uint32_t> ids;
  // This second pass runs on what the first one left, so a space dropped there does not use up its
  // id. Of two spaces with the same id the earlier stays; id 0 is exempt because each profile may
  // have its own.
  remove_where(spaces, [&](const Space& space) { return space.id != 0 && !ids.insert(space.id).second; });
}

void clean_boosts(std::map<std::string, Boost>& boosts) {
  // A key not in normal form is dropped, not rewritten, so it cannot overwrite the boost already
  // stored under the proper key. If more than 300 remain, the loop at the end removes those first
  // in key order, which says nothing about their age.
  std::erase_if(boosts, [](const auto& entry) { return normalize_site_host(entry.first) != entry.first; });
  for (auto& [host, boost] : boosts) normalize_boost(boost);
  while (boosts.size() > kMaxBoosts) boosts.erase(boosts.begin());
}

void clean_side_apps(std::vector<SideApp>& apps) {
  std::set<std::string> ids;
  std::vector<SideApp> kept;
  for (auto& app : apps) {
    // Counting the kept apps, not the ones read, means rejected entries take none of the 12
    // places.
    if (kept.size() == kMaxSideApps) break;
    if (text::is_blank(app.id) || ids.count(app.id)) continue;
    const auto address = normalize_side_url(app.url);
    if (!address) continue;
    // The id is recorded after the address has passed, so an app with a bad address does not block
    // a later one with the same id.
    ids.insert(app.id);
    // The host comes from the cleaned address, so an app stored without a
    // scheme still gets a name.
    if (text::is_blank(app.name)) app.name = side_app_host_key(*address);
    kept.push_back(std::move(app));
  }
  apps = std::move(kept);
}

void clean_time_limits(std::vector<TimeLimit>& limits) {
  std::set<std::string> hosts;
  std::vector<TimeLimit> kept;
  for (auto& limit : limits) {
    auto host = normalize_limit_host(limit.host);
    // The test for a missing host comes first and guards the dereference. Spellings that normalise
    // to the same host count as one, and the first one's minutes are kept.
    if (!host || !hosts.insert(*host).second) continue;
    limit.host = std::move(*host);
    limit.minutes = limits::clamp_limit_minutes(limit.minutes);
    kept.push_back(std::move(limit));
    if (kept.size() == limits::kMaxTimeLimits) break;
  }
  limits = std::move(kept);
}

void clean_download_dir(std::string& dir) {
  if (text::is_blank(dir)) return;
  // With an error code, a failed lookup returns false and does not throw, so a folder that cannot
  // be reached at this moment clears the setting too.
  std::error_code error;
  const std::filesystem::path path(std::string(text::trim_unicode_space(dir)));
  if (!std::filesystem::is_directory(path, error)) dir.clear();
}

// "+"? digits, at most 18446744073709551615.
bool is_u64_text(std::string_view text) {
  // std::from_chars takes no leading plus. A lone "+" becomes empty here and needs the explicit
  // test, as all_of is true for an empty range.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  uint64_t value;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // One more than the maximum, 18446744073709551616, is all digits but comes back as out of range.
  return error == std::errc() && end == text.data() + text.size();
}

bool acceptable_newtab_bg(std::string_view bg) {
  if (bg == "default") return true;
  // The number given to substr is the length of the prefix: 3, 6 and 7. "color:#3A7BD5" is thus
  // tested as "#3A7BD5", and "custom:17" as "17".
  if (bg.starts_with("wp:"))
    return std::any_of(kWallpapers.begin(), kWallpapers.end(),
                       [id = bg.substr(3)](const Wallpaper& wallpaper) { return wallpaper.id == id; });
  if (bg.starts_with("color:")) return acceptable_colour(bg.substr(6));
  if (bg.starts_with("custom:")) return is_u64_text(bg.substr(7));
  return false;
}

void clean_hidden_elements(std::map<std::string, std::vector<std::string>>& hidden) {
  for (auto& [host, selectors] : hidden) {
    // Unusable selectors go first, so that they neither stand between two equal ones nor take up
    // any of the 200 places.
    remove_where(selectors, [](const std::string& s) { return text::is_blank(s) || s.size() > kMaxSelectorBytes; });
    drop_equal_neighbours(selectors);
    if (selectors.size() > kMaxSelectors) selectors.resize(kMaxSelectors);
  }
  // Hosts are erased in a pass of their own, since erasing the current entry would break the loop
  // above; it also catches lists that the loop has just emptied.
  std::erase_if(hidden, [](const auto& entry) { return entry.first.empty() || entry.second.empty(); });
}

}  // namespace

void sanitize_settings(Settings& s) {
  static constexpr std::array<std::string_view, 7> kQualities{"auto", "2160", "1440", "1080", "720", "480", "360"};
  static constexpr std::array<std::string_view, 6> kEngines{"google", "bing",      "duckduckgo",
                                                            "brave",  "startpage", "coccoc"};
  static constexpr std::array<std::string_view, 5> kNewsSources{"vnexpress", "tuoitre", "thanhnien", "dantri",
                                                                "vietnamnet"};
  static constexpr std::array<std::string_view, 4> kReaderThemes{"auto", "light", "dark", "sepia"};
  static constexpr std::array<std::string_view, 2> kReaderFonts{"serif", "sans"};

  // Both bounds are allowed values: 150 becomes 200, 999 becomes 420, and 420 stays.
  clamp(s.sidebar_width, 200, 420);
  clean_spaces(s.spaces);
  clean_boosts(s.boosts);
  clean_side_apps(s.side_apps);
  clean_time_limits(s.time_limits);
  keep_word_or(s.youtube_quality, kQualities, "auto");
  clamp(s.side_panel_width, 320, 720);
  clamp(s.sleep_after_minutes, 5, 1440);
  keep_word_or(s.search_engine, kEngines, "google");
  // The default passes the same test: its hue is (58 - 123) / 155 + 4 = 3.581, times 60 about 215
  // degrees, below the refused band.
  if (!acceptable_colour(s.accent)) s.accent = kDefaultAccent;
  clamp(s.window.width, 480, 10000);
  clamp(s.window.height, 360, 10000);
  remove_blank(s.shield_exceptions);
  if (!s.update_feed.empty() && !s.update_feed.starts_with("https://")) s.update_feed.clear();
  sort_unique(s.shield_exceptions);
  clean_download_dir(s.download_dir);
  remove_blank(s.popup_allow);
  sort_unique(s.popup_allow);
  // The value is unsigned and 0 is allowed, so an upper bound is enough.
  s.newtab_dim = std::min<uint32_t>(s.newtab_dim, 80);
  if (!acceptable_newtab_bg(s.newtab_bg)) s.newtab_bg = "default";
  remove_where(s.news_sources, [](const std::string& id) { return !one_of(id, kNewsSources); });
  drop_equal_neighbours(s.news_sources);
  clamp(s.reader_size, 14, 32);
  keep_word_or(s.reader_theme, kReaderThemes, "auto");
  keep_word_or(s.reader_font, kReaderFonts, "serif");
  clean_hidden_elements(s.hidden_elements);
}

}  // namespace orvel
