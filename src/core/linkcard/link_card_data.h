#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvel {

// The picture of a card, typed by its own leading bytes.
struct LinkCardImage {
  std::string mime;
  std::vector<std::uint8_t> bytes;  // at most 2 MiB

  friend bool operator==(const LinkCardImage&, const LinkCardImage&) = default;
};

// What a card shows about the page behind a link. Built on a fetch job's
// thread and handed over whole.
struct LinkCardData {
  std::string url;                       // the final address after redirects, without fragment
  std::string title;                     // cleaned, at most 160 characters and "…"
  std::string description;               // cleaned, at most 240 characters and "…"; empty for a direct picture
  std::string site;                      // cleaned, at most 60 characters and "…"; a direct picture's bare host
  std::optional<std::string> image_url;  // absolute http or https address
  std::optional<LinkCardImage> image;

  friend bool operator==(const LinkCardData&, const LinkCardData&) = default;
};

}  // namespace orvel
