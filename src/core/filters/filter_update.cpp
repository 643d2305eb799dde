/*
 * Runs one update from start to finish: it decides which lists are due, downloads them one after
 * another, then gets the engine and the content rules from whatever files the folder holds. A
 * failed download does not end the run; it is logged and recorded with a reason, and any earlier
 * copy of that list goes on being used. The stop token is asked again between the steps, so a
 * stopped run returns without giving the sink its final engine.
 */
#include "core/filters/filter_update.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "core/filters/engine_cache.h"
#include "core/filters/filter_download.h"
#include "core/log/log.h"
#include "core/paths/paths.h"

namespace orvel::filters {

namespace {

constexpr std::string_view kLogTarget = "orvel_browser::core::filters";
constexpr uint64_t kStaleAfterMs = 345'600'000;  // four days

// Milliseconds since the epoch, or nothing when the clock reads earlier.
std::optional<uint64_t> wall_clock_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  if (ms < 0) return std::nullopt;
  return static_cast<uint64_t>(ms);
}

// Why a list failed, for the user: the client's short Vietnamese words for
// a transport failure, a sentence for an error status, else our own text.
std::string reason_for_user(const net::HttpClient& client, const Error& error) {
  std::string text = client.user_text(error);
  // A bare status such as "HTTP 404" means little to a reader, so it is wrapped in a sentence;
  // other texts pass unchanged.
  if (text.starts_with("HTTP ")) return fmt::format("máy chủ trả lời lỗi {}", text);
  return text;
}

}  // namespace

std::map<std::string, std::string, std::less<>> catalogue_addresses() {
  // Tests of the whole browser point every list at a server of their own
  // (or at none): the scheme and host of each address give way to this.
  const char* base = std::getenv("ORVEL_FILTER_LISTS_FROM");
  std::map<std::string, std::string, std::less<>> out;
  for (const auto& entry : filter_catalogue()) {
    std::string url(entry.url);
    // An unset or empty variable leaves the catalogue's address as it is.
    if (base && *base) {
      const size_t host = url.find("://");
      // The search starts after "://", so the first slash found begins the path. That slash is
      // kept while the base loses its trailing ones, leaving one slash at the joint. An address
      // without a path contributes nothing after the base.
      const size_t path = host == std::string::npos ? 0 : url.find('/', host + 3);
      std::string_view prefix(base);
      while (prefix.ends_with('/')) prefix.remove_suffix(1);
      url = std::string(prefix) + url.substr(path == std::string::npos ? url.size() : path);
    }
    out.emplace(std::string(entry.id), std::move(url));
  }
  return out;
}

bool filter_update_is_stale(uint64_t last_filter_update, std::optional<uint64_t> now_ms) {
  if (!now_ms) return false;
  // The values are unsigned, so subtracting a later update from an earlier clock would wrap to a
  // huge number and look stale; it becomes 0 instead.
  const uint64_t elapsed = *now_ms > last_filter_update ? *now_ms - last_filter_update : 0;
  // Strictly more: at exactly 345,600,000 ms the lists still count as fresh.
  return elapsed > kStaleAfterMs;
}

std::vector<std::string> lists_to_fetch(const FilterUpdateJob& job, std::optional<uint64_t> now_ms) {
  if (!job.download) return {};
  // The kind switches are not asked here or below; they matter only when the engine is built.
  if (job.force) return job.seed.lists;
  const bool stale = filter_update_is_stale(job.last_filter_update, now_ms);
  std::vector<std::string> out;
  for (const auto& entry : filter_catalogue()) {
    const bool enabled = std::ranges::find(job.seed.lists, entry.id) != job.seed.lists.end();
    if (!enabled) continue;
    std::error_code ec;
    // When the check itself fails, exists returns false, and the list is fetched as if it were
    // missing.
    if (stale || !std::filesystem::exists(job.folder / fmt::format("{}.txt", entry.id), ec)) out.emplace_back(entry.id);
  }
  return out;
}

void run_filter_update(const FilterUpdateJob& job, FilterUpdateSink& sink) {
  if (job.stop.stop_requested()) return;
  (void)paths::make_private_dirs(job.folder);

  const std::vector<std::string> due = lists_to_fetch(job, wall_clock_ms());
  ListFetches fetches;
  if (!due.empty()) {
    sink.status(fmt::format("Đang tải {} danh sách lọc…", due.size()));
    net::HttpOptions options = list_client_options(job.timeout, job.extra_ca);
    // Passing the token to the client lets a stop reach a download under way, not just the gaps
    // between lists.
    options.stop = job.stop;
    net::HttpClient client(std::move(options));
    for (const auto& entry : filter_catalogue()) {
      if (job.stop.stop_requested()) return;
      if (std::ranges::find(due, entry.id) == due.end()) continue;
      const auto address = job.addresses.find(entry.id);
      // An id without an entry in the job's map falls back to the catalogue's address.
      const std::string url = address != job.addresses.end() ? address->second : std::string(entry.url);
      auto stored = download_filter_list(client, url, job.folder, entry.id);
      if (stored) {
        fetches.stored.emplace_back(entry.id);
      } else {
        log::warn(kLogTarget, fmt::format("tải {} thất bại: {}", entry.id, stored.message()));
        fetches.failed.emplace(std::string(entry.id), reason_for_user(client, stored.error()));
      }
    }
  }

  // Lists stored before a stop stay in the folder, where a later run can build from them.
  if (job.stop.stop_requested()) return;
  BuiltEngine built = load_or_build_engine(job.seed, job.folder);
  if (job.stop.stop_requested()) return;
  sink.content_rules(prepare_content_rules(job.seed, job.folder));
  if (job.stop.stop_requested()) return;
  // Both counts are taken before the final call moves the containers away. With 5 active lists and
  // 2 failures the text reads "5 danh sách hoạt động · 2 lỗi tải"; a failed list can be among the
  // active ones through its older file.
  const size_t active = built.active.size();
  const size_t failures = fetches.failed.size();
  std::string status = failures == 0 ? fmt::format("{} danh sách đang hoạt động", active)
                                     : fmt::format("{} danh sách hoạt động · {} lỗi tải", active, failures);
  sink.engine(std::move(built.active), std::move(status), std::move(built.engine), built.rules, std::move(fetches));
}

}  // namespace orvel::filters
