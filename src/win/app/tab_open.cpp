// Opening a tab: its profile, its window, its record and its view.

#include <fmt/format.h>

#include "core/log/log.h"
#include "core/omnibox/internal_pages.h"
#include "core/profiles/profiles.h"
#include "core/spaces/space_rules.h"
#include "core/tabs/operations.h"
#include "win/app/keyboard_focus.h"
#include "win/app/tab_lifecycle.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

bool known_profile(const App& app, std::string_view id) {
  return profiles::find_profile(app.profiles, id) != nullptr;
}

// Always a profile that exists, so that no tab brings back the store of a
// profile that was deleted: the given one, else the opener's (or the
// active tab's), else the first profile.
std::string settle_profile(const App& app, std::optional<std::string> given, std::optional<uint64_t> opener) {
  if (given && known_profile(app, *given)) return std::move(*given);
  const tabs::Tab* near = opener ? tabs::tab_by_id(app.win.tabs, *opener) : nullptr;
  if (!near && app.win.tabs.active) near = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active);
  if (near && known_profile(app, near->profile)) return near->profile;
  if (!app.profiles.profiles.empty()) return app.profiles.profiles.front().id;
  return "default";
}

// A small or peek window keeps its one page: further tabs go to the most
// recently focused normal window, which becomes the active one.
bool move_to_normal_window(App& app, bool activate) {
  if (app.win.kind.kind == WindowKind::Normal || app.win.tabs.tabs.empty()) return false;
  const uint32_t target = newest_normal_window(app);
  if (target == app.win.id || !switch_to_window(app, target)) return false;
  if (activate && app.win.window) {
    app.win.window->set(platform::Window::Minimized, false);
    app.win.window->show(true);
    app.win.window->bring_to_front();
  }
  return true;
}

std::string_view page_kind(std::string_view url) {
  if (omnibox::internal_page_name(url) == "newtab") return "tab mới";
  if (omnibox::is_internal_page_url(url)) return "trang nội bộ";
  return "trang web";
}

std::string optional_id(std::optional<uint64_t> id) {
  return id ? fmt::format("Some({})", *id) : "None";
}

// Takes a tab whose view could not be built out again.
void drop_new_tab(App& app, uint64_t id, std::optional<uint64_t> previous) {
  log::error(kTarget, fmt::format("không mở được tab mới — bỏ tab {}", id));
  const int64_t now_ms = log::epoch_ms_now();
  tabs::remove_tab(app.win.tabs, id, now_ms);
  if (previous) tabs::mark_tab_active(app.win.tabs, *previous, now_ms);
  app.win.state_dirty = true;
}

// A reopened tab takes the place of the closed one: its space wherever the
// profile still has it, its position, pin and group in its own window.
void put_back(App& app, uint64_t id, const std::string& profile, const TabReturn& back) {
  const uint32_t space = space_exists(app.settings.spaces, profile, back.space) ? back.space : 0;
  tabs::set_tab_space(app.win.tabs, id, space);
  if (back.window == app.win.id) tabs::put_tab_back(app.win.tabs, id, back.index, back.pinned, back.group);
}

}  // namespace

uint64_t open_tab(App& app, std::optional<std::string> url, std::optional<std::string> profile, bool incognito,
                  std::optional<uint64_t> opener, bool activate, const TabReturn* back) {
  const std::string key = settle_profile(app, std::move(profile), opener);
  if (move_to_normal_window(app, activate)) opener.reset();

  const std::string address = url.value_or(omnibox::internal_page_url("newtab"));
  const bool new_tab_page = omnibox::internal_page_name(address) == "newtab";
  const std::optional<uint64_t> previous = app.win.tabs.active;
  const uint64_t id =
      tabs::insert_new_tab(app.win.tabs, key, incognito, address, opener, activate, log::epoch_ms_now());
  log::info(kTarget, fmt::format("mở tab {} ({}) kích hoạt={} mở từ={} đang xem={}", id, page_kind(address), activate,
                                 optional_id(opener), optional_id(previous)));
  if (back && !incognito) put_back(app, id, key, *back);
  const platform::Bytes no_history;
  const platform::Bytes& history = back && !incognito ? back->history : no_history;

  if (!activate) {
    // A private tab whose in-memory store could not be made goes, rather
    // than waiting for a view that might be built some other way.
    if (!ensure_tab_view(app, id, history) && incognito) {
      drop_new_tab(app, id, std::nullopt);
      return id;
    }
    app.win.state_dirty = true;
    app.session_dirty = true;
    return id;
  }

  app.win.tabs.active = previous;
  // Built here so that the view starts from the history it takes over;
  // activation builds it from the address when this failed.
  if (!history.empty()) ensure_tab_view(app, id, history);
  activate_tab(app, id);
  if (!app.win.views.contains(id)) {
    drop_new_tab(app, id, previous);
    return id;
  }
  if (new_tab_page)
    focus_shell_view(app);
  else if (app.win.shell_ready)
    focus_content(app);
  app.win.state_dirty = true;
  app.session_dirty = true;
  return id;
}

uint64_t open_waiting_tab(App& app) {
  const std::string key = settle_profile(app, std::nullopt, std::nullopt);
  const std::string address = omnibox::internal_page_url("newtab");
  const uint64_t id = tabs::insert_new_tab(app.win.tabs, key, false, address, std::nullopt, false, log::epoch_ms_now());
  log::info(kTarget, fmt::format("mở tab {} ({}) kích hoạt=false mở từ=None đang xem={}", id, page_kind(address),
                                 optional_id(app.win.tabs.active)));
  app.win.state_dirty = true;
  app.session_dirty = true;
  return id;
}

}  // namespace orvel::win
