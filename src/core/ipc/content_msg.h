#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/ipc/records.h"
#include "core/json/json.h"

// Messages of the scripts injected into web pages.
namespace orvel::ipc::content {

struct Cosmetic {
  std::string url;
};
struct ClassIds {
  std::vector<std::string> classes;
  std::vector<std::string> ids;
};
using Media = MediaReport;  // its keys stand beside `t`
struct Warm {
  std::string host;
};
struct LinkHover {
  std::string url;
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  double dpr = 1;
};
struct LinkHoverEnd {};
struct Peek {
  std::string url;
};
struct PeekEscape {};
struct MediaFound {
  std::string url;
  std::string kind;
  std::optional<double> duration;
  std::optional<std::string> label;
  std::optional<std::uint32_t> height;
  std::optional<std::vector<MediaVariantIn>> variants;
};
struct Scroll {};
struct Reader {
  bool available = false;
};
struct ReaderState {
  bool open = false;
};
struct ReaderPrefs {
  std::uint32_t size = 0;
  std::string theme;
  std::string font;
};
struct Zap {
  std::string selector;
};
struct ZapUndo {
  std::string selector;
};
struct ZapDone {};
struct LimitMenu {};
struct Dismiss {};
struct PopupBlocked {
  std::string url;
};
struct Theme {
  std::string color;
};
struct ExtStorePrompt {};

// How the fields of each message with fields are read and written.
const json::Record<Cosmetic>& json_record(json::Tag<Cosmetic>);
const json::Record<ClassIds>& json_record(json::Tag<ClassIds>);
const json::Record<Warm>& json_record(json::Tag<Warm>);
const json::Record<LinkHover>& json_record(json::Tag<LinkHover>);
const json::Record<Peek>& json_record(json::Tag<Peek>);
const json::Record<MediaFound>& json_record(json::Tag<MediaFound>);
const json::Record<Reader>& json_record(json::Tag<Reader>);
const json::Record<ReaderState>& json_record(json::Tag<ReaderState>);
const json::Record<ReaderPrefs>& json_record(json::Tag<ReaderPrefs>);
const json::Record<Zap>& json_record(json::Tag<Zap>);
const json::Record<ZapUndo>& json_record(json::Tag<ZapUndo>);
const json::Record<PopupBlocked>& json_record(json::Tag<PopupBlocked>);
const json::Record<Theme>& json_record(json::Tag<Theme>);

}  // namespace orvel::ipc::content

namespace orvel::ipc {

// A page message; the alternative's index is the case of the page-message
// handler and the order never changes.
using ContentMsg = std::variant<content::Cosmetic, content::ClassIds, content::Media, content::Warm, content::LinkHover,
                                content::LinkHoverEnd, content::Peek, content::PeekEscape, content::MediaFound,
                                content::Scroll, content::Reader, content::ReaderState, content::ReaderPrefs,
                                content::Zap, content::ZapUndo, content::ZapDone, content::LimitMenu, content::Dismiss,
                                content::PopupBlocked, content::Theme, content::ExtStorePrompt>;

inline constexpr std::size_t kContentMsgCount = 21;
static_assert(std::variant_size_v<ContentMsg> == kContentMsgCount);

// The name each message carries under `t`, in the order of `ContentMsg`.
inline constexpr std::array<std::string_view, kContentMsgCount> kContentMsgNames = {
    "cosmetic",   "classIds",   "media",     "warm",    "linkHover",    "linkHoverEnd", "peek",
    "peekEscape", "mediaFound", "scroll",    "reader",  "readerState",  "readerPrefs",  "zap",
    "zapUndo",    "zapDone",    "limitMenu", "dismiss", "popupBlocked", "theme",        "extStorePrompt"};

// Pages may not send more than this many bytes in one message; a longer
// text is dropped before it is read.
inline constexpr std::size_t kMaxContentMsgBytes = 262144;

}  // namespace orvel::ipc
