/*
 * Cuts the components of a parsed address out of its one serialised string by stored offsets, with
 * npos marking a missing query, fragment or port. The views point into that string, so they must
 * not outlive the Url. Only the origin is built as a new string.
 */
#include "core/url/url.h"

namespace orvel::url {

std::uint32_t Url::path_end() const {
  if (search_start_ != npos) return search_start_;
  if (hash_start_ != npos) return hash_start_;
  return static_cast<std::uint32_t>(href_.size());
}

std::string_view Url::password() const {
  // The ':' sits at username_end_, so the password starts one past it.
  return password_end_ > username_end_ ? slice(username_end_ + 1, password_end_) : std::string_view();
}

std::string_view Url::port() const {
  return port_ == npos ? std::string_view() : slice(host_end_ + 1, authority_end_);
}

std::optional<std::uint16_t> Url::port_number() const {
  if (port_ == npos) return std::nullopt;
  return static_cast<std::uint16_t>(port_);
}

std::string_view Url::query() const {
  if (search_start_ == npos) return {};
  return slice(search_start_ + 1, hash_start_ != npos ? hash_start_ : static_cast<std::uint32_t>(href_.size()));
}

std::string_view Url::fragment() const {
  if (hash_start_ == npos) return {};
  return slice(hash_start_ + 1, static_cast<std::uint32_t>(href_.size()));
}

std::string_view Url::search() const {
  const std::string_view q = query();
  // An empty query drops its '?' here, though has_query() still tells "/a?" from "/a".
  return q.empty() ? q : slice(search_start_, search_start_ + 1 + static_cast<std::uint32_t>(q.size()));
}

std::string_view Url::hash() const {
  const std::string_view f = fragment();
  return f.empty() ? f : slice(hash_start_, static_cast<std::uint32_t>(href_.size()));
}

std::string Url::origin() const {
  switch (scheme_type_) {
    case Scheme::Http:
    case Scheme::Https:
    case Scheme::Ws:
    case Scheme::Wss:
    case Scheme::Ftp: {
      std::string out(protocol());
      out += "//";
      out += host();
      return out;
    }
    case Scheme::File: return "null";
    case Scheme::Other: break;
  }
  // A blob address takes the origin of the web address it wraps.
  if (scheme() == "blob") {
    auto inner = parse(pathname());
    if (inner && (inner->scheme_type_ == Scheme::Http || inner->scheme_type_ == Scheme::Https)) return inner->origin();
  }
  return "null";
}

}  // namespace orvel::url
