/*
 * Gets a site's icon from a data: address or over the network and keeps it only when its size and
 * its picture pass the checks. A single favicon goes back to the caller, while the well-known
 * icons of a list of hosts are written to a folder. Both network paths build their agent and
 * requests with the same helpers, so they share the stop token, the body limit and the test of the
 * answer. A failed fetch shows only as a missing result or file.
 */
#include "core/images/icon_fetch.h"

#include <chrono>
#include <system_error>

#include "core/images/image_type.h"
#include "core/images/site_icon_path.h"
#include "core/net/public_agent.h"
#include "core/paths/paths.h"
#include "core/text/base64.h"
#include "core/vault/sealed.h"

namespace orvel::images {
namespace {

constexpr auto kFaviconTimeout = std::chrono::seconds(6);
constexpr auto kSiteIconTimeout = std::chrono::seconds(5);
// Smaller answers are placeholders and error pages, not icons.
constexpr size_t kMinSiteIconBytes = 65;

net::PublicAgent agent_for(const IconFetchConfig& config, std::chrono::milliseconds timeout) {
  net::PublicAgentConfig agent;
  agent.user_agent = config.user_agent;
  agent.timeout = timeout;
  agent.resolver = config.resolver;
  // Set after the resolver is copied, since the copy would overwrite it; the resolver and the
  // agent then both hold the caller's token.
  agent.resolver.stop = config.stop;
  agent.stop = config.stop;
  return net::make_public_agent(std::move(agent));
}

// One more byte than an icon may have, so that a larger body shows.
net::PublicRequest icon_request() {
  net::PublicRequest request;
  request.body_limit = [](long, const std::vector<net::Header>&) -> std::uint64_t { return kMaxIconBytes + 1; };
  return request;
}

bool whole_answer(const net::PublicResponse& response) {
  // A body of 524,289 bytes still fits the request's limit, so the size is tested here besides the
  // truncated flag.
  return response.status >= 200 && response.status <= 299 && !response.truncated &&
         response.body.size() <= kMaxIconBytes;
}

bool usable(std::string_view bytes, const IconFetchConfig& config) {
  return is_image_data(bytes) && is_usable_icon(bytes, config.toolkit);
}

}  // namespace

std::optional<std::string> data_url_bytes(std::string_view address) {
  if (!address.starts_with("data:")) return std::nullopt;
  const size_t comma = address.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view meta = address.substr(0, comma);
  const std::string_view rest = address.substr(comma + 1);
  std::optional<std::string> bytes;
  if (meta.size() >= 7 && meta.ends_with(";base64"))
    bytes = text::decode_base64(rest);
  else
    bytes = std::string(rest);
  if (!bytes || bytes->size() > kMaxIconBytes) return std::nullopt;
  return bytes;
}

std::optional<std::string> fetch_favicon(std::string_view address, const IconFetchConfig& config) {
  // Tested before any decoding. The largest icon, 524,288 bytes, takes 699,052 Base64 characters,
  // which leaves 948 for the part up to the comma.
  if (address.size() > kMaxIconAddress) return std::nullopt;
  std::optional<std::string> bytes;
  if (address.starts_with("data:")) {
    bytes = data_url_bytes(address);
  } else if (address.starts_with("https://") || address.starts_with("http://")) {
    net::PublicAgent agent = agent_for(config, kFaviconTimeout);
    Result<net::PublicResponse> response = agent.get(address, icon_request());
    if (response.ok() && whole_answer(*response)) bytes = std::move(response->body);
  }
  if (!bytes || !usable(*bytes, config)) return std::nullopt;
  return bytes;
}

bool icon_content_type_allowed(std::optional<std::string_view> content_type) {
  if (!content_type) return true;
  if (content_type->empty()) return false;
  for (char c : *content_type) {
    const auto byte = static_cast<unsigned char>(c);
    // One byte outside tab and 0x20 to 0x7E takes the whole header, whatever it begins with; the
    // picture check still decides.
    if (!(byte == '\t' || (byte >= 0x20 && byte <= 0x7E))) return true;
  }
  return content_type->starts_with("image/");
}

void fetch_site_icons_into(const std::filesystem::path& folder, const std::vector<std::string>& hosts,
                           const IconFetchConfig& config) {
  std::error_code ignored;
  (void)paths::make_private_dirs(folder);
  net::PublicAgent agent = agent_for(config, kSiteIconTimeout);
  for (const std::string& host : hosts) {
    if (config.stop.stop_requested()) return;
    const std::optional<std::filesystem::path> path = site_icon_path(folder, host);
    // An existing file is left as it is, never refreshed. When exists itself fails it answers
    // false, so the host is fetched.
    if (!path || std::filesystem::exists(*path, ignored)) continue;
    for (const char* file : {"apple-touch-icon.png", "favicon.ico"}) {
      Result<net::PublicResponse> response = agent.get("https://" + host + "/" + file, icon_request());
      // Each refusal in this loop moves on to the host's second file; the break below skips that
      // file once the first one passed.
      if (!response.ok() || !whole_answer(*response)) continue;
      if (!icon_content_type_allowed(response->header("content-type"))) continue;
      const std::string& body = response->body;
      if (body.size() < kMinSiteIconBytes || !usable(body, config)) continue;
      (void)vault::write_sealed_file(*path, body);
      break;
    }
  }
}

}  // namespace orvel::images
