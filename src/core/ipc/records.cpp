/*
 * Holds the tables that tie JSON keys to the members of three page records. The json_record
 * overloads hand them out by reference, chosen by the tag's type. Fields are written in table
 * order, so moving an entry changes the output.
 */
#include "core/ipc/records.h"

namespace orvel::ipc {

namespace {

// All four members must be given, each under either of its keys: {"x":1,"y":2,"w":3,"h":4} reads
// as width 3 and height 4.
constexpr json::Field<Rect> kRectFields[] = {
    json::required<&Rect::x>("x"),
    json::required<&Rect::y>("y"),
    json::required<&Rect::width>("width").also("w"),
    json::required<&Rect::height>("height").also("h"),
};
constexpr json::Record<Rect> kRect{"struct Rect", kRectFields};

// Every member may be left out, in the object form and at the end of the
// array form alike.
constexpr json::Field<MediaReport> kMediaReportFields[] = {
    json::defaulted<&MediaReport::playing>("playing"),   json::defaulted<&MediaReport::title>("title"),
    json::defaulted<&MediaReport::artist>("artist"),     json::defaulted<&MediaReport::album>("album"),
    json::defaulted<&MediaReport::artwork>("artwork"),   json::defaulted<&MediaReport::position>("position"),
    json::defaulted<&MediaReport::duration>("duration"), json::defaulted<&MediaReport::rate>("rate"),
    json::defaulted<&MediaReport::video>("video"),       json::defaulted<&MediaReport::canPrev>("canPrev"),
    json::defaulted<&MediaReport::canNext>("canNext"),   json::defaulted<&MediaReport::pip>("pip"),
    json::defaulted<&MediaReport::none>("none"),
};
constexpr json::Record<MediaReport> kMediaReport{"struct MediaReport", kMediaReportFields};

// A source may come without a label but not without its url.
constexpr json::Field<MediaVariantIn> kMediaVariantInFields[] = {
    json::required<&MediaVariantIn::url>("url"),
    json::defaulted<&MediaVariantIn::label>("label"),
};
constexpr json::Record<MediaVariantIn> kMediaVariantIn{"struct MediaVariantIn", kMediaVariantInFields};

}  // namespace

// Argument-dependent lookup finds this overload through the namespace of Rect, so it has to stay
// in that namespace.
const json::Record<Rect>& json_record(json::Tag<Rect>) {
  return kRect;
}
const json::Record<MediaReport>& json_record(json::Tag<MediaReport>) {
  return kMediaReport;
}
const json::Record<MediaVariantIn>& json_record(json::Tag<MediaVariantIn>) {
  return kMediaVariantIn;
}

}  // namespace orvel::ipc
