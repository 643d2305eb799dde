/*
 * Holds one decoded command per struct, from which the code that runs commands takes its
 * arguments. A plain member goes with a required key and a std::optional member with one that may
 * be absent, so the types themselves show what a sender can leave out. The json_record overloads
 * at the end link each struct with fields to its constant table in cmd_window.cpp. A new field
 * needs a member here and an entry there, or JSON won't carry it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/json.h"

// Commands of the window, its tabs and its tab groups (indices 0 to 35).
namespace orvel::ipc::cmd {

// A command without fields is an empty struct: its type is the whole message, and it has no
// json_record overload.
struct Ready {};
struct ContentInsets {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  // Empty when not sent, so no scale or width is assumed on the sender's behalf.
  std::optional<double> dpr;
  std::optional<double> vw;
};
struct Window {
  std::string action;
  std::optional<std::string> dir;
};
struct Shortcut {
  std::string name;
};
// One struct serves several actions, told apart by text, which is why everything but the action
// can be empty.
struct Split {
  std::string action;
  std::optional<std::uint64_t> id;
  std::optional<double> x;
  std::optional<std::string> side;
  std::optional<bool> done;
};
struct NewTab {
  std::optional<std::string> url;
  std::optional<std::string> profile;
  std::optional<bool> incognito;
  std::optional<bool> background;
};
// The zero is only a starting value that keeps the member initialized; decoding replaces it with
// the required id.
struct CloseTab {
  std::uint64_t id = 0;
};
struct CloseOtherTabs {
  std::uint64_t id = 0;
};
struct CloseTabsToRight {
  std::uint64_t id = 0;
};
// An empty replaceBlank differs from false, and a plain test of the optional tells whether it was
// sent, not what it holds.
struct ActivateTab {
  std::uint64_t id = 0;
  std::optional<bool> replaceBlank;
};
struct Overview {
  bool open = false;
  // A tab id and not a flag, despite reading like one beside open.
  std::optional<std::uint64_t> activate;
};
struct FocusContent {};
struct Navigate {
  std::string input;
};
struct OpenUrl {
  std::string url;
  std::optional<bool> newTab;
  std::optional<std::string> profile;
};
struct Back {};
struct Forward {};
struct Reload {};
struct Stop {};
struct Home {};
struct PinTab {
  std::uint64_t id = 0;
  bool pinned = false;
};
struct MuteTab {
  std::uint64_t id = 0;
  bool muted = false;
};
struct DuplicateTab {
  std::uint64_t id = 0;
};
struct ReloadTab {
  std::uint64_t id = 0;
};
struct SleepTab {
  std::uint64_t id = 0;
};
// Both numbers are ids, not positions, so a move stays meaningful when other tabs have shifted in
// between.
struct MoveTab {
  std::uint64_t id = 0;
  std::uint64_t target = 0;
  bool after = false;
};
struct MoveGroup {
  std::uint64_t id = 0;  // a group id; `target` is a tab id
  std::uint64_t target = 0;
  bool after = false;
};
struct MoveTabToProfile {
  // Tabs and groups go by number, but a profile goes by text.
  std::uint64_t id = 0;
  std::string profile;
};
struct DetachTab {
  std::uint64_t id = 0;
};
struct MoveTabToNewWindow {
  std::uint64_t id = 0;
};
struct NewWindow {
  std::optional<bool> incognito;
};
struct CreateGroup {
  std::vector<std::uint64_t> tabIds;
  std::string name;
  std::optional<std::string> color;
};
// Dereference a member only after checking it, since any of the three may be empty; an empty one
// means that the sender named no new value.
struct UpdateGroup {
  std::uint64_t id = 0;
  std::optional<std::string> name;
  std::optional<std::string> color;
  std::optional<bool> collapsed;
};
// The group has to be optional because a number alone couldn't express the absence of one.
struct SetTabGroup {
  std::uint64_t id = 0;
  std::optional<std::uint64_t> group;
};
struct Ungroup {
  std::uint64_t id = 0;
};
struct CloseGroup {
  std::uint64_t id = 0;
};
struct ToggleProfileCollapsed {
  std::string profile;
};

// How the fields of each command with fields are read and written.
const json::Record<ContentInsets>& json_record(json::Tag<ContentInsets>);
// A struct that gains its first field needs a declaration in this list as well as a definition,
// and one that loses its last field needs neither.
const json::Record<Window>& json_record(json::Tag<Window>);
const json::Record<Shortcut>& json_record(json::Tag<Shortcut>);
const json::Record<Split>& json_record(json::Tag<Split>);
const json::Record<NewTab>& json_record(json::Tag<NewTab>);
const json::Record<CloseTab>& json_record(json::Tag<CloseTab>);
const json::Record<CloseOtherTabs>& json_record(json::Tag<CloseOtherTabs>);
const json::Record<CloseTabsToRight>& json_record(json::Tag<CloseTabsToRight>);
const json::Record<ActivateTab>& json_record(json::Tag<ActivateTab>);
const json::Record<Overview>& json_record(json::Tag<Overview>);
const json::Record<Navigate>& json_record(json::Tag<Navigate>);
const json::Record<OpenUrl>& json_record(json::Tag<OpenUrl>);
const json::Record<PinTab>& json_record(json::Tag<PinTab>);
const json::Record<MuteTab>& json_record(json::Tag<MuteTab>);
const json::Record<DuplicateTab>& json_record(json::Tag<DuplicateTab>);
const json::Record<ReloadTab>& json_record(json::Tag<ReloadTab>);
const json::Record<SleepTab>& json_record(json::Tag<SleepTab>);
const json::Record<MoveTab>& json_record(json::Tag<MoveTab>);
const json::Record<MoveGroup>& json_record(json::Tag<MoveGroup>);
const json::Record<MoveTabToProfile>& json_record(json::Tag<MoveTabToProfile>);
const json::Record<DetachTab>& json_record(json::Tag<DetachTab>);
const json::Record<MoveTabToNewWindow>& json_record(json::Tag<MoveTabToNewWindow>);
const json::Record<NewWindow>& json_record(json::Tag<NewWindow>);
const json::Record<CreateGroup>& json_record(json::Tag<CreateGroup>);
const json::Record<UpdateGroup>& json_record(json::Tag<UpdateGroup>);
const json::Record<SetTabGroup>& json_record(json::Tag<SetTabGroup>);
const json::Record<Ungroup>& json_record(json::Tag<Ungroup>);
const json::Record<CloseGroup>& json_record(json::Tag<CloseGroup>);
const json::Record<ToggleProfileCollapsed>& json_record(json::Tag<ToggleProfileCollapsed>);

}  // namespace orvel::ipc::cmd
