/*
 * Ties the JSON keys of page messages to the struct members that hold them. Each message with
 * fields has a constant table, a record built from it and a json_record overload that returns the
 * record for a tag of its type. Messages without fields need no record, and Media has none here
 * because it is an alias of MediaReport, a type from outside this namespace. The keys are literals
 * that page scripts must match exactly, so changing one breaks its senders even though the code
 * still compiles.
 */
#include "core/ipc/content_msg.h"

namespace orvel::ipc::content {

// The member is checked by the compiler and the key is not, so compare both when copying a block.
constexpr json::Field<Cosmetic> kCosmeticFields[] = {
    json::required<&Cosmetic::url>("url"),
};
constexpr json::Record<Cosmetic> kCosmetic{"struct variant ContentMsg::Cosmetic", kCosmeticFields};
const json::Record<Cosmetic>& json_record(json::Tag<Cosmetic>) {
  return kCosmetic;
}

// Both lists are required, so a page that has only classes must still send ids, as an empty list.
constexpr json::Field<ClassIds> kClassIdsFields[] = {
    json::required<&ClassIds::classes>("classes"),
    json::required<&ClassIds::ids>("ids"),
};
constexpr json::Record<ClassIds> kClassIds{"struct variant ContentMsg::ClassIds", kClassIdsFields};
const json::Record<ClassIds>& json_record(json::Tag<ClassIds>) {
  return kClassIds;
}

constexpr json::Field<Warm> kWarmFields[] = {
    json::required<&Warm::host>("host"),
};
constexpr json::Record<Warm> kWarm{"struct variant ContentMsg::Warm", kWarmFields};
const json::Record<Warm>& json_record(json::Tag<Warm>) {
  return kWarm;
}

// All six keys are required, dpr included. The 1 that dpr starts with in the struct is thus no
// fallback for a message that lacks it.
constexpr json::Field<LinkHover> kLinkHoverFields[] = {
    json::required<&LinkHover::url>("url"), json::required<&LinkHover::x>("x"), json::required<&LinkHover::y>("y"),
    json::required<&LinkHover::w>("w"),     json::required<&LinkHover::h>("h"), json::required<&LinkHover::dpr>("dpr"),
};
constexpr json::Record<LinkHover> kLinkHover{"struct variant ContentMsg::LinkHover", kLinkHoverFields};
const json::Record<LinkHover>& json_record(json::Tag<LinkHover>) {
  return kLinkHover;
}

constexpr json::Field<Peek> kPeekFields[] = {
    json::required<&Peek::url>("url"),
};
constexpr json::Record<Peek> kPeek{"struct variant ContentMsg::Peek", kPeekFields};
const json::Record<Peek>& json_record(json::Tag<Peek>) {
  return kPeek;
}

// Only url and kind are required. A message with just those leaves the other four empty, and an
// absent variants list stays distinct from one that was sent with nothing in it.
constexpr json::Field<MediaFound> kMediaFoundFields[] = {
    json::required<&MediaFound::url>("url"),           json::required<&MediaFound::kind>("kind"),
    json::optional<&MediaFound::duration>("duration"), json::optional<&MediaFound::label>("label"),
    json::optional<&MediaFound::height>("height"),     json::optional<&MediaFound::variants>("variants"),
};
constexpr json::Record<MediaFound> kMediaFound{"struct variant ContentMsg::MediaFound", kMediaFoundFields};
const json::Record<MediaFound>& json_record(json::Tag<MediaFound>) {
  return kMediaFound;
}

// This is the message content::Reader, unrelated to the json::TextReader that decodes it.
constexpr json::Field<Reader> kReaderFields[] = {
    json::required<&Reader::available>("available"),
};
constexpr json::Record<Reader> kReader{"struct variant ContentMsg::Reader", kReaderFields};
const json::Record<Reader>& json_record(json::Tag<Reader>) {
  return kReader;
}

// Carries open, whereas Reader carries available; both are lone required flags, so the name under
// `t` decides which is meant.
constexpr json::Field<ReaderState> kReaderStateFields[] = {
    json::required<&ReaderState::open>("open"),
};
constexpr json::Record<ReaderState> kReaderState{"struct variant ContentMsg::ReaderState", kReaderStateFields};
const json::Record<ReaderState>& json_record(json::Tag<ReaderState>) {
  return kReaderState;
}

// The three settings travel together, so a change to one means sending all of them. The size is an
// unsigned whole number, while theme and font are free text at this level.
constexpr json::Field<ReaderPrefs> kReaderPrefsFields[] = {
    json::required<&ReaderPrefs::size>("size"),
    json::required<&ReaderPrefs::theme>("theme"),
    json::required<&ReaderPrefs::font>("font"),
};
constexpr json::Record<ReaderPrefs> kReaderPrefs{"struct variant ContentMsg::ReaderPrefs", kReaderPrefsFields};
const json::Record<ReaderPrefs>& json_record(json::Tag<ReaderPrefs>) {
  return kReaderPrefs;
}

constexpr json::Field<Zap> kZapFields[] = {
    json::required<&Zap::selector>("selector"),
};
constexpr json::Record<Zap> kZap{"struct variant ContentMsg::Zap", kZapFields};
const json::Record<Zap>& json_record(json::Tag<Zap>) {
  return kZap;
}

// Shares its key with Zap, so the same selector text can be sent back to name what is to be
// undone.
constexpr json::Field<ZapUndo> kZapUndoFields[] = {
    json::required<&ZapUndo::selector>("selector"),
};
constexpr json::Record<ZapUndo> kZapUndo{"struct variant ContentMsg::ZapUndo", kZapUndoFields};
const json::Record<ZapUndo>& json_record(json::Tag<ZapUndo>) {
  return kZapUndo;
}

constexpr json::Field<PopupBlocked> kPopupBlockedFields[] = {
    json::required<&PopupBlocked::url>("url"),
};
constexpr json::Record<PopupBlocked> kPopupBlocked{"struct variant ContentMsg::PopupBlocked", kPopupBlockedFields};
const json::Record<PopupBlocked>& json_record(json::Tag<PopupBlocked>) {
  return kPopupBlocked;
}

// The color arrives as a plain string and isn't parsed here.
constexpr json::Field<Theme> kThemeFields[] = {
    json::required<&Theme::color>("color"),
};
constexpr json::Record<Theme> kTheme{"struct variant ContentMsg::Theme", kThemeFields};
const json::Record<Theme>& json_record(json::Tag<Theme>) {
  return kTheme;
}

}  // namespace orvel::ipc::content
