#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/json/codec.h"
#include "core/json/record.h"
#include "core/json/value.h"

namespace orvel::bookmarks {

// One node of a profile's bookmark tree: a bookmark (with an address) or a
// folder (without one). Id 0 means not numbered yet.
struct Bookmark {
  std::uint64_t id = 0;
  std::string title;
  std::optional<std::string> url;
  std::vector<Bookmark> children;
  std::uint64_t added = 0;  // ms since the Unix epoch

  bool operator==(const Bookmark&) const = default;
};

// A profile's bookmarks.json.
struct Bookmarks {
  std::vector<Bookmark> items;
  std::uint64_t next_id = 0;

  bool operator==(const Bookmarks&) const = default;
};

// bookmarks.json: {"items": [...], "nextId": n}. A node is {"id", "title",
// "url", "children", "added"}: "id" and "title" are required, "url" absent
// or null makes a folder, "children" absent is empty and "added" absent is
// 0. A node is written with "url" only for a bookmark and "children" only
// when there are some.
const json::Record<Bookmark>& json_record(json::Tag<Bookmark>);
const json::Record<Bookmarks>& json_record(json::Tag<Bookmarks>);

// A node, or a list of nodes, as the browser's pages receive it: the keys
// and omissions of the file.
json::Value bookmark_json(const Bookmark& node);
json::Value bookmark_json(std::span<const Bookmark> nodes);

}  // namespace orvel::bookmarks

namespace orvel::json {

// The node leaves keys out when writing (see above).
template <>
struct Codec<bookmarks::Bookmark> {
  static Status read(Source& source, bookmarks::Bookmark& out);
  static void write(Sink& sink, const bookmarks::Bookmark& value);
};

}  // namespace orvel::json
