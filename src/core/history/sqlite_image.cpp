/*
 * Moves a whole database between a connection and its file bytes. Loading hands SQLite a buffer of
 * its own; serialising borrows SQLite's buffer where it can and copies otherwise.
 */
#include "core/history/sqlite_image.h"

#include <sqlite3.h>

#include <cstring>

namespace orvel::history {
namespace {

// The explicit length keeps the final NUL, which belongs to the 16-byte signature.
constexpr std::string_view kHeader{"SQLite format 3\0", 16};
constexpr std::size_t kHeaderSize = 100;

}  // namespace

void use_rollback_journal(std::string& bytes) {
  if (bytes.size() < kHeaderSize || !std::string_view(bytes).starts_with(kHeader)) return;
  bytes[18] = 1;
  bytes[19] = 1;
}

Status load_image(Connection& conn, std::string_view bytes) {
  // SQLite will resize and free this buffer, so it must come from SQLite's allocator. That returns
  // null for zero bytes as well, so an empty image ends in this error.
  auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
  if (buffer == nullptr) return fail(sqlite3_errstr(SQLITE_NOMEM));
  std::memcpy(buffer, bytes.data(), bytes.size());
  const auto size = static_cast<sqlite3_int64>(bytes.size());
  // SQLite frees the buffer, also when it refuses it.
  const int rc = sqlite3_deserialize(conn.handle(), "main", buffer, size, size,
                                     SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
  if (rc != SQLITE_OK) return fail(sqlite_error(conn.handle(), rc));
  return {};
}

void SerializedImage::SqliteFree::operator()(unsigned char* bytes) const {
  sqlite3_free(bytes);
}

Result<SerializedImage> serialize_image(Connection& conn) {
  sqlite3_int64 size = 0;
  // With NOCOPY SQLite returns null unless it already holds the database in one contiguous buffer.
  // The null owner leaves that buffer to SQLite.
  if (const unsigned char* own = sqlite3_serialize(conn.handle(), "main", &size, SQLITE_SERIALIZE_NOCOPY))
    return SerializedImage(own, static_cast<std::size_t>(size), nullptr);
  unsigned char* copy = sqlite3_serialize(conn.handle(), "main", &size, 0);
  if (copy == nullptr) return fail(sqlite_error(conn.handle(), SQLITE_ERROR));
  return SerializedImage(copy, static_cast<std::size_t>(size), copy);
}

Result<std::string> save_image(Connection& conn) {
  Result<SerializedImage> image = serialize_image(conn);
  if (!image) return image.error();
  // Copied before `image` goes, so the result stays valid however the connection is used
  // afterwards.
  return std::string(image->bytes());
}

}  // namespace orvel::history
