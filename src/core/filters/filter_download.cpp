/*
 * Fetches one list over https and puts it in place only after its text has passed two checks. The
 * body must be valid UTF-8 before the content test runs, because that test cuts the text by
 * characters. Accepted text goes to a side file first and is then renamed, so a failure at any
 * step returns before the list in use is replaced.
 */
#include "core/filters/filter_download.h"

#include "core/vault/file_io.h"

#include <fmt/format.h>

#include <system_error>

#include "core/filters/filter_update.h"
#include "core/text/utf8.h"

namespace orvel::filters {

namespace {

constexpr size_t kHeadChars = 4096;

// The first `chars` Unicode scalar values of a valid UTF-8 text.
std::string_view head_of(std::string_view text, size_t chars) {
  size_t at = 0;
  for (size_t n = 0; n < chars && at < text.size(); ++n) {
    auto cp = text::decode_utf8(text, at);
    // An undecodable byte counts as one character, so the loop moves on even for text that was not
    // checked.
    at += cp ? cp->length : 1;
  }
  return text.substr(0, std::min(at, text.size()));
}

bool contains_html_tag(std::string_view head) {
  constexpr std::string_view kTag = "<html";
  if (head.size() < kTag.size()) return false;
  for (size_t i = 0; i + kTag.size() <= head.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < kTag.size() && match; ++k) {
      char c = head[i + k];
      // Folding ASCII capitals lets "<HTML" match as well.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      match = c == kTag[k];
    }
    if (match) return true;
  }
  return false;
}

// Private like everything else in the data folder.
Status write_text(const std::filesystem::path& path, std::string_view text) {
  if (Status written = vault::write_in_place(path, text); !written)
    return fail(fmt::format("không ghi được {}: {}", path.string(), written.message()));
  return {};
}

}  // namespace

bool looks_like_filter_list(std::string_view text) {
  const std::string_view head = head_of(text, kHeadChars);
  // Comes first because a web page can hold "||" or "##" in its scripts and would pass the tests
  // below.
  if (contains_html_tag(head)) return false;
  if (head.find("||") != std::string_view::npos) return true;
  if (!head.empty() && (head.front() == '!' || head.front() == '[')) return true;
  return head.find("##") != std::string_view::npos;
}

net::HttpOptions list_client_options(std::chrono::milliseconds timeout, std::optional<std::filesystem::path> extra_ca) {
  net::HttpOptions o;
  o.user_agent = "Orvel/" ORVEL_VERSION;
  o.timeout = timeout;
  o.max_body = kMaxFilterListBytes;
  // An oversized body has to fail: a list cut at the limit could still pass the content test and
  // replace a complete one.
  o.truncate_body = false;
  o.follow_redirects = true;
  o.max_redirects = 5;
  o.https_only = true;
  o.extra_ca = std::move(extra_ca);
  return o;
}

Status download_filter_list(net::HttpClient& client, std::string_view url, const std::filesystem::path& folder,
                            std::string_view id) {
  auto response = client.get(url);
  if (!response) return response.error();
  const std::string& text = response->body;
  if (!text::is_valid_utf8(text)) return fail("nội dung không phải UTF-8 hợp lệ");
  if (!looks_like_filter_list(text)) return fail("nội dung tải về không phải danh sách lọc");

  const auto part = folder / fmt::format("{}.part", id);
  const auto final_path = folder / fmt::format("{}.txt", id);
  if (auto written = write_text(part, text); !written) return written;
  std::error_code ec;
  // Both names are in one folder, so the rename stays within a file system and replaces the old
  // list in one step.
  std::filesystem::rename(part, final_path, ec);
  if (ec) return fail(fmt::format("không đổi tên được {}: {}", part.string(), ec.message()));
  return {};
}

}  // namespace orvel::filters
