/*
 * Decides what becomes of a closing tab's view: moved into app.kept_pages while a download of that
 * tab is in flight, destroyed otherwise. Both the keeping and the later release ask
 * tab_downloading, so release_kept_pages has an effect only once the download states have been
 * updated.
 */
#include "win/downloads/kept_pages.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/downloads/download.h"
#include "core/log/log.h"
#include "win/content/view_ops.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::downloads";

}  // namespace

bool tab_downloading(const App& app, uint64_t tab) {
  return std::any_of(app.downloads.begin(), app.downloads.end(), [tab](const downloads::Download& d) {
    return d.tab == tab && downloads::download_in_flight(d.state);
  });
}

void keep_downloading_page(App& app, uint64_t tab, uint32_t window, TabView view) {
  hide_view(view);
  set_view_muted(view, true);
  const std::string url = view.view->url();
  // Leaves the page so that its content stops running; an empty or already blank view needs no
  // load.
  if (!url.empty() && url != "about:blank") (void)load_view_url(view, "about:blank");
  log::info(kTarget, fmt::format("tab {} đã đóng nhưng còn đang tải tệp: giữ trang ở nền tới khi tải xong", tab));
  // Erasing first keeps at most one kept page per tab.
  std::erase_if(app.kept_pages, [tab](const KeptPage& kept) { return kept.tab == tab; });
  app.kept_pages.push_back({.tab = tab, .window = window, .view = std::move(view)});
}

void keep_or_drop_page(App& app, uint64_t tab, TabView view) {
  // The view was taken by value, so without the move it is destroyed on return.
  if (tab_downloading(app, tab)) keep_downloading_page(app, tab, app.win.id, std::move(view));
}

void release_kept_pages(App& app) {
  std::erase_if(app.kept_pages, [&](const KeptPage& kept) { return !tab_downloading(app, kept.tab); });
}

}  // namespace orvel::win
