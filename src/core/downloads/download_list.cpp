/*
 * Keeps the in-memory list of downloads and moves its records from start to finish. Records enter
 * at the front as "progress", take byte counts and speed samples while running, and get their end
 * time and error text when their state changes. The order, newest first, is what trimming and the
 * popup rely on. Adding or removing records can invalidate pointers handed out earlier, so look a
 * record up again after such a call.
 */
#include "core/downloads/download_list.h"

#include <algorithm>

#include "core/downloads/download_names.h"

namespace orvel::downloads {
namespace {

// Speed samples closer together than this would make the rate jump.
constexpr uint64_t kSampleEveryMs = 900;

// One body serves const and non-const lists; the return type follows the list's. With duplicate
// ids the first match is found, while remove_download erases them all.
template <class List>
auto find_in(List& list, uint64_t id) -> decltype(&list.front()) {
  auto it = std::find_if(list.begin(), list.end(), [id](const Download& d) { return d.id == id; });
  return it == list.end() ? nullptr : &*it;
}

}  // namespace

Download* find_download(DownloadList& list, uint64_t id) {
  return find_in(list, id);
}

const Download* find_download(const DownloadList& list, uint64_t id) {
  return find_in(list, id);
}

void add_download(DownloadList& list, NewDownload started) {
  Download d;
  d.id = started.id;
  // The name must be worked out before `url` and `path` are moved from below.
  d.file = display_name_of_path(started.path, started.url);
  d.url = std::move(started.url);
  d.path = std::move(started.path);
  d.total = started.total;
  d.state = kProgress;
  d.started = d.sample_at = d.last_progress_at = started.started;
  d.tab = started.tab;
  d.incognito = started.incognito;
  d.recent = true;
  const bool was_full = list.size() >= kMaxKeptDownloads;
  list.insert(list.begin(), std::move(d));
  if (!was_full) return;
  // Can drop more than one: records in flight may have pushed the list past 400 earlier, and those
  // since finished go now. If all are in flight, the list stays over the limit.
  while (list.size() > kMaxKeptDownloads) {
    auto oldest_finished =
        std::find_if(list.rbegin(), list.rend(), [](const Download& e) { return !download_in_flight(e.state); });
    if (oldest_finished == list.rend()) return;
    // A reverse iterator's base() is one element further on, so it is advanced first to erase the
    // record it points at.
    list.erase(std::next(oldest_finished).base());
  }
}

bool update_download_progress(DownloadList& list, uint64_t id, int64_t received, int64_t total, uint64_t now) {
  Download* d = find_download(list, id);
  if (d == nullptr) return false;
  // A total of 0 or less means not given and must not wipe out a size already known.
  if (total > 0) d->total = total;
  if (received > d->received) {
    d->last_progress_at = now;
    // A failed record may still gain bytes, but it stays failed and takes no speed sample.
    if (d->state == kFailed) {
      d->received = received;
      return true;
    }
  }
  d->received = std::max<int64_t>(received, 0);
  const uint64_t since_sample = elapsed_ms(d->sample_at, now);
  if (d->state == kProgress && since_sample >= kSampleEveryMs) {
    // A count that went back gives a rate of 0, not a negative one.
    const double grown = std::max(static_cast<double>(d->received) - static_cast<double>(d->sample_received), 0.0);
    const double rate = grown * 1000.0 / static_cast<double>(since_sample);
    // The first sample is taken whole, later ones are smoothed. For example, 1,800,000 bytes in
    // 900 ms is 2,000,000 per second; after a speed of 1,000,000 it gives 1,400,000.
    d->speed = d->speed > 0 ? 0.4 * rate + 0.6 * d->speed : rate;
    d->sample_received = d->received;
    d->sample_at = now;
  }
  return true;
}

void set_download_state(DownloadList& list, uint64_t id, std::string_view state, uint32_t reason, std::string_view path,
                        uint64_t now) {
  Download* d = find_download(list, id);
  if (d == nullptr) return;
  d->state = state;
  // Any other state clears the text, so a resumed download does not keep its old error.
  d->error = d->state == kFailed ? std::string(failure_text(reason)) : std::string();
  if (!path.empty()) {
    d->path = path;
    d->file = display_name_of_path(d->path, d->url);
  }
  if (d->state == kDone) {
    // Makes a done record read as complete: 500 of an unknown total becomes 500 of 500, and 490 of
    // 500 becomes 500 of 500.
    if (d->total <= 0) d->total = d->received;
    d->received = std::max(d->received, d->total);
    d->speed = 0;
    d->ended = now;
  } else if (d->state == kProgress) {
    // Restarts the sample here, so the time spent stopped does not drag down the next rate.
    d->sample_received = d->received;
    d->sample_at = d->last_progress_at = now;
    d->ended = 0;
  } else {
    d->speed = 0;
    d->ended = now;
  }
  d->settle_polls = 0;
}

void clear_finished_downloads(DownloadList& list) {
  std::erase_if(list, [](const Download& d) { return !download_in_flight(d.state); });
}

void mark_downloads_seen(DownloadList& list) {
  // Running records keep the mark and so remain in the popup after they finish, until the next
  // call.
  for (Download& d : list)
    if (!download_in_flight(d.state)) d.recent = false;
}

void remove_download(DownloadList& list, uint64_t id) {
  std::erase_if(list, [id](const Download& d) { return d.id == id; });
}

std::vector<const Download*> active_downloads(const DownloadList& list) {
  std::vector<const Download*> shown;
  for (const Download& d : list) {
    if (shown.size() == kMaxActiveDownloads) break;
    if (d.recent || download_in_flight(d.state)) shown.push_back(&d);
  }
  return shown;
}

std::size_t count_in_flight(const DownloadList& list) {
  return static_cast<std::size_t>(
      std::count_if(list.begin(), list.end(), [](const Download& d) { return download_in_flight(d.state); }));
}

}  // namespace orvel::downloads
