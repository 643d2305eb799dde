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

namespace {

// What one launch asks for, in order.
struct LaunchItem {
  enum Kind { Import, Incognito, NewWindow, Address } kind;
  std::string url{};
};

std::vector<LaunchItem> launch_items(const std::vector<std::string>& args, bool at_startup, std::string_view engine) {
  std::vector<LaunchItem> items;
  bool input_only = false;
  for (const std::string& arg : args) {
    if (arg == "--") {
      input_only = true;
      continue;
    }
    if (!input_only && arg.starts_with("--")) {
      if (arg == "--import")
        items.push_back({LaunchItem::Import});
      else if (arg == "--incognito")
        items.push_back({LaunchItem::Incognito});
      else if (arg == "--new-window" && !at_startup)  // the first window of a start is the new window itself
        items.push_back({LaunchItem::NewWindow});
      continue;
    }
    if (text::is_blank(arg)) continue;
    if (auto url = omnibox::arg_to_url(arg, engine)) items.push_back({LaunchItem::Address, std::move(*url)});
  }
  return items;
}

// The tab shown when the launch showed none of its own: the active one, or
// the first, built now if it waited for its view.
void show_start_tab(App& app) {
  std::optional<uint64_t> shown = app.win.tabs.active;
  if (!shown && !app.win.tabs.tabs.empty()) shown = app.win.tabs.tabs.front().id;
  if (shown && !app.win.views.contains(*shown)) activate_tab(app, *shown);
}

}  // namespace

bool launch_opens_tab(const std::vector<std::string>& args, std::string_view engine) {
  for (const LaunchItem& item : launch_items(args, true, engine))
    if (item.kind != LaunchItem::NewWindow) return true;
  return false;
}

void open_launch_args(App& app, const std::vector<std::string>& args, bool at_startup) {
  const std::vector<LaunchItem> items = launch_items(args, at_startup, app.settings.search_engine);
  // Only the last tab the launch opens is shown; the addresses before it
  // load behind it. Shown for a moment each, every page would be drawn at
  // full size and its web process would keep what drawing it took.
  size_t last_tab = items.size();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].kind != LaunchItem::NewWindow) last_tab = i;
  for (size_t i = 0; i < items.size(); ++i) {
    const LaunchItem& item = items[i];
    switch (item.kind) {
      case LaunchItem::Import: open_internal_page(app, "settings#import"); break;
      case LaunchItem::Incognito:
        open_tab(app, omnibox::internal_page_url("newtab"), std::nullopt, true, std::nullopt, true);
        break;
      case LaunchItem::NewWindow:
        app.pending_actions.push_back({PendingWindowAction::NewWindow{.incognito = false}});
        app.win.deadline = app.platform.now();
        break;
      case LaunchItem::Address: open_tab(app, item.url, std::nullopt, false, std::nullopt, i == last_tab); break;
    }
  }
  if (items.empty() && !at_startup) open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true);
  // Start-up leaves the first tab's page unbuilt when the launch was to
  // cover it; should the launch have shown nothing after all, it is built.
  if (at_startup) show_start_tab(app);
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
