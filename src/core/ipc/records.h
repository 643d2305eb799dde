#pragma once

#include <optional>
#include <string>

#include "core/filters/boost.h"
#include "core/json/json.h"

namespace orvel::ipc {

// The anchor of popups and tab previews, in CSS pixels of the sending page.
// Pages may write `w` and `h` for `width` and `height`.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
};

// What a page reports about its media. Every field may be left out;
// `playing` then reads false and the others stay not given.
struct MediaReport {
  bool playing = false;
  std::optional<std::string> title;
  std::optional<std::string> artist;
  std::optional<std::string> album;
  std::optional<std::string> artwork;
  std::optional<double> position;
  std::optional<double> duration;
  std::optional<double> rate;
  std::optional<bool> video;
  std::optional<bool> canPrev;
  std::optional<bool> canNext;
  std::optional<bool> pip;
  std::optional<bool> none;
  bool operator==(const MediaReport&) const = default;
};

// One more source of a media file a page found, with its quality name.
struct MediaVariantIn {
  std::string url;
  std::string label;
  bool operator==(const MediaVariantIn&) const = default;
};

// How each record is read and written (the keys and their order).
const json::Record<Rect>& json_record(json::Tag<Rect>);
const json::Record<MediaReport>& json_record(json::Tag<MediaReport>);
const json::Record<MediaVariantIn>& json_record(json::Tag<MediaVariantIn>);

}  // namespace orvel::ipc
