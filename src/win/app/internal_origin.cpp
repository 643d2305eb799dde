/*
 * Answers requests for the browser's own pages and embedded files, with one reply on each path. A
 * URL under /ui/ is looked up among the embedded assets and gets its bytes or a 404, without
 * trying the page names. Any other URL is resolved to a page name: the shell gets its embedded
 * HTML when there is one, other served names a placeholder built on the spot, and the rest a 404.
 */
#include "win/app/internal_origin.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "core/omnibox/internal_pages.h"
#include "win/ui_assets.h"

namespace orvel::win {
namespace {

// The browser's own views beside the pages a tab can show.
constexpr std::array<std::string_view, 3> kViewPages{"shell", "popup", "mini"};

bool is_served_page(std::string_view name) {
  const auto& pages = omnibox::kInternalPageNames;
  return std::find(pages.begin(), pages.end(), name) != pages.end() ||
         std::find(kViewPages.begin(), kViewPages.end(), name) != kViewPages.end();
}

// Works in one pass over the input, so the ampersands it writes are not escaped again: R&D becomes
// R&amp;D.
std::string html_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// A plain page in one colour that fills its view, titled with its name.
std::string placeholder_page(std::string_view name) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + html_text(name) +
         "</title><style>html,body{margin:0;width:100%;height:100%;background:#eef0f3}</style></head>"
         "<body></body></html>";
}

platform::SchemeResponse answer(uint16_t status, std::string content_type, std::string body) {
  return {status,
          {{"Content-Type", std::move(content_type)}},
          std::make_shared<const platform::Bytes>(body.begin(), body.end())};
}

// The embedded file of that name below ui/, when there is one.
std::optional<std::string_view> ui_file(std::string_view name) {
  // Two dots anywhere refuse the name, so even a..b.js finds nothing.
  if (name.find("..") != std::string_view::npos) return std::nullopt;
  for (const UiAsset& asset : ui_assets())
    if (asset.path == name) return asset.bytes;
  return std::nullopt;
}

// Suffixes match by exact case: app.js is a script, while app.JS falls through to the generic
// binary type.
std::string content_type_of(std::string_view name) {
  if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
  if (name.ends_with(".css")) return "text/css; charset=utf-8";
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  if (name.ends_with(".svg")) return "image/svg+xml";
  return "application/octet-stream";
}

}  // namespace

void serve_internal(const std::string& /*method*/, const std::string& url, const platform::Headers& /*headers*/,
                    bool /*from_internal_page*/, platform::SchemeReply reply) {
  constexpr std::string_view kUiPrefix = "/ui/";
  // The cut is clamped to the URL's length because substr throws when it starts past the end, and
  // the origin is only checked on the next line.
  const std::string_view path = std::string_view(url).substr(std::min(url.size(), omnibox::kInternalOrigin.size()));
  if (url.starts_with(omnibox::kInternalOrigin) && path.starts_with(kUiPrefix)) {
    const std::string_view rest = path.substr(kUiPrefix.size());
    // Without a query or fragment the search gives npos, and the minimum then keeps the whole
    // rest; app.js?v=2 becomes app.js.
    const std::string_view name = rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
    if (const auto bytes = ui_file(name)) {
      reply(answer(200, content_type_of(name), std::string(*bytes)));
      return;
    }
    reply(answer(404, "text/plain; charset=utf-8", "không tìm thấy"));
    return;
  }
  const std::optional<std::string_view> name = omnibox::internal_page_name(url);
  // An empty optional compares unequal here. When shell.html is not embedded, the shell goes on to
  // the placeholder below, since kViewPages lists it.
  if (name == "shell") {
    if (const auto bytes = ui_file("shell.html")) {
      reply(answer(200, "text/html; charset=utf-8", std::string(*bytes)));
      return;
    }
  }
  if (!name || !is_served_page(*name)) {
    reply(answer(404, "text/plain; charset=utf-8", "không tìm thấy"));
    return;
  }
  reply(answer(200, "text/html; charset=utf-8", placeholder_page(*name)));
}

}  // namespace orvel::win
