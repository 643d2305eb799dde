#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/downloads/download.h"

namespace orvel::downloads {

// The browser's downloads, newest first. Lookups scan by id: the list stays
// small. Every operation given an id that is not in the list does nothing.
using DownloadList = std::vector<Download>;

// Finished records the list keeps: a new record beyond them drops the
// oldest finished one. Records in flight are never dropped to make room.
inline constexpr std::size_t kMaxKeptDownloads = 400;

// The toolbar popup shows at most this many records.
inline constexpr std::size_t kMaxActiveDownloads = 12;

// What a producer knows of a download when it begins.
struct NewDownload {
  uint64_t id = 0;
  std::string url{};
  std::string path{};  // may be empty until the file is named
  int64_t total = 0;
  uint64_t started = 0;  // wall-clock ms
  uint64_t tab = 0;
  bool incognito = false;
};

Download* find_download(DownloadList& list, uint64_t id);
const Download* find_download(const DownloadList& list, uint64_t id);

// Puts a record "progress" at the front; when the list was full, the oldest
// finished record goes.
void add_download(DownloadList& list, NewDownload started);

// Takes the byte counts of a running download, and a speed sample at most
// every 900 ms. False when no record has the id.
bool update_download_progress(DownloadList& list, uint64_t id, int64_t received, int64_t total, uint64_t now);

// Moves a record to `state`: "failed" takes the reason's failure text. A
// non-empty `path` renames the record's file.
void set_download_state(DownloadList& list, uint64_t id, std::string_view state, uint32_t reason, std::string_view path,
                        uint64_t now);

// Keeps only the records in flight, in their order.
void clear_finished_downloads(DownloadList& list);

// Finished records leave the toolbar popup; they stay in the list.
void mark_downloads_seen(DownloadList& list);

// Removes every record with the id, whatever its state.
void remove_download(DownloadList& list, uint64_t id);

// The popup's records: the first twelve that are recent or in flight.
std::vector<const Download*> active_downloads(const DownloadList& list);

// How many records are in flight.
std::size_t count_in_flight(const DownloadList& list);

// Milliseconds from `since` to `now`; a clock that went back gives 0.
inline uint64_t elapsed_ms(uint64_t since, uint64_t now) {
  return now > since ? now - since : 0;
}

}  // namespace orvel::downloads
