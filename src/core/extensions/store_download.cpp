#include "core/extensions/store_download.h"

#include <fmt/format.h>

#include <chrono>
#include <limits>
#include <optional>

#include "core/extensions/extension_ids.h"
#include "core/net/http_client.h"
#include "core/text/decimal.h"

namespace orvel::extensions {
namespace {

constexpr std::string_view kFallbackVersion = "131.0.0.0";

// An optional "+", then at least one digit and nothing else, within 32 bits.
bool is_u32_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  const std::optional<std::uint64_t> value = text::parse_decimal_u64(text);
  return value && *value <= std::numeric_limits<std::uint32_t>::max();
}

Result<PackageBytes> fetch_package(const StoreDownloadJob& job) {
  if (!is_extension_id(job.id)) return fail("mã tiện ích không hợp lệ");

  net::HttpOptions options;
  // The service hands packages to desktop browsers it knows; the platform
  // token is this one's own.
  options.user_agent = "Mozilla/5.0 (X11; Linux x86_64) Orvel/" ORVEL_VERSION;
  options.timeout = std::chrono::seconds(120);
  options.max_body = kMaxStorePackageBytes;
  options.max_redirects = 10;
  options.https_only = true;  // redirects too
  options.extra_ca = job.extra_ca;
  options.stop = job.stop;
  net::HttpClient client(std::move(options));

  PackageBytes body;
  bool reading = false;  // the answer was a success and its body had begun
  const Result<net::HttpResponse> got = client.get(store_update_url(job.service, job.id, job.engine_version),
                                                   [&](const net::AnswerHead&, std::string_view bytes) {
                                                     reading = true;
                                                     body.insert(body.end(), bytes.begin(), bytes.end());
                                                     return true;
                                                   });
  if (!got) {
    if (reading) return fail("tải gói tiện ích bị gián đoạn: " + client.user_text(got.error()));
    if (got.message() == "HTTP 404") return fail("Chrome Web Store không có tiện ích này");
    return fail("không tải được từ Chrome Web Store: " + client.user_text(got.error()));
  }
  if (body.empty())
    return fail(
        "Chrome Web Store không cung cấp tiện ích này cho phiên bản trình duyệt hiện tại (hoặc tiện ích đã bị gỡ)");
  if (body.size() < 4 || body[0] != 'C' || body[1] != 'r' || body[2] != '2' || body[3] != '4')
    return fail("Chrome Web Store trả về dữ liệu không phải gói tiện ích");
  return body;
}

}  // namespace

std::string store_prodversion(std::string_view engine_version) {
  const std::string_view first = engine_version.substr(0, engine_version.find('.'));
  return std::string(is_u32_decimal(first) ? engine_version : kFallbackVersion);
}

std::string store_update_url(std::string_view service, std::string_view id, std::string_view engine_version) {
  // Both go in as they are: an id is letters, and a version that makes no
  // valid address fails the request.
  return fmt::format(
      "{}/service/update2/crx?response=redirect&acceptformat=crx2,crx3&prodversion={}&x=id%3D{}%26installsource%"
      "3Dondemand%26uc",
      service, store_prodversion(engine_version), id);
}

StoreResult store_download(const StoreDownloadJob& job) {
  Result<PackageBytes> package = fetch_package(job);
  if (!package) return package.message();
  return std::move(package).value();
}

}  // namespace orvel::extensions
