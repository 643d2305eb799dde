#pragma once

#include <cstdint>
#include <string>

#include "core/filters/boost.h"
#include "core/json/record.h"

namespace orvel {

// Where the main window was: content size in points, outer position in
// screen pixels. x and y both -1 mean that no position is stored.
struct WindowState {
  int32_t x = -1;
  int32_t y = -1;
  uint32_t width = 1280;
  uint32_t height = 820;
  bool maximized = false;

  bool operator==(const WindowState&) const = default;
};
const json::Record<WindowState>& json_record(json::Tag<WindowState>);

// The import source remembered for the fresh import at every start.
struct SyncSource {
  std::string browser;
  std::string profile_path;
  std::string target_profile;
  bool bookmarks = false;
  bool history = false;

  bool operator==(const SyncSource&) const = default;
};
const json::Record<SyncSource>& json_record(json::Tag<SyncSource>);

// A named, coloured set of tabs inside a profile; id 0 is the profile's own.
struct Space {
  uint32_t id = 0;
  std::string profile;
  std::string name = "Chung";
  std::string color = "#8A94A6";

  bool operator==(const Space&) const = default;
};
const json::Record<Space>& json_record(json::Tag<Space>);

// A daily allowance for a site. Both members are required when read.
struct TimeLimit {
  std::string host;
  uint32_t minutes = 0;

  bool operator==(const TimeLimit&) const = default;
};
const json::Record<TimeLimit>& json_record(json::Tag<TimeLimit>);

// A web app pinned in the side panel. Every member is required when read.
struct SideApp {
  std::string id;
  std::string name;
  std::string url;

  bool operator==(const SideApp&) const = default;
};
const json::Record<SideApp>& json_record(json::Tag<SideApp>);

}  // namespace orvel
