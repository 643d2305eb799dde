#pragma once

// A database moved whole between SQLite and memory: the bytes of its file,
// the history's image on disk.

#include <memory>
#include <string>
#include <string_view>

#include "core/history/sqlite_connection.h"
#include "core/result.h"

namespace orvel::history {

// Marks database-file bytes as written with a rollback journal (file format
// write and read versions 1 at offsets 18 and 19). A database saved in
// write-ahead-log mode carries 2 there, which an in-memory database cannot
// open. Bytes shorter than a header, or without SQLite's, stay as they are.
void use_rollback_journal(std::string& bytes);

// Replaces the connection's schema "main" with a resizable copy of `bytes`
// that SQLite owns and frees.
Status load_image(Connection& conn, std::string_view bytes);

// The bytes of a database as SQLite gives them: its own buffer, valid
// while the connection is not used, or a copy it made, freed with this.
class SerializedImage {
 public:
  std::string_view bytes() const { return {reinterpret_cast<const char*>(data_), size_}; }

 private:
  friend Result<SerializedImage> serialize_image(Connection& conn);
  struct SqliteFree {
    void operator()(unsigned char* bytes) const;
  };
  SerializedImage(const unsigned char* data, std::size_t size, unsigned char* owned)
      : data_(data), size_(size), owned_(owned) {}

  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::unique_ptr<unsigned char, SqliteFree> owned_;
};

// Schema "main" as bytes: without a copy when SQLite can give its own
// buffer (a database loaded from bytes), else with one.
Result<SerializedImage> serialize_image(Connection& conn);

// The same, copied out.
Result<std::string> save_image(Connection& conn);

}  // namespace orvel::history
