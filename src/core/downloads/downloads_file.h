#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/downloads/download_list.h"
#include "core/result.h"

namespace orvel::downloads {

inline constexpr std::string_view kDownloadsFileName = "downloads.json";

// downloads.json in the data directory.
std::filesystem::path downloads_file_path();

// The text of the list file: every record not from a private tab, newest
// first, as compact JSON; "[]" when none is left.
std::string downloads_json(const DownloadList& list);

// A file's list as a new run takes it over, and one warning for each
// record that did not read and was left out.
struct DownloadsRead {
  DownloadList list;
  std::vector<std::string> warnings;
};

// The list a file's opened text holds, as a new run takes it over: the
// newest 400 records with an id and an address, each one finished (a record
// that was in flight failed when the browser closed) and named. The records
// are read one by one: one that is not a record of the list's form is left
// out with a warning "downloads.json: bỏ qua [{index}]: {message}" and the
// others stay. Fails only when the text is no JSON list.
Result<DownloadsRead> decode_downloads(std::string_view text);

// The list stored in `file`, and the id counter raised past its ids. A file
// that is missing, may not be read, or is sealed while the run has no key
// gives the empty list and stays where it is. One that cannot be opened or
// is no JSON list is logged, set aside under the ".bad" name and gives the
// empty list. When records were left out, their warnings are logged and the
// file as found is copied to "downloads.bad": the next save holds only the
// records that were read.
DownloadList load_downloads(const std::filesystem::path& file);

// The same for downloads.json in the data directory.
DownloadList load_downloads();

}  // namespace orvel::downloads
