#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/codec.h"
#include "core/json/record.h"
#include "core/tabs/tab_group.h"

namespace orvel::tabs {

// A tab as the session file keeps it.
struct SavedTab {
  std::string profile;
  std::string url;
  std::string title;
  bool pinned = false;
  std::optional<std::uint64_t> group;
  std::uint32_t space = 0;

  bool operator==(const SavedTab&) const = default;
};

// Two tabs shown side by side: indexes into the record's tabs.
struct SavedSplit {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  double ratio = 0;

  bool operator==(const SavedSplit&) const = default;
};

// A normal window other than the most recently focused one.
struct SavedWindow {
  std::vector<SavedTab> tabs;
  std::vector<TabGroup> groups;
  std::optional<std::uint64_t> active;
  std::vector<std::string> collapsed_profiles;
  std::optional<SavedSplit> split;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool maximized = false;

  bool operator==(const SavedWindow&) const = default;
};

// session.json: the most recently focused window at the root, the others in
// `windows` (session_file.h reads and writes it). Private tabs are never
// part of it.
struct SavedSession {
  std::vector<SavedTab> tabs;
  std::vector<TabGroup> groups;
  std::optional<std::uint64_t> active;
  std::vector<std::string> collapsed_profiles;
  std::optional<SavedSplit> split;
  std::vector<SavedWindow> windows;

  bool operator==(const SavedSession&) const = default;
};

// Read by the usual record rules (an object or an array of the values in
// key order; unknown keys skipped; `active`, `split` and `group` may be
// null or missing). Written with every key except: a tab's `space` when it
// is 0, `split` when there is no pair, `windows` when there is no other
// window; `active` and `group` are written as null when there is none.
const json::Record<SavedTab>& json_record(json::Tag<SavedTab>);
const json::Record<SavedSplit>& json_record(json::Tag<SavedSplit>);
const json::Record<SavedWindow>& json_record(json::Tag<SavedWindow>);
const json::Record<SavedSession>& json_record(json::Tag<SavedSession>);

}  // namespace orvel::tabs

namespace orvel::json {

// The three records that leave keys out when writing (see above).
template <>
struct Codec<tabs::SavedTab> {
  static Status read(Source& source, tabs::SavedTab& out);
  static void write(Sink& sink, const tabs::SavedTab& value);
};

template <>
struct Codec<tabs::SavedWindow> {
  static Status read(Source& source, tabs::SavedWindow& out);
  static void write(Sink& sink, const tabs::SavedWindow& value);
};

template <>
struct Codec<tabs::SavedSession> {
  static Status read(Source& source, tabs::SavedSession& out);
  static void write(Sink& sink, const tabs::SavedSession& value);
};

}  // namespace orvel::json
