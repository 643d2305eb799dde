/*
 * Keeps the model of what plays where. A report is cleaned into a candidate, compared with the
 * kept entry, and stored only if it says something new; the order list then decides which player
 * is newest and which is dropped when there are too many. The order list and the entries map must
 * hold the same keys, so whatever adds or removes a player touches both. Functions that change the
 * model return whether the UI needs to hear of it, and the time is passed in by the caller.
 */
#include "win/media/now_playing.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/helpers/helpers.h"
#include "core/text/utf8.h"

namespace orvel::win {
namespace {

constexpr size_t kTitleChars = 160;
constexpr size_t kNameChars = 100;  // artist and album
constexpr size_t kArtworkBytes = 1200;
constexpr double kMaxSeconds = 604'800;  // a week
constexpr double kMinRate = 0.05, kMaxRate = 16;
// A report within this distance of where the player should be by now
// brings nothing new: a playing page reports often.
constexpr double kDriftSeconds = 1.5;
constexpr uint64_t kSilenceMs = 4000;

// Only a plain web address of a picture is shown: no other scheme, nothing
// that could break out of an attribute.
std::string checked_artwork(const std::optional<std::string>& given) {
  // An address that fails a check becomes empty, and the rest of the report still counts. The
  // length is measured in bytes after trimming.
  if (!given) return {};
  const std::string_view url = text::trim_unicode_space(*given);
  if (url.size() > kArtworkBytes) return {};
  if (!url.starts_with("http://") && !url.starts_with("https://")) return {};
  if (url.find_first_of("<>\"' \n") != std::string_view::npos) return {};
  return std::string(url);
}

double checked_seconds(const std::optional<double>& value) {
  // Infinity becomes 0, not the week's limit, while a finite 700,000 is cut to 604,800.
  if (!value || !std::isfinite(*value) || *value <= 0) return 0;
  return std::min(*value, kMaxSeconds);
}

double checked_rate(const std::optional<double>& value) {
  // A rate out of range falls back to 1 instead of the nearest limit: 20 gives 1, and so does
  // exactly 0.05, but 16 stays.
  if (!value || !std::isfinite(*value) || *value <= kMinRate || *value > kMaxRate) return 1;
  return *value;
}

NowPlaying candidate_of(const ipc::MediaReport& report, uint64_t now_ms) {
  return {
      .playing = report.playing,
      .title = truncate_chars(report.title, kTitleChars),
      .artist = truncate_chars(report.artist, kNameChars),
      .album = truncate_chars(report.album, kNameChars),
      .artwork = checked_artwork(report.artwork),
      .position = checked_seconds(report.position),
      .duration = checked_seconds(report.duration),
      .rate = checked_rate(report.rate),
      .video = report.video.value_or(false),
      .can_prev = report.canPrev.value_or(false),
      .can_next = report.canNext.value_or(false),
      .pip = report.pip.value_or(false),
      .at = now_ms,
  };
}

double elapsed_seconds(const NowPlaying& entry, uint64_t now_ms) {
  // The comparison keeps the unsigned subtraction from wrapping when the wall clock was set back.
  return now_ms > entry.at ? static_cast<double>(now_ms - entry.at) / 1000 : 0;
}

// Equal in everything but where it is and when that was taken, and where
// it is lies close to where the kept entry says it should be by now.
bool brings_nothing_new(const NowPlaying& kept, const NowPlaying& candidate, uint64_t now_ms) {
  // Position and time are levelled first so that the comparison covers all the other fields.
  NowPlaying same_place = candidate;
  same_place.position = kept.position;
  same_place.at = kept.at;
  if (same_place != kept) return false;
  // A player kept at 10 s with rate 2 is expected at 20 s after 5 s: a report of 21 s is dropped,
  // one of 21.5 s is stored. A dropped report leaves the kept entry as it was, so small drifts add
  // up against the same starting point.
  const double expected = kept.position + (kept.playing ? elapsed_seconds(kept, now_ms) * kept.rate : 0);
  return std::abs(candidate.position - expected) < kDriftSeconds;
}

// The oldest player that is not playing goes first; when all play, the
// oldest of all.
void evict(NowPlayingModel& model) {
  // With keys 1 to 7 in order and 3 and 5 paused, 3 goes. A player that has just started sits at
  // the back and is playing, so it is not the one picked.
  while (model.order.size() > kMaxPlayers) {
    auto pick = std::find_if(model.order.begin(), model.order.end(), [&](uint64_t key) {
      auto it = model.entries.find(key);
      return it == model.entries.end() || !it->second.playing;
    });
    if (pick == model.order.end()) pick = model.order.begin();
    model.entries.erase(*pick);
    model.order.erase(pick);
  }
}

}  // namespace

bool apply_media_report(NowPlayingModel& model, uint64_t key, const ipc::MediaReport& report, uint64_t now_ms) {
  if (report.none.value_or(false)) return remove_tab_id(model, key);

  NowPlaying candidate = candidate_of(report, now_ms);
  auto it = model.entries.find(key);
  const bool known = it != model.entries.end();
  if (!known && !candidate.playing) return false;
  if (known && brings_nothing_new(it->second, candidate, now_ms)) return false;

  // Must be worked out before the next line overwrites the entry that the iterator points to.
  const bool started = candidate.playing && (!known || !it->second.playing);
  model.entries[key] = std::move(candidate);
  auto at = std::find(model.order.begin(), model.order.end(), key);
  // Starting, or resuming after a pause, makes a player the newest. One that pauses or merely
  // changes its title keeps its place.
  if (started) {
    if (at != model.order.end()) model.order.erase(at);
    model.order.push_back(key);
  } else if (at == model.order.end()) {
    model.order.push_back(key);
  }
  evict(model);
  return true;
}

bool remove_tab_id(NowPlayingModel& model, uint64_t key) {
  std::erase(model.order, key);
  return model.entries.erase(key) > 0;
}

std::vector<uint64_t> media_entries(const NowPlayingModel& model) {
  std::vector<uint64_t> keys;
  // Skipping keys without an entry keeps at() in the sort below from throwing.
  for (auto it = model.order.rbegin(); it != model.order.rend(); ++it)
    if (model.entries.contains(*it)) keys.push_back(*it);
  // Stability keeps newest first within each group. Order 1, 2, 3, 4 with 1 and 3 playing is
  // reversed to 4, 3, 2, 1 and sorted to 3, 1, 4, 2.
  std::stable_sort(keys.begin(), keys.end(),
                   [&](uint64_t a, uint64_t b) { return model.entries.at(a).playing && !model.entries.at(b).playing; });
  return keys;
}

bool pause_on_silence(NowPlayingModel& model, uint64_t key, uint64_t now_ms) {
  auto it = model.entries.find(key);
  if (it == model.entries.end() || !it->second.playing) return false;
  NowPlaying& entry = it->second;
  if (now_ms < entry.at || now_ms - entry.at < kSilenceMs) return false;
  // The position moves before the time does, because the elapsed time is measured from the old
  // one. An entry at 30 s with rate 1.5, taken 6 s ago, pauses at 39 s.
  entry.position += elapsed_seconds(entry, now_ms) * entry.rate;
  entry.at = now_ms;
  entry.playing = false;
  return true;
}

json::Value now_playing_json(const NowPlaying& entry) {
  return {
      {"playing", entry.playing}, {"title", entry.title},       {"artist", entry.artist},     {"album", entry.album},
      {"artwork", entry.artwork}, {"position", entry.position}, {"duration", entry.duration}, {"rate", entry.rate},
      {"video", entry.video},     {"canPrev", entry.can_prev},  {"canNext", entry.can_next},  {"pip", entry.pip},
      {"at", entry.at},
  };
}

}  // namespace orvel::win
