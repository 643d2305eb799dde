#include "core/history/image_copy.h"

#include "core/history/sqlite_image.h"
#include "core/vault/sealed.h"

namespace orvel::history {
namespace {

// Pages per backup step: small enough that a step stays well inside a
// time budget of a few milliseconds.
constexpr int kPagesPerStep = 64;

// The bytes of the database's schema "main": its pages times their size;
// nothing when they cannot be read.
sqlite3_int64 database_size(Connection& conn) {
  sqlite3_int64 size = 1;
  for (const char* pragma : {"PRAGMA main.page_count", "PRAGMA main.page_size"}) {
    Result<Statement> read = Statement::prepare(conn.handle(), pragma);
    if (!read || !read->step().value_or(false)) return 0;
    size *= read->integer(0).value_or(0);
  }
  return size;
}

}  // namespace

void ImageCopy::Finisher::operator()(sqlite3_backup* backup) const {
  sqlite3_backup_finish(backup);
}

Result<std::unique_ptr<ImageCopy>> ImageCopy::begin(Connection& source) {
  Result<Connection> copy = Connection::open(":memory:");
  if (!copy) return copy.error();
  // A database of SQLite's in-memory file kind, serialised without a copy
  // on the writing thread; its buffer is made the source's size at once,
  // so that no slice waits for SQLite to move a grown one.
  sqlite3_int64 capacity = database_size(source);
  capacity += capacity / 16;
  auto* buffer =
      capacity > 0 ? static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(capacity))) : nullptr;
  if (buffer == nullptr) capacity = 0;
  // SQLite frees the buffer, also when it refuses it.
  const int rc = sqlite3_deserialize(copy->handle(), "main", buffer, 0, capacity,
                                     SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
  if (rc != SQLITE_OK) return fail(sqlite_error(copy->handle(), rc));
  std::unique_ptr<ImageCopy> made(new ImageCopy(std::move(*copy)));
  sqlite3* copy_handle = made->copy_->handle();
  made->backup_.reset(sqlite3_backup_init(copy_handle, "main", source.handle(), "main"));
  if (!made->backup_) return fail(sqlite_error(copy_handle, sqlite3_errcode(copy_handle)));
  return made;
}

ImageCopy::~ImageCopy() = default;

Result<bool> ImageCopy::step(std::chrono::microseconds budget) {
  if (!backup_) return true;
  const auto until = std::chrono::steady_clock::now() + budget;
  for (;;) {
    const int rc = sqlite3_backup_step(backup_.get(), kPagesPerStep);
    if (rc == SQLITE_DONE) {
      backup_.reset();
      return true;
    }
    // A busy source is tried again at the next step.
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return false;
    if (rc != SQLITE_OK) return fail(sqlite3_errstr(rc));
    if (std::chrono::steady_clock::now() >= until) return false;
  }
}

bool ImageCopy::start_write(std::filesystem::path path) {
  if (backup_ || writer_.joinable()) return false;
  done_.store(false, std::memory_order_release);
  try {
    writer_ = std::jthread([this, path = std::move(path)] {
      {
        Result<SerializedImage> image = serialize_image(*copy_);
        outcome_ = image ? vault::write_sealed_file(path, image->bytes()) : Status(image.error());
      }
      copy_.reset();
      done_.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    done_.store(true, std::memory_order_release);
    return false;
  }
  return true;
}

Status ImageCopy::outcome() {
  if (writer_.joinable()) writer_.join();
  return outcome_;
}

}  // namespace orvel::history
