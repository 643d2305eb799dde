#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/json/codec.h"
#include "core/json/record.h"

namespace orvel::sideapps {

// Time spent on limited sites, kept in usage.json.
struct Usage {
  // Seconds per limited host, per local date "YYYY-MM-DD".
  std::map<std::string, std::map<std::string, std::uint64_t>> days;
  std::string today;                           // the date the record was last switched to
  std::map<std::string, std::uint64_t> extra;  // extra seconds granted today, per host
  std::vector<std::string> skipped;            // hosts left unlimited for the rest of today

  bool operator==(const Usage&) const = default;
};

const json::Record<Usage>& json_record(json::Tag<Usage>);

}  // namespace orvel::sideapps
