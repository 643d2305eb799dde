#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace orvel {

// The host of an address as the browser compares hosts: in its ASCII form,
// lower case, without trailing dots; IPv6 addresses keep their brackets.
// Nothing when the text is no URL or the URL has no host.
std::optional<std::string> url_host(std::string_view text);

// The first `n` characters of UTF-8 text, counted as Unicode scalar values,
// so a character is never cut in two.
std::string take_chars(std::string_view text, std::size_t n);

// The text with every run of white space made one space and none at either
// end, cut to its first `n` characters (nothing appended). No text gives
// the empty text.
std::string truncate_chars(std::optional<std::string_view> text, std::size_t n);

namespace detail {

// A record's key: its `host` or `id` field, or the first element of a pair
// or tuple.
template <class Record>
std::string_view host_key(const Record& r) {
  if constexpr (requires { r.host; })
    return r.host;
  else
    return std::get<0>(r);
}

template <class Record>
std::string_view id_key(const Record& r) {
  if constexpr (requires { r.id; })
    return r.id;
  else
    return std::get<0>(r);
}

}  // namespace detail

// The first per-host record whose host equals `host` byte for byte.
template <class Records>
auto find_host_entry(const Records& records, std::string_view host) -> decltype(&*std::begin(records)) {
  for (const auto& r : records)
    if (detail::host_key(r) == host) return &r;
  return nullptr;
}

// Whether the profile's extension records hold one with this id.
template <class Records>
bool extension_installed(const Records& records, std::string_view id) {
  for (const auto& r : records)
    if (detail::id_key(r) == id) return true;
  return false;
}

}  // namespace orvel
