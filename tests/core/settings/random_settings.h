/*
 * Builds random settings records for property tests. next() visits the members through the member
 * table and hands each one to the fill overload for its type, which recurses through vectors,
 * maps, optionals and nested records down to plain values. All draws come from one generator, so
 * the order of calls decides the content, and adding a member or a draw changes the records that
 * follow for the same seed.
 */
#pragma once

#include <random>
#include <string>

#include "core/settings/settings.h"
#include "core/settings/settings_members.h"

namespace orvel::testing {

// Makes arbitrary, not necessarily sane, settings records from a seed, for
// round-trip properties: every member of every type gets random content,
// including texts that need escapes and non-ASCII letters.
class RandomSettings {
 public:
  explicit RandomSettings(uint64_t seed) : rng_(seed) {}

  Settings next() {
    Settings s;
    for_each_settings_member([&](std::size_t, const auto& member) { fill(s.*member.field); });
    return s;
  }

 private:
  bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(rng_) < percent; }
  std::size_t count(std::size_t max) { return std::uniform_int_distribution<std::size_t>(0, max)(rng_); }

  std::string text() {
    static const char* const kPieces[] = {"a",    "Z",  "0",          " ",  "\"", "\\",      "/",
                                          "\t",   "\n", "\r",         "\b", "\f", "\x01",    "\x1f",
                                          "\x7f", "é",  "Tiếng Việt", "漢", "😀",  "#3A7BD5", "www."};
    std::string out;
    for (std::size_t n = count(6); n > 0; --n) out += kPieces[count(std::size(kPieces) - 1)];
    return out;
  }

  void fill(bool& v) { v = chance(50); }
  void fill(uint32_t& v) {
    // One draw in five goes to an end of the range, split evenly between 0 and the maximum,
    // because a uniform draw would hardly hit either.
    v = chance(20) ? (chance(50) ? 0u : UINT32_MAX) : std::uniform_int_distribution<uint32_t>()(rng_);
  }
  void fill(int32_t& v) {
    v = chance(20) ? (chance(50) ? INT32_MIN : INT32_MAX) : std::uniform_int_distribution<int32_t>()(rng_);
  }
  void fill(uint64_t& v) {
    v = chance(20) ? (chance(50) ? 0u : UINT64_MAX) : std::uniform_int_distribution<uint64_t>()(rng_);
  }
  void fill(std::string& v) { v = text(); }
  template <json::HasEnum E>
  void fill(E& v) {
    // Casts a table position to the enum, so the enumerators must count up from 0 in table order,
    // and the table must not be empty or size() - 1 wraps.
    v = static_cast<E>(count(json_enum(json::Tag<E>{}).size() - 1));
  }
  template <class T>
  void fill(std::vector<T>& v) {
    v.resize(count(4));
    for (auto& item : v) fill(item);
  }
  template <class T>
  void fill(std::map<std::string, T>& m) {
    m.clear();
    // Two equal keys from text() refill the same entry, so the map can end up smaller than n.
    for (std::size_t n = count(4); n > 0; --n) fill(m[text()]);
  }
  template <class T>
  void fill(std::optional<T>& v) {
    if (chance(30)) {
      v.reset();
    } else {
      v.emplace();
      fill(*v);
    }
  }
  void fill(PositionPair& p) {
    fill(p.first);
    fill(p.second);
  }
  void fill(WindowState& w) {
    fill(w.x);
    fill(w.y);
    fill(w.width);
    fill(w.height);
    fill(w.maximized);
  }
  void fill(SyncSource& s) {
    fill(s.browser);
    fill(s.profile_path);
    fill(s.target_profile);
    fill(s.bookmarks);
    fill(s.history);
  }
  void fill(Boost& b) {
    fill(b.on);
    fill(b.font);
    fill(b.look);
    fill(b.css);
  }
  void fill(Space& s) {
    fill(s.id);
    fill(s.profile);
    fill(s.name);
    fill(s.color);
  }
  void fill(TimeLimit& t) {
    fill(t.host);
    fill(t.minutes);
  }
  void fill(SideApp& a) {
    fill(a.id);
    fill(a.name);
    fill(a.url);
  }

  std::mt19937_64 rng_;
};

}  // namespace orvel::testing
