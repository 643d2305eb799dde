/*
 * Decides where a web link from one of the active window's tabs is shown. A request that passes
 * the check of tab and address loads in place when the active window is itself a peek window,
 * replaces the page of that window's existing peek window, or is queued as an action that opens a
 * new one. The time of the last accepted request, app.last_peek, is shared by all windows and
 * holds back quick repeats; loads inside a peek window bypass it.
 */
#include "win/multiwin/peek_link.h"

#include <fmt/format.h>

#include <chrono>
#include <optional>

#include "core/log/log.h"
#include "core/tabs/store.h"
#include "core/url/url.h"
#include "win/app/popup_state.h"
#include "win/app/tab_lifecycle.h"
#include "win/multiwin/window_list.h"
#include "win/multiwin/window_queue.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::multiwin";
constexpr size_t kMaxLink = 8192;
constexpr std::chrono::milliseconds kPeekQuiet{600};

bool web_link(const std::string& text) {
  if (text.size() > kMaxLink) return false;
  const Result<url::Url> parsed = url::parse(text);
  return parsed && (parsed->scheme() == "https" || parsed->scheme() == "http");
}

// Loads the address in the tab's page, or in a new page when it has none.
void load_in_tab(App& app, uint64_t id, const std::string& url) {
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  if (!tab) return;
  tab->url = url;
  if (auto it = app.win.views.find(id); it != app.win.views.end())
    it->second.view->load(url);
  else
    activate_tab(app, id);
  app.win.state_dirty = true;
}

}  // namespace

void peek_link(App& app, uint64_t id, const std::string& url) {
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  if (!tab || !web_link(url)) return;
  if (app.win.kind.kind == WindowKind::Peek) {
    load_in_tab(app, id, url);
    return;
  }
  const Instant now = app.platform.now();
  // A refused request does not renew the time: of three at 0, 500 and 700 ms the second is dropped
  // and the third passes.
  if (app.last_peek && now - *app.last_peek < kPeekQuiet) return;
  app.last_peek = now;
  close_popup(app);

  // Copied before the switch below, since `tab` points into the store of the window active now.
  const std::string profile = tab->profile;
  const bool incognito = tab->incognito;
  const uint32_t parent = app.win.id;
  std::optional<uint32_t> peek;
  for (const WindowRecord& w : app.windows)
    if (w.kind.kind == WindowKind::Peek && w.kind.parent == parent) peek = w.id;
  if (peek && switch_to_window(app, *peek)) {
    // One peek window per parent: the next link replaces its page.
    navigate_tab(app, url);
    if (app.win.window) app.win.window->bring_to_front();
    return;
  }
  log::info(kTarget, fmt::format("xem nhanh liên kết từ tab {}", id));
  queue_window_action(app, {PendingWindowAction::PeekWindow{.url = url, .profile = profile, .incognito = incognito}});
}

}  // namespace orvel::win
