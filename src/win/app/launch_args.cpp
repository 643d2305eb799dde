// Launch arguments, and those a second launch hands over, as tabs, window
// actions or small windows.

#include "core/omnibox/internal_pages.h"
#include "core/omnibox/resolve_input.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"
#include "win/app/tab_lifecycle.h"

namespace orvel::win {
namespace {

// Small windows take at most this many links of one hand-over.
constexpr size_t kSmallWindowLinks = 4;

bool is_web_address(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = text::ascii_lower(url.substr(0, colon));
  return scheme == "http" || scheme == "https";
}

bool is_option(std::string_view arg) {
  return arg.size() > 1 && arg.starts_with("--");
}

}  // namespace

void open_launch_args(App& app, const std::vector<std::string>& args, bool at_startup) {
  bool input_only = false;
  bool acted = false;
  for (const std::string& arg : args) {
    if (arg == "--") {
      input_only = true;
      continue;
    }
    if (!input_only && arg.starts_with("--")) {
      if (arg == "--import") {
        open_internal_page(app, "settings#import");
        acted = true;
      } else if (arg == "--incognito") {
        open_tab(app, omnibox::internal_page_url("newtab"), std::nullopt, true, std::nullopt, true);
        acted = true;
      } else if (arg == "--new-window" && !at_startup) {
        // The first window of a start is the new window itself.
        app.pending_actions.push_back({PendingWindowAction::NewWindow{.incognito = false}});
        app.win.deadline = app.platform.now();
        acted = true;
      }
      continue;
    }
    if (text::is_blank(arg)) continue;
    if (auto url = omnibox::arg_to_url(arg, app.settings.search_engine)) {
      open_tab(app, std::move(*url), std::nullopt, false, std::nullopt, true);
      acted = true;
    }
  }
  if (!acted && !at_startup) open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true);
}

std::optional<std::vector<std::string>> small_window_urls(const App& app, const std::vector<std::string>& args) {
  if (!app.settings.small_window_links) return std::nullopt;
  for (const std::string& arg : args)
    if (is_option(arg)) return std::nullopt;
  std::vector<std::string> urls;
  for (const std::string& arg : args) {
    if (text::is_blank(arg)) continue;
    std::optional<std::string> url = omnibox::resolve_input(arg, app.settings.search_engine);
    if (!url || !is_web_address(*url)) return std::nullopt;
    urls.push_back(std::move(*url));
  }
  // Without a link the hand-over is an ordinary launch, which opens a tab.
  if (urls.empty()) return std::nullopt;
  if (urls.size() > kSmallWindowLinks) urls.resize(kSmallWindowLinks);
  return urls;
}

}  // namespace orvel::win
