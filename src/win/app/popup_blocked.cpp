#include "win/app/popup_blocked.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "core/log/log.h"
#include "core/tabs/store.h"
#include "win/app/page_post.h"

namespace orvel::win {
namespace {

// The addresses a tab remembers for the user to open after all.
constexpr std::size_t kKeptPopups = 8;
constexpr uint64_t kDayMs = 86'400'000;

void add_one(uint32_t& counter) {
  if (counter < std::numeric_limits<uint32_t>::max()) ++counter;
}

// Newest first, each address once.
void remember_popup(std::vector<std::string>& popups, std::string_view url) {
  std::erase(popups, url);
  popups.insert(popups.begin(), std::string(url));
  if (popups.size() > kKeptPopups) popups.resize(kKeptPopups);
}

void count_blocked(filters::PrivacyStats& stats) {
  const int64_t now_ms = log::epoch_ms_now();
  const uint64_t day = now_ms > 0 ? static_cast<uint64_t>(now_ms) / kDayMs : 0;
  stats.total_blocked += 1;
  if (day == stats.day) {
    stats.today_blocked += 1;
    return;
  }
  stats.day = day;
  stats.today_blocked = 1;
  stats.today_cookies_blocked = 0;
}

}  // namespace

void notify_popup_blocked(App& app, uint64_t id, std::string_view url, std::string_view reason) {
  log::info("orvel_browser::win::app", fmt::format("chặn cửa sổ bật lên ({})", reason));
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  if (!tab) return;
  const bool first = tab->popups.empty();
  remember_popup(tab->popups, url);
  add_one(tab->blocked);
  // The tab's count follows its view's between ticks; the view counts the
  // refused window too, or the tick would take the tab's higher number for
  // a new page and add the view's whole count to the statistics again.
  if (auto view = app.win.views.find(id); view != app.win.views.end() && view->second.state)
    add_one(view->second.state->blocked);
  count_blocked(app.stats);
  app.win.state_dirty = true;
  if (first && app.win.tabs.active == id && !app.win.popup)
    post_to_shell(app, {{"type", "popupsBlocked"}, {"reason", reason}});
}

}  // namespace orvel::win
