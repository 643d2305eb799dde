#pragma once

#include <cstdint>
#include <string>

#include "core/json/codec.h"
#include "core/json/record.h"

namespace orvel::news {

// One article of the new-tab page's news, as the pages receive it.
struct NewsItem {
  std::string title{};    // without markup, never empty
  std::string link{};     // starts with "http"
  std::string image{};    // starts with "http", or empty
  std::string source{};   // the name of the feed it came from
  int64_t published = 0;  // milliseconds since the Unix epoch; 0: unknown
  std::string summary{};  // at most 220 characters, without markup

  bool operator==(const NewsItem&) const = default;
};

const json::Record<NewsItem>& json_record(json::Tag<NewsItem>);

}  // namespace orvel::news
