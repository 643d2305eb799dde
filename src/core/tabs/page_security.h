#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/codec.h"
#include "core/json/record.h"
#include "core/tabs/security.h"

namespace orvel::tabs {

// What the chrome page shows about the safety of a tab's page: the level
// and, when the engine reported a connection, its details.
struct PageSecurity {
  SecurityLevel level = SecurityLevel::Unknown;
  std::string protocol{};
  std::string cipher{};
  std::string key_exchange{};
  std::string subject{};
  std::string issuer{};
  double valid_from = 0;  // seconds since the Unix epoch
  double valid_to = 0;
  std::string cert_error{};
  std::vector<std::string> issues{};
  bool mixed_content = false;

  bool operator==(const PageSecurity&) const = default;
};

// A page that was just committed: its address's level and no details yet.
PageSecurity new_page_state(std::string_view url);

std::span<const std::string_view> json_enum(json::Tag<SecurityLevel>);
const json::Record<PageSecurity>& json_record(json::Tag<PageSecurity>);

}  // namespace orvel::tabs
