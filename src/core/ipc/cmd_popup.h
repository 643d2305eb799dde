/*
 * Holds one decoded command per struct, as plain data with no behaviour. Each struct with fields
 * has a json_record overload chosen by an empty-handed json::Tag of its type, so generic code
 * reaches the field table from the type alone. The overloads stand in the same namespace as the
 * structs, which lets argument-dependent lookup find them. A struct without fields has no
 * overload, so code that walks the commands must treat it apart.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ipc/records.h"
#include "core/json/json.h"

// Commands of the popup layer, media, the side panel, find, settings and
// profiles (indices 36 to 67).
namespace orvel::ipc::cmd {

struct Popup {
  std::string kind;
  Rect anchor;
  json::Value data;  // drawn by the popup page, never examined here
  // Left empty when the command doesn't say, so that a missing focus stays distinct from an
  // explicit false.
  std::optional<bool> focus;
  std::optional<std::string> placement;
};
struct PopupUpdate {
  json::Value data;
};
struct PopupClose {};
struct PopupKey {
  std::string key;
};
struct PopupReady {};
struct PopupSize {
  std::uint64_t seq = 0;
  double width = 0;
  double height = 0;
  std::optional<double> dpr;
};
struct PopupAction {
  json::Value action;  // a nested command, decoded only when it is run
  std::optional<bool> keepOpen;
};
struct ToShell {
  json::Value payload;
};
struct HoverTab {
  std::uint64_t id = 0;
  Rect anchor;
};
struct HoverEnd {};
struct OmniboxInput {
  std::string text;
};
struct ToggleBookmark {};
// A different type from content::Media, which is an alias of MediaReport; only the namespace keeps
// the two apart.
struct Media {
  std::string action;
  std::uint64_t id = 0;
  std::optional<double> value;
};
struct MiniPlayer {
  std::string action;
};
struct SidePanel {
  std::string action;
  std::optional<std::string> app;
  std::optional<double> value;
};
// With all three fields optional, a value with none of them set is possible, and whoever runs the
// command has to expect it.
struct SideAppAdd {
  std::optional<std::string> preset;
  std::optional<std::string> name;
  std::optional<std::string> url;
};
struct SideAppRemove {
  std::string id;
};
struct SideAppMove {
  std::string id;
  // Signed, so that a move can go either way.
  std::int32_t delta = 0;
};
struct Zoom {
  double delta = 0;
};
struct DevTools {};
struct Print {};
struct Find {};
// Both flags are plain bools, so once decoded they have two states and can't record that a key was
// absent.
struct FindText {
  std::string text;
  bool back = false;
  bool fresh = false;
};
struct FindClose {};
struct Downloads {};
struct ToggleShield {
  std::string host;
};
struct ClearSiteData {
  std::uint64_t id = 0;
};
// The value can be JSON of any kind; its type alone doesn't tie it to the key.
struct SetSetting {
  std::string key;
  json::Value value;
};
struct CreateProfile {
  std::string name;
  std::optional<std::string> color;
};
// A partial change: with id "p1" and only color set, name stays empty, which is not the same as a
// name set to "".
struct UpdateProfile {
  std::string id;
  std::optional<std::string> name;
  std::optional<std::string> color;
};
struct DeleteProfile {
  std::string id;
};
struct PageReady {
  std::string page;
};

// How the fields of each command with fields are read and written.
const json::Record<Popup>& json_record(json::Tag<Popup>);
const json::Record<PopupUpdate>& json_record(json::Tag<PopupUpdate>);
const json::Record<PopupKey>& json_record(json::Tag<PopupKey>);
const json::Record<PopupSize>& json_record(json::Tag<PopupSize>);
const json::Record<PopupAction>& json_record(json::Tag<PopupAction>);
const json::Record<ToShell>& json_record(json::Tag<ToShell>);
const json::Record<HoverTab>& json_record(json::Tag<HoverTab>);
const json::Record<OmniboxInput>& json_record(json::Tag<OmniboxInput>);
const json::Record<Media>& json_record(json::Tag<Media>);
const json::Record<MiniPlayer>& json_record(json::Tag<MiniPlayer>);
const json::Record<SidePanel>& json_record(json::Tag<SidePanel>);
const json::Record<SideAppAdd>& json_record(json::Tag<SideAppAdd>);
const json::Record<SideAppRemove>& json_record(json::Tag<SideAppRemove>);
const json::Record<SideAppMove>& json_record(json::Tag<SideAppMove>);
const json::Record<Zoom>& json_record(json::Tag<Zoom>);
const json::Record<FindText>& json_record(json::Tag<FindText>);
const json::Record<ToggleShield>& json_record(json::Tag<ToggleShield>);
const json::Record<ClearSiteData>& json_record(json::Tag<ClearSiteData>);
const json::Record<SetSetting>& json_record(json::Tag<SetSetting>);
const json::Record<CreateProfile>& json_record(json::Tag<CreateProfile>);
const json::Record<UpdateProfile>& json_record(json::Tag<UpdateProfile>);
const json::Record<DeleteProfile>& json_record(json::Tag<DeleteProfile>);
const json::Record<PageReady>& json_record(json::Tag<PageReady>);

}  // namespace orvel::ipc::cmd
