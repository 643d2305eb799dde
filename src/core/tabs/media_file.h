#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvel::tabs {

// One source of a media item: an address and the quality it plays in.
struct MediaVariant {
  std::string url;
  std::string label;         // "1080p", "4K (2160p)" or the page's own label
  std::uint32_t height = 0;  // pixels; 0 when unknown

  bool operator==(const MediaVariant&) const = default;
};

// A video or audio file a page plays from an address of its own, which the
// user may save.
struct MediaFile {
  std::string url;                     // the address the page played first
  std::string kind;                    // "video" or "audio"
  std::string name;                    // the file name proposed for it
  double duration = 0;                 // seconds; 0 when unknown
  std::vector<MediaVariant> variants;  // highest first

  bool operator==(const MediaFile&) const = default;
};

}  // namespace orvel::tabs
