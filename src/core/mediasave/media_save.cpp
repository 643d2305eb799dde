#include "core/mediasave/media_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "core/fd/unique_fd.h"

namespace orvel::mediasave {
namespace {

using Clock = std::chrono::steady_clock;

// What the body's sink saw.
struct BodyProgress {
  std::int64_t received = 0;
  std::int64_t total = 0;
  bool started = false;
  bool write_failed = false;
  bool too_large = false;
  Clock::time_point last_report{};
};

}  // namespace

std::int64_t announced_size(std::optional<std::string_view> content_length) {
  if (!content_length || content_length->empty()) return 0;
  if (!std::all_of(content_length->begin(), content_length->end(), [](char c) { return c > 0x20 && c < 0x7F; }))
    return 0;
  std::int64_t value = 0;
  const char* end = content_length->data() + content_length->size();
  const auto [at, error] = std::from_chars(content_length->data(), end, value);
  return error == std::errc() && at == end ? value : 0;
}

void save_media_file(MediaSaveJob job) {
  BodyProgress body;
  // Whatever the save made goes before the last word, so that the list
  // never shows a finished save beside its leftovers.
  auto finish = [&](SaveStep step) {
    if (job.files) job.files->made = downloads::ReservedFile();
    job.report({step, body.received, body.total});
  };
  if (!job.files) return finish(SaveStep::Stopped);
  SaveFiles& files = *job.files;

  {
    UniqueFd out(::open(files.part.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!out) return finish(SaveStep::Stopped);

    SaveFetchConfig config;
    config.connect_timeout = kMediaConnectTimeout;
    config.stall_limit = job.stall_limit;
    config.resolver = job.resolver;
    config.stop = job.cancel;
    auto sink = [&](const net::AnswerHead& head, std::string_view bytes) {
      if (!body.started) {
        body.started = true;
        body.total = announced_size(head.header("content-length"));
        body.last_report = Clock::now();
      }
      if (job.cancel.stop_requested()) return false;
      if (static_cast<std::uint64_t>(body.received) + bytes.size() > kMaxMediaBytes) {
        body.too_large = true;
        return false;
      }
      if (!write_all(out.get(), bytes)) {
        body.write_failed = true;
        return false;
      }
      body.received += static_cast<std::int64_t>(bytes.size());
      if (const auto now = Clock::now(); now - body.last_report > kProgressEvery) {
        body.last_report = now;
        job.report({SaveStep::Progress, body.received, body.total});
      }
      return true;
    };
    auto fetched = fetch_for_save(job.media_url, job.page_url, config, sink);

    if (job.cancel.stop_requested()) {
      body.received = 0;
      return finish(SaveStep::Stopped);
    }
    if (!fetched) {
      if (body.write_failed) return finish(SaveStep::Stopped);
      const std::string why =
          body.too_large ? fmt::format("nội dung lớn hơn {} byte", kMaxMediaBytes) : fetched.message();
      job.warn(body.started ? fmt::format("tải tệp media bị ngắt: {}", why)
                            : fmt::format("không tải được tệp media: {}", why));
      return finish(SaveStep::Stopped);
    }
    if (!body.started) body.total = announced_size(fetched->header("content-length"));
    if (::close(out.release()) != 0) return finish(SaveStep::Stopped);
  }
  // An empty answer is no media file: nothing of it is kept.
  if (body.received == 0) return finish(SaveStep::Stopped);
  if (!finish_save_files(files)) return finish(SaveStep::Stopped);
  finish(SaveStep::Done);
}

}  // namespace orvel::mediasave
