#pragma once

// What plays where: one small model for the whole browser of the players
// that tabs and side-panel apps report, in the order that says which one is
// the most recent. It lives in memory only; every run starts empty.
//
// A key is a tab id (below 2^48) or the view id of a side-panel app's view
// (2^48 or more). Times are wall-clock milliseconds since the Unix epoch.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ipc/records.h"
#include "core/json/value.h"

namespace orvel::win {

// One player as the browser keeps it, every field already checked.
struct NowPlaying {
  bool playing = false;
  std::string title;    // at most 160 characters, white space collapsed
  std::string artist;   // at most 100 characters, the same
  std::string album;    // at most 100 characters, the same
  std::string artwork;  // an http(s) address of at most 1200 bytes, or empty
  double position = 0;  // seconds, at `at`; 0 to 604,800
  double duration = 0;  // seconds; 0 when unknown (a live stream)
  double rate = 1;      // above 0.05, at most 16
  bool video = false;
  bool can_prev = false;
  bool can_next = false;
  bool pip = false;
  uint64_t at = 0;  // when `position` was taken
  bool operator==(const NowPlaying&) const = default;
};

struct NowPlayingModel {
  std::vector<uint64_t> order;  // oldest first, each key once, at most 6
  std::map<uint64_t, NowPlaying> entries;
};

// The most players the model keeps.
inline constexpr size_t kMaxPlayers = 6;

// Takes a page's report; true when the model changed in a way the UI must
// see. A paused player never enters the model, and a report that only
// confirms where a playing player should be by now changes nothing.
bool apply_media_report(NowPlayingModel& model, uint64_t key, const ipc::MediaReport& report, uint64_t now_ms);

// Forgets the key's player; true when there was one.
bool remove_tab_id(NowPlayingModel& model, uint64_t key);

// The keys in display order: playing players newest first, then paused
// ones newest first. The first is the current player.
std::vector<uint64_t> media_entries(const NowPlayingModel& model);

// The page stopped making sound: a player still taken as playing whose last
// report is at least 4 s old is taken as paused where it would be by now.
// True when that happened.
bool pause_on_silence(NowPlayingModel& model, uint64_t key, uint64_t now_ms);

// The player as the pages read it.
json::Value now_playing_json(const NowPlaying& entry);

}  // namespace orvel::win
