#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/downloads/download_list.h"
#include "core/result.h"

namespace orvel::downloads {

inline constexpr std::string_view kDownloadsFileName = "downloads.json";

// downloads.json in the data directory.
std::filesystem::path downloads_file_path();

// The text of the list file: every record not from a private tab, newest
// first, as compact JSON; "[]" when none is left.
std::string downloads_json(const DownloadList& list);

// The list a file's opened text holds, as a new run takes it over: the
// newest 400 records with an id and an address, each one finished (a record
// that was in flight failed when the browser closed) and named. Fails when
// the text is not a list of records.
Result<DownloadList> decode_downloads(std::string_view text);

// The list stored in `file`, and the id counter raised past its ids. A file
// that is missing, unreadable or damaged gives the empty list without a
// word and stays where it is: the next save replaces it.
DownloadList load_downloads(const std::filesystem::path& file);

// The same for downloads.json in the data directory.
DownloadList load_downloads();

}  // namespace orvel::downloads
