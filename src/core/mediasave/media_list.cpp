#include "core/mediasave/media_list.h"

#include <algorithm>
#include <cmath>

#include "core/mediafile/media_name.h"
#include "core/mediafile/quality.h"
#include "core/mediafile/saveable.h"

namespace orvel::mediasave {
namespace {

bool has_source(const tabs::MediaFile& item, std::string_view url) {
  return std::any_of(item.variants.begin(), item.variants.end(),
                     [&](const tabs::MediaVariant& v) { return v.url == url; });
}

// The item's own address or one of its sources.
bool holds(const tabs::MediaFile& item, std::string_view url) {
  return item.url == url || has_source(item, url);
}

bool has_height(const tabs::MediaFile& item) {
  return std::any_of(item.variants.begin(), item.variants.end(),
                     [](const tabs::MediaVariant& v) { return v.height != 0; });
}

}  // namespace

tabs::MediaFile new_media_file(std::string_view url, std::string_view kind, std::string_view label,
                               std::uint32_t height, double duration) {
  tabs::MediaFile item{.url = std::string(url),
                       .kind = std::string(kind),
                       .name = mediafile::media_file_name(url, kind),
                       .duration = duration,
                       .variants = {}};
  add_media_variant(item, url, label, height);
  return item;
}

void add_media_variant(tabs::MediaFile& item, std::string_view url, std::string_view label, std::uint32_t height) {
  if (has_source(item, url) || item.variants.size() >= kMaxMediaSources) return;
  auto [h, shown] = mediafile::media_quality_label(url, label, height);
  item.variants.push_back({.url = std::string(url), .label = std::move(shown), .height = h});
  std::stable_sort(item.variants.begin(), item.variants.end(),
                   [](const tabs::MediaVariant& a, const tabs::MediaVariant& b) { return a.height > b.height; });
}

bool take_media_report(std::vector<tabs::MediaFile>& list, const MediaReport& report, std::string_view page_url) {
  const std::string kind = report.kind == "audio" ? "audio" : "video";
  if (!mediafile::is_saveable_media_url(report.url, page_url)) return false;

  std::vector<const ReportedSource*> sources;
  for (const ReportedSource& source : report.sources) {
    if (sources.size() == kMaxMediaSources) break;
    if (source.url == report.url || !mediafile::is_saveable_media_url(source.url, page_url)) continue;
    sources.push_back(&source);
  }

  const std::uint32_t height = std::min(report.height, kMaxReportedHeight);
  const std::uint32_t report_height = mediafile::media_quality_label(report.url, report.label, height).first;
  const std::string key = mediafile::media_key(report.url);

  auto belongs = [&](const tabs::MediaFile& item) {
    if (item.kind != kind) return false;
    if (holds(item, report.url)) return true;
    if (std::any_of(sources.begin(), sources.end(), [&](const ReportedSource* s) { return holds(item, s->url); }))
      return true;
    return report_height != 0 && has_height(item) && mediafile::media_key(item.url) == key;
  };
  auto found = std::find_if(list.begin(), list.end(), belongs);
  const bool is_new = found == list.end();
  if (is_new) {
    if (list.size() >= kMaxMediaItems) return false;
    const double duration =
        report.duration && std::isfinite(*report.duration) && *report.duration >= 0 ? *report.duration : 0;
    list.push_back(new_media_file(report.url, kind, report.label, height, duration));
    found = list.end() - 1;
  }
  const size_t before = found->variants.size();
  add_media_variant(*found, report.url, report.label, height);
  for (const ReportedSource* source : sources) add_media_variant(*found, source->url, source->label, 0);
  return is_new || found->variants.size() != before;
}

}  // namespace orvel::mediasave
