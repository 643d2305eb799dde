/*
 * Decides whether a download started by a page may go ahead, and carries the user's answer back to
 * the downloads that wait. The hook side asks the registry's gate and posts DownloadsHeld when a
 * question is needed; the main loop stores that question on the tab. The answer goes to the gate
 * first, then to the waiting views, and last to the tabs showing the same question.
 */
#include "win/downloads/held_downloads.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "core/helpers/helpers.h"
#include "core/log/log.h"
#include "core/tabs/store.h"
#include "win/app/page_post.h"
#include "win/content/content_registry.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::content";

platform::PageDownload as_platform(downloads::PageDownloadVerdict verdict) {
  switch (verdict) {
    case downloads::PageDownloadVerdict::Go: return platform::PageDownload::Go;
    case downloads::PageDownloadVerdict::Hold: return platform::PageDownload::Hold;
    case downloads::PageDownloadVerdict::Refuse: break;
  }
  // Refuse, and a value outside the enum, end here, so an unexpected verdict lets nothing through.
  return platform::PageDownload::Refuse;
}

}  // namespace

std::string download_site(const std::string& page) {
  return url_host(page).value_or("");
}

platform::PageDownload judge_page_download(const DownloadHookContext& context, const std::string& page, bool gesture) {
  std::shared_ptr<ContentRegistry> registry = context.registry.lock();
  if (!registry) return platform::PageDownload::Refuse;
  const std::string site = download_site(page);
  const downloads::PageDownloadDecision decision = registry->download_gate.decide(context.view_id, site, gesture);
  // The gate sets ask apart from the verdict, so a download can be held without posting the
  // question again.
  if (decision.ask) {
    log::info(kTarget, fmt::format("trang {} tự tải xuống nhiều tệp (tab {}): chờ người dùng cho phép",
                                   site.empty() ? "không có tên miền" : site, context.view_id));
    (void)send_app_event(context.proxy, AppEvent::DownloadsHeld{.tab = context.view_id, .site = site});
  }
  return as_platform(decision.verdict);
}

void ask_about_held_downloads(App& app, uint64_t id, const std::string& site) {
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  if (!tab) return;
  tab->downloads_held = site;
  app.win.state_dirty = true;
  if (app.win.tabs.active == id) post_to_shell(app, {{"type", "downloadsHeld"}, {"id", id}});
}

void answer_held_downloads(App& app, uint64_t id, bool allow) {
  tabs::Tab* asking = tabs::tab_by_id(app.win.tabs, id);
  // Without a pending question there is no site to answer for, so a repeated answer stops here.
  if (!asking || !asking->downloads_held) return;
  // Copied, because the loop below resets the field it comes from and still compares later tabs
  // with it.
  const std::string site = *asking->downloads_held;
  log::info(kTarget, fmt::format("tải xuống nhiều tệp từ {}: {}", site.empty() ? "không có tên miền" : site,
                                 allow ? "cho phép" : "chặn"));
  const std::vector<uint64_t> waiting = app.content->download_gate.answer(site, allow);
  // Only views the gate named are settled: if it returns 3 and 7, view 5 is left alone.
  for (const auto& entry : app.content->views)
    if (entry->view && std::find(waiting.begin(), waiting.end(), entry->view_id) != waiting.end())
      entry->view->settle_held_downloads(allow);
  // The body works on app.win, so it relies on for_each_window to put each window there in turn;
  // state_dirty is then set for the windows that had the question.
  for_each_window(app, [&] {
    for (tabs::Tab& tab : app.win.tabs.tabs) {
      if (tab.downloads_held != site) continue;
      tab.downloads_held.reset();
      app.win.state_dirty = true;
    }
  });
}

}  // namespace orvel::win
