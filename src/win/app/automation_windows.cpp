#include "win/app/automation_windows.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/log/log.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/ui_views.h"
#include "win/content/content_view.h"
#include "win/multiwin/window_build.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";
constexpr double kBareWidth = 1280, kBareHeight = 820;

std::optional<AutomationTarget> first_target(const std::vector<std::string>& options) {
  for (const std::string& option : options)
    if (auto target = parse_automation(option)) return target;
  return std::nullopt;
}

// The window whose record holds `view` as its chrome or popup page or as
// a tab's page; the tab when it is one.
struct Holder {
  uint32_t window = 0;
  std::optional<uint64_t> tab;
};

std::optional<Holder> holder_of(const WindowRecord& record, const platform::WebView& view) {
  if (record.shell_view.get() == &view || record.popup_view.get() == &view) return Holder{record.id, std::nullopt};
  for (const auto& [tab, tab_view] : record.views)
    if (tab_view.view.get() == &view) return Holder{record.id, tab};
  return std::nullopt;
}

std::optional<Holder> holder_of(const App& app, const platform::WebView& view) {
  if (auto found = holder_of(app.win, view)) return found;
  for (const WindowRecord& record : app.windows)
    if (auto found = holder_of(record, view)) return found;
  return std::nullopt;
}

}  // namespace

void allow_automation(platform::Platform& platform, const std::vector<std::string>& options) {
  for (const std::string& option : options) {
    std::optional<AutomationTarget> target = parse_automation(option);
    Status allowed = fail("not a target");
    if (target && !target->profile) {
      allowed = platform.allow_automation(platform::ViewSpec::Ui, {});
    } else if (target) {
      allowed = platform.allow_automation(platform::ViewSpec::Profile, profile_store_id("orvel-" + *target->profile));
    }
    if (!allowed) log::warn(kTarget, fmt::format("bỏ qua {}: {}", option, allowed.message()));
  }
}

AutomationWindows::AutomationWindows(App& app, const std::vector<std::string>& options)
    : app_(app), target_(first_target(options)) {
  if (!target_) return;
  app_.platform.set_automation_host({
      .open = [this](bool first) { return open(first); },
      .close = [this](platform::WebView& view) { close(view); },
  });
}

AutomationWindows::~AutomationWindows() {
  if (target_) app_.platform.set_automation_host({});
}

platform::WebView* AutomationWindows::open(bool first) {
  if (target_->profile) return open_tab_view(first);
  if (first) return app_.win.shell_view.get();
  return open_bare();
}

platform::WebView* AutomationWindows::open_bare() {
  auto window = create_browser_window(app_.platform, std::nullopt, WindowKind{}, kBareWidth, kBareHeight);
  if (!window) {
    log::warn(kTarget, "automation: " + window.message());
    return nullptr;
  }
  // The browser's own pages, served as in any chrome view, with nowhere to
  // send their messages.
  platform::ViewSpec spec = ui_view_spec("automation", app_.proxy, {}, live_ui_view(app_), std::nullopt,
                                         app_internal_origin(app_), UiPages::AnyInternal);
  spec.url.clear();
  spec.hooks.message = {};
  auto view = app_.platform.create_view(**window, std::move(spec));
  if (!view) {
    log::warn(kTarget, "automation: " + view.message());
    return nullptr;
  }
  // Laid out like a chrome view, over the whole window: a page without a
  // size neither lays itself out nor runs its resize observers.
  (*view)->place({0, 0, kBareWidth, kBareHeight});
  (*window)->show(true);
  bare_.push_back({std::move(*window), std::move(*view)});
  return bare_.back().view.get();
}

// The active tab when it shows a page of the driven profile; else, and
// for every later window, a new tab of that profile.
platform::WebView* AutomationWindows::open_tab_view(bool first) {
  const tabs::TabStore& store = app_.win.tabs;
  std::optional<uint64_t> tab;
  if (first && store.active)
    if (const tabs::Tab* active = tabs::tab_by_id(store, *store.active);
        active && active->profile == *target_->profile && !active->incognito && ensure_tab_view(app_, active->id))
      tab = active->id;
  if (!tab) tab = open_tab(app_, std::nullopt, *target_->profile, false, std::nullopt, true);
  app_.platform.schedule_all_handled();
  TabView* view = find_tab(app_, *tab);
  return view ? view->view.get() : nullptr;
}

void AutomationWindows::close(platform::WebView& view) {
  auto bare = std::find_if(bare_.begin(), bare_.end(), [&](const Bare& b) { return b.view.get() == &view; });
  if (bare != bare_.end()) {
    bare_.erase(bare);
    return;
  }
  std::optional<Holder> holder = holder_of(app_, view);
  if (!holder || !switch_to_window(app_, holder->window)) return;
  // A session takes a browser without windows to have quit: its last tab
  // closes the window, where the user's last tab would leave a new one
  // that the session would only close again.
  if (holder->tab && app_.win.tabs.tabs.size() > 1) {
    close_tab(app_, *holder->tab);
  } else {
    app_.close_pending = true;
  }
  // The loop's follow-up steps close the window, or quit after the last.
  app_.platform.schedule_all_handled();
}

}  // namespace orvel::win
