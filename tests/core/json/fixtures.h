#pragma once

// Records for the JSON layer's tests: the browser's own records where their
// shape shows what a test needs, and small records of the tests' own for
// what none of those has (defaults that differ when a member is absent,
// unsigned sizes, records nested in themselves, a short tagged enum).

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/filters/boost.h"
#include "core/ipc/cmd_places.h"
#include "core/ipc/cmd_popup.h"
#include "core/ipc/cmd_window.h"
#include "core/ipc/records.h"
#include "core/json/json.h"
#include "core/settings/nested.h"

namespace fixture {

namespace json = orvel::json;

using orvel::Boost;
using orvel::TimeLimit;
using orvel::WindowState;
using orvel::ipc::MediaVariantIn;
using orvel::ipc::Rect;
using orvel::ipc::cmd::FindText;
using orvel::ipc::cmd::Navigate;
using orvel::ipc::cmd::StopTab;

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
