#pragma once

#include <span>
#include <string>
#include <string_view>

namespace orvel::page {

// One entry of the path list: a host (or, with a leading ".", every host
// ending with it) and text that must occur in the address's path.
struct SignInPath {
  std::string_view host;
  std::string_view fragment;
};

// The hosts whose https pages are all sign-in pages, in a fixed order.
std::span<const std::string_view> sign_in_hosts();

// The host and path pairs that mark a sign-in page, in a fixed order.
std::span<const SignInPath> sign_in_paths();

// The sign-in table as the page helper reads it:
// {"hosts":[...],"paths":[["<host>","<fragment>"],...]}, compact.
std::string write_sign_in_config();

// Whether a new window to this address is a sign-in window that must be let
// through: an https address on one of the sign-in hosts, on a host and path
// of the path list, or carrying an OAuth authorisation request in its query
// (`client_id` with `redirect_uri` or `response_type`).
bool is_sign_in_url(std::string_view address);

}  // namespace orvel::page
