#pragma once

// The history image made without holding up the thread that owns the
// database: SQLite's online backup copies its pages into a second
// in-memory database a slice at a time on that thread (changes made
// through the owning connection in between reach the copy too), and a
// thread of its own serialises the finished copy, seals it and writes it.
// The copy and its thread belong to one store; dropping it abandons an
// unfinished copy and waits for a write in progress.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "core/history/sqlite_connection.h"
#include "core/result.h"

namespace orvel::history {

class ImageCopy {
 public:
  // A copy of `source`'s schema "main", not yet holding any page. `source`
  // must outlive the copy's steps.
  static Result<std::unique_ptr<ImageCopy>> begin(Connection& source);

  ImageCopy(const ImageCopy&) = delete;
  ImageCopy& operator=(const ImageCopy&) = delete;
  ~ImageCopy();

  // Copies pages for about `budget` on the calling thread, the source's
  // owner; true once the copy is whole.
  Result<bool> step(std::chrono::microseconds budget);

  // Whether pages are still to be copied.
  bool copying() const { return backup_ != nullptr; }

  // Once whole: serialises, seals and writes the copy to `path` on a thread
  // of its own. False when no thread could be made.
  bool start_write(std::filesystem::path path);
  // Whether the write has returned (or none was started).
  bool written() const { return done_.load(std::memory_order_acquire); }
  // The write's outcome; waits for it.
  Status outcome();

 private:
  struct Finisher {
    void operator()(sqlite3_backup* backup) const;
  };
  explicit ImageCopy(Connection copy) : copy_(std::move(copy)) {}

  // Closed by the writing thread once written: giving back the memory of a
  // large copy takes many milliseconds.
  std::optional<Connection> copy_;
  // Declared after the copy, so finished before it closes.
  std::unique_ptr<sqlite3_backup, Finisher> backup_;
  std::atomic<bool> done_{true};
  Status outcome_{};
  // Declared last, so joined before anything it uses goes.
  std::jthread writer_;
};

}  // namespace orvel::history
