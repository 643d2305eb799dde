#pragma once

// A tab's list of media files a page plays from addresses of its own, as
// the page's reports build it: one item per file, its qualities as
// sources, the highest first.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tabs/media_file.h"

namespace orvel::mediasave {

inline constexpr std::size_t kMaxMediaItems = 8;
inline constexpr std::size_t kMaxMediaSources = 8;
inline constexpr std::uint32_t kMaxReportedHeight = 8640;

// One source a report names beside its own address.
struct ReportedSource {
  std::string url{};
  std::string label{};
};

// What a page reported of one playing file.
struct MediaReport {
  std::string url{};
  std::string kind{};  // "audio"; anything else is a video
  std::optional<double> duration{};
  std::string label{};
  std::uint32_t height = 0;
  std::vector<ReportedSource> sources{};
};

// An item for `url`: its name from the address, the duration, and the
// address itself as its first source.
tabs::MediaFile new_media_file(std::string_view url, std::string_view kind, std::string_view label,
                               std::uint32_t height, double duration);

// Adds a source unless the item has it or already has eight; the sources
// stay ordered by height, highest first, equal heights as they came.
void add_media_variant(tabs::MediaFile& item, std::string_view url, std::string_view label, std::uint32_t height);

// Takes a report of the page at `page_url` into the list: a new item, or
// more sources for the item it belongs to. A file that may not be saved,
// or a new one past the eighth, is left out. True when an item was added
// or its number of sources changed.
bool take_media_report(std::vector<tabs::MediaFile>& list, const MediaReport& report, std::string_view page_url);

}  // namespace orvel::mediasave
