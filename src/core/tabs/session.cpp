/*
 * Maps the saved session structs to JSON and back through constant field tables, one per struct,
 * which the json_record overloads hand out by tag. The codecs at the end use the same tables:
 * reading goes through read_record, writing through write_members, which walks the table and asks
 * a predicate which keys to leave out. A key may be left out on writing only if its table entry is
 * `defaulted`, since a `required` one could not be read back.
 */
#include "core/tabs/session.h"

namespace orvel::tabs {
namespace {

// Optional members are "defaulted" with a null-accepting codec, so that the
// array form may also leave them off at its end.
using OptionalIndex = json::OptionalCodec<std::uint64_t, json::UsizeCodec>;

// Table order fixes both the written key order and the positions in the array form, so an entry
// inserted in the middle would shift the values of stored arrays; a new member goes at the end.
constexpr json::Field<SavedTab> tab_fields[] = {
    json::required<&SavedTab::profile>("profile"), json::required<&SavedTab::url>("url"),
    json::defaulted<&SavedTab::title>("title"),    json::defaulted<&SavedTab::pinned>("pinned"),
    json::defaulted<&SavedTab::group>("group"),    json::defaulted<&SavedTab::space>("space"),
};
constexpr json::Record<SavedTab> tab_record{"struct SavedTab", tab_fields};

constexpr json::Field<SavedSplit> split_fields[] = {
    json::required<&SavedSplit::a, json::UsizeCodec>("a"),
    json::required<&SavedSplit::b, json::UsizeCodec>("b"),
    json::required<&SavedSplit::ratio>("ratio"),
};
constexpr json::Record<SavedSplit> split_record{"struct SavedSplit", split_fields};

// session_file.cpp compares these keys by name to pick the lists it reads element by element.
// Renaming one here alone would send that list through the plain field reader, where one bad
// element costs the whole list.
constexpr json::Field<SavedWindow> window_fields[] = {
    json::defaulted<&SavedWindow::tabs>("tabs"),
    json::defaulted<&SavedWindow::groups>("groups"),
    json::defaulted<&SavedWindow::active, OptionalIndex>("active"),
    json::defaulted<&SavedWindow::collapsed_profiles>("collapsedProfiles"),
    json::defaulted<&SavedWindow::split>("split"),
    json::defaulted<&SavedWindow::x>("x"),
    json::defaulted<&SavedWindow::y>("y"),
    json::defaulted<&SavedWindow::width>("width"),
    json::defaulted<&SavedWindow::height>("height"),
    json::defaulted<&SavedWindow::maximized>("maximized"),
};
constexpr json::Record<SavedWindow> window_record{"struct SavedWindow", window_fields};

constexpr json::Field<SavedSession> session_fields[] = {
    json::defaulted<&SavedSession::tabs>("tabs"),
    json::defaulted<&SavedSession::groups>("groups"),
    json::defaulted<&SavedSession::active, OptionalIndex>("active"),
    json::defaulted<&SavedSession::collapsed_profiles>("collapsedProfiles"),
    json::defaulted<&SavedSession::split>("split"),
    json::defaulted<&SavedSession::windows>("windows"),
};
constexpr json::Record<SavedSession> session_record{"struct SavedSession", session_fields};

}  // namespace

const json::Record<SavedTab>& json_record(json::Tag<SavedTab>) {
  return tab_record;
}
const json::Record<SavedSplit>& json_record(json::Tag<SavedSplit>) {
  return split_record;
}
const json::Record<SavedWindow>& json_record(json::Tag<SavedWindow>) {
  return window_record;
}
const json::Record<SavedSession>& json_record(json::Tag<SavedSession>) {
  return session_record;
}

}  // namespace orvel::tabs

namespace orvel::json {
namespace {

// The record's members in key order, leaving out those `keep` declines.
template <class R, class Keep>
void write_members(Sink& sink, const R& value, Keep keep) {
  sink.begin_object();
  for (const Field<R>& field : json_record(Tag<R>{}).fields) {
    // The predicate sees only the key; callers capture the record to judge its value.
    if (!keep(field.key)) continue;
    sink.key(field.key);
    field.write(sink, value);
  }
  sink.end_object();
}

}  // namespace

Status Codec<tabs::SavedTab>::read(Source& source, tabs::SavedTab& out) {
  return read_record(source, json_record(Tag<tabs::SavedTab>{}), out);
}

void Codec<tabs::SavedTab>::write(Sink& sink, const tabs::SavedTab& value) {
  // A missing `space` reads back as 0, so dropping the 0 loses nothing; a tab in space 3 keeps its
  // key.
  write_members(sink, value, [&](std::string_view key) { return key != "space" || value.space != 0; });
}

Status Codec<tabs::SavedWindow>::read(Source& source, tabs::SavedWindow& out) {
  return read_record(source, json_record(Tag<tabs::SavedWindow>{}), out);
}

void Codec<tabs::SavedWindow>::write(Sink& sink, const tabs::SavedWindow& value) {
  write_members(sink, value, [&](std::string_view key) { return key != "split" || value.split.has_value(); });
}

Status Codec<tabs::SavedSession>::read(Source& source, tabs::SavedSession& out) {
  return read_record(source, json_record(Tag<tabs::SavedSession>{}), out);
}

void Codec<tabs::SavedSession>::write(Sink& sink, const tabs::SavedSession& value) {
  // An absent `split` or `windows` reads back as none or an empty list. `active` falls through to
  // true and is written even without a value.
  write_members(sink, value, [&](std::string_view key) {
    if (key == "split") return value.split.has_value();
    if (key == "windows") return !value.windows.empty();
    return true;
  });
}

}  // namespace orvel::json
