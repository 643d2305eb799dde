#pragma once

// One profile's browsing history: an SQLite database held wholly in memory
// while the browser runs, saved as one sealed image, history.orvel, in the
// profile's folder. The image is written lazily: changes set `dirty`, and a
// flush (every 20 seconds at most, and at quit) writes the whole image.
// The periodic flush copies the database a slice at a time and leaves the
// sealing and writing to a thread of its own; the store itself is used by
// one thread at a time (the browser's main thread, or a worker it lends
// the store to).

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "core/history/image_copy.h"
#include "core/history/sqlite_connection.h"
#include "core/history/suggest_index.h"
#include "core/result.h"

namespace orvel::history {

inline constexpr std::string_view kHistoryTarget = "orvel_browser::core::history";

// The table and its indexes. The NOCASE index lets SQLite serve the
// address bar's prefix search (`url LIKE 'x%'`) from the index; images
// saved before it existed get it when they open.
inline constexpr std::string_view kHistorySchema =
    "CREATE TABLE IF NOT EXISTS urls ("
    " url TEXT PRIMARY KEY,"
    " title TEXT NOT NULL DEFAULT '',"
    " visit_count INTEGER NOT NULL DEFAULT 0,"
    " last_visit INTEGER NOT NULL DEFAULT 0"
    ");"
    "CREATE INDEX IF NOT EXISTS urls_last_visit ON urls(last_visit DESC);"
    "CREATE INDEX IF NOT EXISTS urls_url_nocase ON urls(url COLLATE NOCASE);";

struct HistoryStore {
  std::filesystem::path path;  // the image
  Connection conn;             // the private in-memory database
  bool dirty = false;          // the database holds changes the image lacks
  // The address bar's copy of the table, made on its first use; SQLite's
  // update hook of `conn` points into it.
  std::unique_ptr<SuggestIndex> suggest_index{};
  // The periodic flush under way: its copy of the database, then its
  // write. Declared after `conn`, which its copying reads.
  std::unique_ptr<ImageCopy> flushing{};
  // How the last write of the image went, until the browser takes it to
  // tell the user of a history that cannot be saved.
  std::optional<Status> written{};
};

// The file names in a profile's folder.
std::filesystem::path history_image_path(const std::filesystem::path& profile_folder);
std::filesystem::path legacy_history_path(const std::filesystem::path& profile_folder);

// Opens the history kept in `profile_folder` (created when missing): the
// image when it opens; else, once, the plain history.sqlite of earlier
// versions, which is written as the image at once and deleted when that
// worked; else an empty history. An image that exists but cannot be opened
// is set aside as history.bad first, so the next flush does not destroy
// it: bytes that are no database whatever the run's key, a sealed image
// the key does not open while the run has a key (without one it stays for
// a run that has it). A plain database that does not load stays as it is,
// and the run starts an empty history. The address bar's copy of a loaded
// history is read on a thread of its own. The error is SQLite's text, for
// a database SQLite cannot make at all. Any thread; the store is then used
// by one thread at a time.
Result<HistoryStore> open_history(const std::filesystem::path& profile_folder);

// Writes the image when the store is dirty, at once and on the calling
// thread: a periodic flush still copying is abandoned, one writing is
// waited for first. True when the store is clean afterwards; a failure is
// logged and leaves it dirty for the next try.
bool flush_history(HistoryStore& store);

// The periodic flush, in slices of about `budget` of the calling thread.
// With `begin`, a dirty store with no flush under way starts copying its
// database; each call copies more, and once the copy is whole the store is
// clean (changes made meanwhile are in the copy) and a worker writes the
// image. A finished write's failure is logged and makes the store dirty
// again, for the next round. True while a flush is under way.
bool step_history_flush(HistoryStore& store, bool begin, std::chrono::microseconds budget);

}  // namespace orvel::history
