#pragma once

// Small records in the shapes the browser's own records take, declared the
// way every module declares its records.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/json.h"

namespace fixture {

namespace json = orvel::json;

struct WindowState {
  int32_t x = -1;
  int32_t y = -1;
  uint32_t width = 1280;
  uint32_t height = 820;
  bool maximized = false;
  bool operator==(const WindowState&) const = default;
};
const json::Record<WindowState>& json_record(json::Tag<WindowState>);

struct TimeLimit {
  std::string host;
  uint32_t minutes = 0;
  bool operator==(const TimeLimit&) const = default;
};
const json::Record<TimeLimit>& json_record(json::Tag<TimeLimit>);

struct Boost {
  bool on = true;
  std::string font;
  std::string look;
  std::string css;
  bool operator==(const Boost&) const = default;
};
const json::Record<Boost>& json_record(json::Tag<Boost>);

enum class Theme { System, Light, Dark };
std::span<const std::string_view> json_enum(json::Tag<Theme>);

// Settings-like: every member may be left out; two take other values when
// absent than the record's defaults.
struct Prefs {
  Theme theme = Theme::System;
  uint32_t sidebarWidth = 240;
  uint64_t lastUpdateCheck = 0;
  std::string accent = "#3b82f6";
  std::vector<std::string> filterLists = {"easylist"};
  std::map<std::string, std::vector<std::string>> hiddenElements;
  std::map<std::string, Boost> boosts;
  std::vector<TimeLimit> timeLimits;
  std::optional<std::pair<int32_t, int32_t>> miniPlayerPos;
  WindowState window;
  bool floatMigrated = true;
  std::string lastRunVersion = "0.1.29";
  bool operator==(const Prefs&) const = default;
};
const json::Record<Prefs>& json_record(json::Tag<Prefs>);

// Message payloads.
struct Navigate {
  std::string input;
};
const json::Record<Navigate>& json_record(json::Tag<Navigate>);

struct StopTab {
  uint64_t id = 0;
  std::optional<bool> reload;
};
const json::Record<StopTab>& json_record(json::Tag<StopTab>);

struct FindText {
  std::string text;
  bool back = false;
  bool fresh = false;
};
const json::Record<FindText>& json_record(json::Tag<FindText>);

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
};
const json::Record<Rect>& json_record(json::Tag<Rect>);

struct MediaVariantIn {
  std::string url;
  std::string label;
};
const json::Record<MediaVariantIn>& json_record(json::Tag<MediaVariantIn>);

struct Count {
  uint64_t index = 0;
};
const json::Record<Count>& json_record(json::Tag<Count>);

// A record holding records of its own kind: in array form "[[[]]]" nests
// a record, a list, a record, and so on.
struct Nest {
  std::vector<Nest> inner;
};
const json::Record<Nest>& json_record(json::Tag<Nest>);

// Commands tagged by `cmd`.
enum class CmdName { Ready, Navigate, StopTab, FindText, Back, Popup };
extern const json::TaggedEnum kCmd;

}  // namespace fixture
