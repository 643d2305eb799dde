/*
 * Builds the HTML that stands in for a failed load by filling two markers in an embedded template:
 * one takes the joined style sheets, the other a JSON object with the address and the words for
 * the failure. The words come from a switch over the error kind, and the JSON passes through an
 * escaping step before it enters the page. The result is either the whole page or an empty string,
 * never a half-filled template.
 */
#include "win/content/load_error_page.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "win/ui_assets.h"

namespace orvel::win {
namespace {

// An unknown path gives an empty view instead of an error. A missing template therefore holds no
// markers, and the fills in load_error_page end in an empty result.
std::string_view asset(const std::vector<UiAsset>& assets, std::string_view path) {
  const auto it = std::ranges::find(assets, path, &UiAsset::path);
  return it == assets.end() ? std::string_view() : it->bytes;
}

// Fills the first `marker` in `text`; false when there is none.
bool fill(std::string& text, std::string_view marker, std::string_view with) {
  const size_t at = text.find(marker);
  if (at == std::string::npos) return false;
  text.replace(at, marker.size(), with);
  return true;
}

}  // namespace

// The views point at string literals, so they stay valid after the call. A kind without words of
// its own leaves the switch and gets the general ones.
LoadErrorWords load_error_words(net::NetError error) {
  using net::NetError;
  switch (error) {
    case NetError::NoSuchSite:
      return {"Không tìm thấy trang web",
              "Không có máy chủ nào mang tên này. Hãy kiểm tra lại chính tả của địa chỉ, hoặc trang đã không còn."};
    case NetError::NoConnection:
      return {"Không có kết nối mạng",
              "Máy tính chưa kết nối được Internet. Hãy kiểm tra Wi-Fi hoặc cáp mạng rồi thử lại."};
    case NetError::Refused:
      return {"Trang từ chối kết nối", "Máy chủ của trang không nhận kết nối. Trang có thể đang tạm ngừng hoạt động."};
    case NetError::TimedOut:
      return {"Trang phản hồi quá lâu",
              "Máy chủ của trang không trả lời kịp. Trang có thể đang quá tải; hãy thử lại sau ít phút."};
    case NetError::Certificate:
      return {"Kết nối không an toàn", "Chứng chỉ bảo mật không hợp lệ. Kẻ gian có thể đang chặn kết nối."};
    case NetError::ConnectionLost: return {"Kết nối bị ngắt", "Kết nối tới máy chủ bị ngắt giữa chừng. Hãy thử lại."};
    case NetError::Unsupported: return {"Không mở được địa chỉ này", "Orvel không mở được loại địa chỉ này."};
    case NetError::Other: break;
  }
  return {"Không tải được trang", "Đã có lỗi khi tải trang này. Hãy thử lại."};
}

std::string load_error_page(std::string_view url, net::NetError error) {
  std::string page(asset(page_script_assets(), "load_error.html"));
  // Style text enters the page unescaped, which is why a "</" anywhere in it makes the function
  // return nothing.
  const std::string styles =
      std::string(asset(ui_assets(), "common.css")) + "\n" + std::string(asset(ui_assets(), "pages/pages.css"));
  const LoadErrorWords words = load_error_words(error);
  // The address may hold bytes that are not valid UTF-8; the replace handler used in the dump
  // below substitutes them, where the default handler would throw.
  nlohmann::json data = {{"url", std::string(url)},
                         {"title", std::string(words.title)},
                         {"sentence", std::string(words.sentence)},
                         {"detail", std::string(net::net_error_text(error))}};
  // Read by the page as text; "<" never appears raw, so nothing in the
  // address can close the script element that carries it.
  std::string json = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string safe;
  for (const char c : json) {
    if (c == '<')
      safe += "\\u003c";
    else
      safe += c;
  }
  // The styles go in first: the data cannot hold the styles' marker then.
  if (styles.find("</") != std::string::npos || !fill(page, "/*@styles*/", styles) || !fill(page, "/*@data*/", safe))
    return {};
  return page;
}

}  // namespace orvel::win
