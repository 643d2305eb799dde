#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/codec.h"
#include "core/json/record.h"

namespace orvel::bookmarks {

// One node of a profile's bookmark tree: a bookmark (with an address) or a
// folder (without one).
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

const json::Record<Bookmark>& json_record(json::Tag<Bookmark>);
const json::Record<Bookmarks>& json_record(json::Tag<Bookmarks>);

}  // namespace orvel::bookmarks
