#include "core/mediasave/image_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "core/downloads/reserve_file.h"
#include "core/fd/unique_fd.h"
#include "core/mediafile/image_name.h"
#include "core/mediasave/data_url.h"
#include "core/mediasave/save_fetch.h"
#include "core/mediasave/save_files.h"
#include "core/text/utf8.h"

namespace orvel::mediasave {
namespace {

namespace fs = std::filesystem;

Result<std::string> image_bytes(const ImageSaveJob& job) {
  if (job.image_url.starts_with("data:")) return decode_data_url(job.image_url);
  SaveFetchConfig config;
  config.user_agent =
      fmt::format("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Orvel/{}", ORVEL_VERSION);
  config.headers = {"Accept: image/avif,image/webp,image/png,image/svg+xml,image/*;q=0.8,*/*;q=0.5"};
  config.connect_timeout = kImageTimeout;
  config.whole_limit = kImageTimeout;
  config.resolver = job.resolver;
  config.stop = job.stop;
  std::string bytes;
  bool too_large = false;
  auto fetched =
      fetch_for_save(job.image_url, job.page_url, config, [&](const net::AnswerHead&, std::string_view more) {
        if (bytes.size() + more.size() > kMaxImageBytes) {
          too_large = true;
          return false;
        }
        bytes.append(more);
        return true;
      });
  if (too_large) return fail(fmt::format("nội dung lớn hơn {} byte", kMaxImageBytes));
  if (!fetched) return fetched.error();
  return bytes;
}

Status write_into(const fs::path& path, std::string_view bytes) {
  UniqueFd out(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (!out) return fail(fmt::format("{}: {}", path.string(), std::strerror(errno)));
  if (auto written = write_all(out.get(), bytes); !written) return written;
  if (::close(out.release()) != 0) return fail(fmt::format("{}: {}", path.string(), std::strerror(errno)));
  return {};
}

// The files the bytes go to: beside a chosen path, renamed over it once
// written; else a free name in the folder, typed by the bytes.
Result<SaveFiles> files_for(const ImageSaveJob& job, std::string_view bytes) {
  if (job.chosen) return reserve_part_for(*job.chosen);
  if (job.folder.empty()) return fail("không có thư mục tải xuống");
  std::error_code ignored;
  fs::create_directories(job.folder, ignored);
  auto reserved = downloads::unique_file_path(job.folder, mediafile::image_file_name(job.image_url, bytes));
  if (!reserved) return reserved.error();
  const fs::path path = reserved->path();
  return SaveFiles{.target = path, .part = path, .made = std::move(*reserved)};
}

}  // namespace

ImageSaveResult save_image_file(const ImageSaveJob& job) {
  ImageSaveResult result;
  result.url = std::string(shown_image_address(job.image_url));
  const fs::path would_be = job.chosen.value_or(job.folder / mediafile::image_file_name(job.image_url, {}));
  result.path = text::repair_utf8(would_be.string());

  auto bytes = image_bytes(job);
  if (!bytes) {
    result.warning = fmt::format("không tải được ảnh: {}", bytes.message());
    return result;
  }
  auto files = files_for(job, *bytes);
  if (!files) {
    result.warning = fmt::format("không ghi được ảnh đã tải: {}", files.message());
    return result;
  }
  result.path = text::repair_utf8(files->target.string());
  Status written = write_into(files->part, *bytes);
  if (written && files->part != files->target) written = finish_save_files(*files);
  if (!written) {
    result.warning = fmt::format("không ghi được ảnh đã tải: {}", written.message());
    return result;
  }
  files->made.keep();
  result.size = bytes->size();
  result.ok = true;
  return result;
}

}  // namespace orvel::mediasave
