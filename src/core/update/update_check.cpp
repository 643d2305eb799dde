/*
 * Fetches the release manifest, judges it and hands the result to a callback as a status.
 * update_check passes the fetched body to manifest_outcome, which goes through format, version,
 * file list, key and signature, and stops at the first failure with an Error status. The status
 * takes its version and notes from the manifest once the signature holds; before that, manifest
 * text can appear in an error message. Apart from the log, no state outlives a call.
 */
#include "core/update/update_check.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/log/log.h"
#include "core/net/http_client.h"
#include "core/update/ed25519.h"
#include "core/update/manifest.h"
#include "core/update/release_values.h"
#include "core/update/strict_base64.h"
#include "core/update/version.h"

namespace orvel::update {
namespace {

UpdateStatus failed(std::string message) {
  UpdateStatus status;
  status.phase = UpdatePhase::Error;
  status.message = std::move(message);
  return status;
}

template <class Bytes>
std::optional<Bytes> decode_exact(std::string_view text) {
  std::optional<std::string> raw = decode_canonical_base64(text);
  // The size must match exactly, 32 bytes for a key and 64 for a signature, because the copy below
  // writes every decoded byte into a fixed array.
  if (!raw || raw->size() != Bytes{}.size()) return std::nullopt;
  Bytes out{};
  std::copy(raw->begin(), raw->end(), out.begin());
  return out;
}

bool newer(std::string_view offered, std::string_view compare_with) {
  const std::optional<Version> a = parse_version(offered);
  const std::optional<Version> b = parse_version(compare_with);
  // When either text is not a version the answer is no, so a malformed `compare_with` leads to no
  // offer. Equal versions are not newer either.
  return a && b && *a > *b;
}

// The body, or the text of the failure as the user reads it.
Result<std::string> fetch(const UpdateCheckJob& job) {
  net::HttpOptions options;
  options.user_agent = std::string(kUpdaterAgent);
  options.timeout = std::chrono::seconds(30);
  options.https_only = true;  // redirects too: never from https to http
  options.extra_ca = job.extra_ca;
  options.stop = job.stop;
  net::HttpClient client(std::move(options));

  std::string body;
  bool reading = false, over = false;
  Result<net::HttpResponse> got = client.get(job.feed, [&](const net::AnswerHead&, std::string_view bytes) {
    reading = true;
    // The size is tested before the append, so `body` stays within the limit; a body of exactly
    // 262144 bytes still passes.
    if (body.size() + bytes.size() > kMaxManifestBytes) {
      over = true;
      return false;
    }
    body.append(bytes);
    return true;
  });
  // Tested before `got`, so that an oversized body is reported as such, whatever result the
  // stopped transfer gives.
  if (over) return fail(fmt::format("đọc thông tin bản mới: nội dung lớn hơn {} byte", kMaxManifestBytes));
  if (got) return body;
  // This depends on the client's exact wording; if that text changed, a 404 would fall through to
  // the general messages.
  if (got.message() == "HTTP 404")
    return fail("máy chủ cập nhật trả về 404 — chưa có bản phát hành, hoặc kho mã đang ở chế độ riêng tư");
  // `reading` is set by the first chunk, which separates a transfer that broke off from one that
  // brought no data.
  if (reading) return fail("đọc thông tin bản mới: " + client.user_text(got.error()));
  return fail("không tải được thông tin bản mới: " + client.user_text(got.error()));
}

}  // namespace

UpdateStatus manifest_outcome(std::string_view body, std::string_view public_key, std::string_view compare_with,
                              const std::function<int64_t()>& now_ms) {
  Result<Manifest> parsed = parse_manifest(body);
  if (!parsed) return failed("thông tin bản mới không đúng định dạng: " + parsed.message());
  const Manifest& manifest = *parsed;
  if (!parse_version(manifest.version)) return failed("số phiên bản không hợp lệ: " + manifest.version);
  if (std::optional<std::string> problem = file_list_problem(manifest.files)) return failed(std::move(*problem));

  const std::optional<PublicKey> key = decode_exact<PublicKey>(public_key);
  // The curve test has to come before verify_strict, which relies on it and does not repeat it.
  if (!key || !is_curve_point(*key)) return failed("khoá công khai cập nhật không hợp lệ");
  const std::optional<Signature> signature = decode_exact<Signature>(manifest.signature);
  if (!signature) return failed("bản cập nhật không có chữ ký hợp lệ");
  // The signed text is rebuilt from the parsed fields, so spacing and key order in the JSON do not
  // affect the signature.
  if (!verify_strict(*key, *signature, signed_text(manifest)))
    return failed("chữ ký bản cập nhật không khớp — đã bỏ qua");

  UpdateStatus status;
  // A clock set before 1970 gives a negative number, which the cast would turn into a huge one; it
  // becomes 0 instead.
  status.checked_at = static_cast<uint64_t>(std::max<int64_t>(0, now_ms()));
  status.version = manifest.version;
  status.notes = manifest.notes;
  status.message = std::string(kManualMessage);
  // Offered 1.10.0 against 1.9.0 gives Available, as the parts compare as numbers. Offered 1.9.0
  // against 1.9.0 gives Unsupported, with version, notes and message still filled in.
  if (newer(manifest.version, compare_with)) {
    status.phase = UpdatePhase::Available;
    status.manual = true;
  } else {
    status.phase = UpdatePhase::Unsupported;
  }
  return status;
}

void update_check(const UpdateCheckJob& job, const StatusSink& report) {
  UpdateStatus checking;
  checking.phase = UpdatePhase::Checking;
  // The sink runs on this thread, so a slow one delays the fetch.
  report(checking);

  Result<std::string> body = fetch(job);
  UpdateStatus outcome =
      body ? manifest_outcome(*body, job.public_key, job.compare_with, log::epoch_ms_now) : failed(body.message());
  if (outcome.phase == UpdatePhase::Error)
    log::warn(kUpdaterTarget, "cập nhật: " + outcome.message);
  else if (outcome.phase == UpdatePhase::Available)
    log::info(kUpdaterTarget, fmt::format("cập nhật: có Orvel {} (chưa tải)", outcome.version));
  // Comes after the log lines because the status is moved away here.
  report(std::move(outcome));
}

}  // namespace orvel::update
