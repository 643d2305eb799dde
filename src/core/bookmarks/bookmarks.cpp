/*
 * Maps the bookmark tree to and from JSON through two field tables. Reading a node hands its table
 * to read_record, while writing walks the same table by hand so that it can leave keys out. The
 * tables are local to this source, and json_record gives other code access to them.
 */
#include "core/bookmarks/bookmarks.h"

#include <nlohmann/json.hpp>

#include "core/json/json.h"

namespace orvel::bookmarks {
namespace {

// The order here is the order of keys in a written node. The codec's write compares against "url"
// and "children", so a key renamed here must be renamed there too.
constexpr json::Field<Bookmark> bookmark_fields[] = {
    json::required<&Bookmark::id>("id"),        json::required<&Bookmark::title>("title"),
    json::optional<&Bookmark::url>("url"),      json::defaulted<&Bookmark::children>("children"),
    json::defaulted<&Bookmark::added>("added"),
};
constexpr json::Record<Bookmark> bookmark_record{"struct Bookmark", bookmark_fields};

constexpr json::Field<Bookmarks> bookmarks_fields[] = {
    json::defaulted<&Bookmarks::items>("items"),
    json::defaulted<&Bookmarks::next_id>("nextId"),
};
constexpr json::Record<Bookmarks> bookmarks_record{"struct Bookmarks", bookmarks_fields};

}  // namespace

const json::Record<Bookmark>& json_record(json::Tag<Bookmark>) {
  return bookmark_record;
}

const json::Record<Bookmarks>& json_record(json::Tag<Bookmarks>) {
  return bookmarks_record;
}

json::Value bookmark_json(const Bookmark& node) {
  return json::to_value(node);
}

json::Value bookmark_json(std::span<const Bookmark> nodes) {
  json::Value out = json::Value::array();
  for (const Bookmark& node : nodes) out.push_back(bookmark_json(node));
  return out;
}

}  // namespace orvel::bookmarks

namespace orvel::json {

Status Codec<bookmarks::Bookmark>::read(Source& source, bookmarks::Bookmark& out) {
  return read_record(source, bookmarks::bookmark_record, out);
}

// What is left out reads back the same: no url is a folder, no children an empty list. A childless
// folder 7 titled "A" gives {"id":7,"title":"A","added":0}, with added written even at 0.
void Codec<bookmarks::Bookmark>::write(Sink& sink, const bookmarks::Bookmark& value) {
  sink.begin_object();
  for (const Field<bookmarks::Bookmark>& field : bookmarks::bookmark_record.fields) {
    if (field.key == "url" && !value.url) continue;
    if (field.key == "children" && value.children.empty()) continue;
    sink.key(field.key);
    field.write(sink, value);
  }
  sink.end_object();
}

}  // namespace orvel::json
