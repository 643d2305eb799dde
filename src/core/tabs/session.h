#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/codec.h"
#include "core/json/record.h"

namespace orvel::tabs {

struct SavedTab {
  std::string profile;
  std::string url;
  std::string title;
  bool pinned = false;
  std::optional<std::uint64_t> group;
  std::uint32_t space = 0;

  bool operator==(const SavedTab&) const = default;
};

struct TabGroup {
  std::uint64_t id = 0;
  std::string profile;
  std::string name;
  std::string color;
  bool collapsed = false;

  bool operator==(const TabGroup&) const = default;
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
// `windows`; the empty session when the file is missing or broken.
struct SavedSession {
  std::vector<SavedTab> tabs;
  std::vector<TabGroup> groups;
  std::optional<std::uint64_t> active;
  std::vector<std::string> collapsed_profiles;
  std::optional<SavedSplit> split;
  std::vector<SavedWindow> windows;

  bool operator==(const SavedSession&) const = default;
};

const json::Record<SavedTab>& json_record(json::Tag<SavedTab>);
const json::Record<TabGroup>& json_record(json::Tag<TabGroup>);
const json::Record<SavedSplit>& json_record(json::Tag<SavedSplit>);
const json::Record<SavedWindow>& json_record(json::Tag<SavedWindow>);
const json::Record<SavedSession>& json_record(json::Tag<SavedSession>);

}  // namespace orvel::tabs
