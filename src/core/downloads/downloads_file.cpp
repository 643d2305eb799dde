/*
 * Turns the download list into its stored JSON and back, and restores it when a run starts.
 * Writing uses the full record form, while reading takes a smaller set of fields, so values that
 * only made sense in the old run are dropped. Decoding cleans the records, and loading adds the
 * handling of damaged files and raises the id counter above the stored ids. Load before new ids
 * are taken, or a new record could share an id with a stored one.
 */
#include "core/downloads/downloads_file.h"

#include <algorithm>
#include <limits>

#include "core/downloads/download_id.h"
#include "core/downloads/download_names.h"
#include "core/json/json.h"
#include "core/json/lenient_list.h"
#include "core/paths/paths.h"
#include "core/paths/stored_file.h"
#include "core/text/utf8.h"

namespace orvel::downloads {
namespace {

constexpr std::string_view kLogTarget = "orvel_browser::core::downloads";
constexpr std::string_view kClosedWhileRunning = "Orvel đã đóng khi đang tải";

// What a new run takes from a stored record: the rest (speed, the missing
// and recent marks, the memory-only fields) starts afresh.
constexpr json::Field<Download> kStoredFields[] = {
    json::defaulted<&Download::id>("id"),
    json::defaulted<&Download::url>("url"),
    json::defaulted<&Download::path>("path"),
    json::defaulted<&Download::file>("file"),
    json::defaulted<&Download::received>("received"),
    json::defaulted<&Download::total>("total"),
    json::defaulted<&Download::state>("state"),
    json::defaulted<&Download::error>("error"),
    json::defaulted<&Download::started>("started"),
    json::defaulted<&Download::ended>("ended"),
};
constexpr json::Record<Download> kStored{"struct Download", kStoredFields};

struct StoredCodec {
  static Status read(json::Source& source, Download& out) { return json::read_record(source, kStored, out); }
  static void write(json::Sink& sink, const Download& d) { json::write_record(sink, kStored, d); }
};

// Stricter than asking whether a record is in flight: an unknown text such as "paused" is not
// finished here, so decode_downloads turns it into a failure.
bool finished_state(std::string_view state) {
  return state == kDone || state == kCancelled || state == kFailed;
}

}  // namespace

std::filesystem::path downloads_file_path() {
  return paths::data_dir() / kDownloadsFileName;
}

// Private downloads are skipped here, so they are in the list but not in this text.
std::string downloads_json(const DownloadList& list) {
  json::TextSink sink(json::Layout::Compact);
  sink.begin_array();
  for (const Download& d : list)
    if (!d.incognito) json::Codec<Download>::write(sink, d);
  sink.end_array();
  return sink.take();
}

Result<DownloadsRead> decode_downloads(std::string_view text) {
  Result<json::ListRead<Download>> read = json::read_list_leniently<Download, StoredCodec>(text, kDownloadsFileName);
  if (!read) return read.error();
  DownloadsRead out{std::move(read->items), std::move(read->warnings)};
  DownloadList& list = out.list;
  // Id 0 is never handed out, and these records go before the cut below so they take up none of
  // the 400 places. Duplicate ids are not looked for.
  std::erase_if(list, [](const Download& d) { return d.id == 0 || d.url.empty(); });
  // The list is newest first, so cutting the end drops the oldest records.
  if (list.size() > kMaxKeptDownloads) list.resize(kMaxKeptDownloads);
  for (Download& d : list) {
    if (!finished_state(d.state)) {
      d.state = kFailed;
      d.error = kClosedWhileRunning;
      // The real end is unknown, and 0 would mean still in flight, so the start time stands in.
      if (d.ended == 0) d.ended = d.started;
    }
    if (d.file.empty()) d.file = display_name_of_path(d.path, d.url);
  }
  return out;
}

DownloadList load_downloads(const std::filesystem::path& file) {
  DownloadList list;
  // Without stored text the list stays empty and the counter is raised to 1, which changes
  // nothing.
  if (const std::optional<std::string> text = paths::read_stored_text(file)) {
    // Repaired first, so stray bytes in one name need not cost the whole list.
    Result<DownloadsRead> read = decode_downloads(text::repair_utf8(*text));
    if (!read) {
      // The text could not be decoded as a list at all: the file is put aside and the run starts
      // with an empty list.
      paths::set_aside_unreadable(file, read.message());
    } else {
      // With warnings the list is still used, but a copy of the damaged file is kept.
      if (!read->warnings.empty()) paths::keep_damaged_copy(file, read->warnings, kLogTarget);
      list = std::move(read->list);
    }
  }
  // With stored ids 7 and 3 the counter is raised to 8, so the next new record cannot clash with
  // either.
  uint64_t largest = 0;
  for (const Download& d : list) largest = std::max(largest, d.id);
  // The largest possible id can have no successor; the counter stays there.
  raise_next_download_id(largest == std::numeric_limits<uint64_t>::max() ? largest : largest + 1);
  return list;
}

DownloadList load_downloads() {
  return load_downloads(downloads_file_path());
}

}  // namespace orvel::downloads
