/*
 * Turns settings and the circumstances of a page into a JSON object for the page helper scripts.
 * page_config_from decides the values and write_page_config serialises them; the result is either
 * built into the helper texts or passed to a page later by a short script. Both ways share the one
 * serialiser, so a field added there appears in both.
 */
#include "core/page/page_config.h"

#include "core/filters/shields.h"
#include "core/json/sink.h"
#include "core/page/sign_in.h"
#include "core/settings/settings.h"

namespace orvel::page {
namespace {

// The initial value of the page helper's configuration object.
constexpr std::string_view kConfigMarker = "/*__ORVEL_CONFIG__*/{}";

void append_key(std::string& out, std::string_view key) {
  // `out` starts as "{", so a size of 1 means no key yet and no comma. The key is written
  // unescaped and must need no escaping.
  out += out.size() > 1 ? ",\"" : "\"";
  out += key;
  out += "\":";
}

void append_bool(std::string& out, std::string_view key, bool value) {
  append_key(out, key);
  out += value ? "true" : "false";
}

void append_text(std::string& out, std::string_view key, std::string_view value) {
  append_key(out, key);
  json::append_string(out, value);
}

std::string place_config(std::string_view helper_text, std::string_view json) {
  std::string out;
  out.reserve(helper_text.size() + json.size());
  // Every marker is replaced, and `at` counts from the start of the text still left. Inserted JSON
  // goes straight to `out` and is not searched again; without a marker the text comes back
  // unchanged.
  for (std::size_t at = helper_text.find(kConfigMarker); at != std::string_view::npos;
       at = helper_text.find(kConfigMarker)) {
    out.append(helper_text.substr(0, at));
    out += json;
    helper_text.remove_prefix(at + kConfigMarker.size());
  }
  out.append(helper_text);
  return out;
}

}  // namespace

PageConfig page_config_from(const Settings& settings, const filters::ShieldConfig& shields, bool safe_mode,
                            uint32_t inset, bool peek_window, bool side_app) {
  PageConfig config;
  config.cosmetic = shields.cosmetic;
  config.youtube_background = settings.youtube_background;
  config.youtube_skip_ads = settings.youtube_skip_ads && settings.adblock;
  config.youtube_hide_shorts = settings.youtube_hide_shorts;
  config.youtube_hide_end_cards = settings.youtube_hide_end_cards;
  config.youtube_quality = settings.youtube_quality;
  config.youtube_theater = settings.youtube_theater;
  // A side app gets no inset, peek or quick look, whatever the caller passes.
  config.inset = side_app ? 0 : inset;
  config.smooth_scroll = settings.smooth_scroll;
  // The setting's number is the index into the name table, so the table's order must follow the
  // enumeration's values.
  config.preload =
      safe_mode ? "off" : std::string(json_enum(json::Tag<Preload>{})[static_cast<std::size_t>(settings.preload)]);
  config.link_preview = settings.link_previews && !safe_mode;
  config.peek = settings.peek_shift_click && !side_app;
  config.quick_look = peek_window && !side_app;
  return config;
}

std::string write_page_config(const PageConfig& config) {
  std::string out = "{";
  append_bool(out, "cosmetic", config.cosmetic);
  append_bool(out, "youtubeBackground", config.youtube_background);
  append_bool(out, "youtubeSkipAds", config.youtube_skip_ads);
  append_bool(out, "youtubeHideShorts", config.youtube_hide_shorts);
  append_bool(out, "youtubeHideEndCards", config.youtube_hide_end_cards);
  append_text(out, "youtubeQuality", config.youtube_quality);
  append_bool(out, "youtubeTheater", config.youtube_theater);
  append_key(out, "inset");
  out += std::to_string(config.inset);
  append_bool(out, "smoothScroll", config.smooth_scroll);
  append_text(out, "preload", config.preload);
  append_bool(out, "linkPreview", config.link_preview);
  append_bool(out, "peek", config.peek);
  append_bool(out, "quickLook", config.quick_look);
  append_key(out, "signIn");
  // Inserted as it is, so it must already be a complete JSON value.
  out += write_sign_in_config();
  out += '}';
  return out;
}

PageHelper build_page_helper(const PageHelperSources& sources, const PageConfig& config) {
  const std::string json = write_page_config(config);
  return {place_config(sources.helper, json), place_config(sources.page_world, json)};
}

std::string page_config_update_script(const PageConfig& config) {
  // The "&&" makes the script do nothing on a page where the function is not defined.
  return "window.__orvelSetConfig && window.__orvelSetConfig(" + write_page_config(config) + ");";
}

}  // namespace orvel::page
