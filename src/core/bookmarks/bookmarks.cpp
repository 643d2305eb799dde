#include "core/bookmarks/bookmarks.h"

namespace orvel::bookmarks {
namespace {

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

}  // namespace orvel::bookmarks
