/*
 * Changes the active window's split and brings the screen in line with it. The lasting pair is
 * tabs.split, while a drag fills only split_pending, a preview that the drop turns into a pair or
 * discards. The ways to start a split all ask tabs::pair_split_tabs first and go on to
 * show_new_pair only when it agrees. Offers mark the state but not the session, since they are not
 * meant to last.
 */
#include "win/app/split_view.h"

#include <fmt/format.h>

#include <utility>

#include "core/log/log.h"
#include "core/tabs/operations.h"
#include "core/tabs/tab.h"
#include "win/app/keyboard_focus.h"
#include "win/app/layout.h"
#include "win/app/popup_state.h"
#include "win/app/split_geometry.h"
#include "win/app/split_layout.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/view_layout.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::split";

// A new pair is on screen with `shown` active.
void show_new_pair(App& app, uint64_t shown) {
  // The offer has to go before activation: shown_split_pair prefers it, so the layout would
  // otherwise still show the preview.
  app.win.split_pending.reset();
  close_popup(app);
  activate_tab(app, shown);
  focus_content(app);
  relayout(app);
  app.win.state_dirty = true;
  app.session_dirty = true;
}

void clear_offer(App& app) {
  // Drag events without a side keep arriving here; with no offer held there is nothing to lay out
  // again.
  if (!app.win.split_pending) return;
  app.win.split_pending.reset();
  relayout(app);
  app.win.state_dirty = true;
}

}  // namespace

void start_split(App& app, uint64_t tab) {
  const std::optional<uint64_t> active = app.win.tabs.active;
  if (!active || *active == tab || !app.settings.split_view) return;
  if (!tabs::pair_split_tabs(app.win.tabs, *active, tab)) return;
  log::info(kTarget, fmt::format("xem song song: tab {} và tab {}", *active, tab));
  show_new_pair(app, tab);
}

void offer_split_on_drag(App& app, uint64_t dragged, const std::optional<std::string>& side) {
  if (!app.settings.split_view) return;
  const std::optional<uint64_t> active = app.win.tabs.active;
  if (!side || !active) return clear_offer(app);
  const std::optional<uint64_t> partner = dragged == *active ? tabs::newest_sibling_tab(app.win.tabs, dragged) : active;
  if (!partner) return clear_offer(app);
  const tabs::Tab* d = tabs::tab_by_id(app.win.tabs, dragged);
  const tabs::Tab* p = tabs::tab_by_id(app.win.tabs, *partner);
  if (!d || !p || !tabs::same_profile_key(*d, *p)) return clear_offer(app);

  const double ratio = app.win.tabs.split ? app.win.tabs.split->ratio : 0.5;
  // The ratio is the left pane's share whichever tab stands there, so the swap below leaves it
  // alone.
  SplitPending offer{.dragged = dragged, .a = *partner, .b = dragged, .ratio = ratio};
  if (*side == "left") std::swap(offer.a, offer.b);
  const auto& held = app.win.split_pending;
  // Repeated drag events that describe the same offer stop here, which spares a relayout for each
  // pointer move.
  if (held && held->dragged == offer.dragged && held->a == offer.a && held->b == offer.b && held->ratio == offer.ratio)
    return;
  app.win.split_pending = offer;
  relayout(app);
  app.win.state_dirty = true;
}

void start_split_by_drag(App& app, uint64_t dragged) {
  // Copied because the reset comes before the checks that read it. An offer made for another tab,
  // or a refused pair, is gone too, and the relayout at the end takes its preview off the screen.
  const std::optional<SplitPending> offer = app.win.split_pending;
  app.win.split_pending.reset();
  if (!offer) return;
  if (offer->dragged == dragged && tabs::pair_split_tabs(app.win.tabs, offer->a, offer->b)) {
    log::info(kTarget, fmt::format("xem song song (kéo tab): tab {} và tab {}", offer->a, offer->b));
    show_new_pair(app, dragged);
    return;
  }
  relayout(app);
}

void split_with_link(App& app, uint64_t tab, const std::string& url) {
  const tabs::Tab* source = tabs::tab_by_id(app.win.tabs, tab);
  if (!source) return;
  // Copied out before open_tab adds to the tab list, after which `source` may no longer point at
  // this tab.
  const std::string profile = source->profile;
  const bool incognito = source->incognito;
  if (!app.settings.split_view) {
    open_tab(app, url, profile, incognito, tab, true);
    return;
  }
  // Opened in the background so that the source tab stays active until the pair exists;
  // show_new_pair then does the one activation.
  const uint64_t fresh = open_tab(app, url, profile, incognito, tab, false);
  if (!tabs::pair_split_tabs(app.win.tabs, tab, fresh)) {
    log::warn(kTarget, fmt::format("không ghép được tab {} với tab {} để xem song song", tab, fresh));
    return;
  }
  log::info(kTarget, fmt::format("xem song song (liên kết): tab {} và tab {}", tab, fresh));
  show_new_pair(app, fresh);
}

void split_with_new_tab(App& app) {
  const std::optional<uint64_t> active = app.win.tabs.active;
  if (!active || !app.settings.split_view) return;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *active);
  if (!tab) return;
  const std::string profile = tab->profile;
  const bool incognito = tab->incognito;
  // Profile and privacy come from the active tab because both panes must share one profile key.
  // Without an address open_tab uses the new-tab page.
  const uint64_t fresh = open_tab(app, std::nullopt, profile, incognito, *active, false);
  if (!tabs::pair_split_tabs(app.win.tabs, *active, fresh)) return;
  show_new_pair(app, fresh);
}

void end_split(App& app) {
  app.win.split_pending.reset();
  if (!app.win.tabs.split) return;
  app.win.tabs.split.reset();
  log::info(kTarget, "thôi xem song song");
  relayout(app);
  app.win.state_dirty = true;
  app.session_dirty = true;
}

bool focus_split_pane(App& app, uint64_t tab) {
  const auto& split = app.win.tabs.split;
  // During an offer the panes on screen are the offer's, not those of the stored split, so the
  // focus must not change the active tab.
  if (app.win.split_pending || !split || app.win.tabs.active == tab) return false;
  if (!active_tab_is_pane(app) || (tab != split->a && tab != split->b)) return false;
  if (!tabs::mark_tab_active(app.win.tabs, tab, log::epoch_ms_now())) return false;
  app.win.state_dirty = true;
  app.session_dirty = true;
  return true;
}

void swap_split_panes(App& app) {
  if (auto& split = app.win.tabs.split) {
    std::swap(split->a, split->b);
    split->ratio = 1 - split->ratio;
  }
  relayout(app);
  app.win.state_dirty = true;
  app.session_dirty = true;
}

bool set_divider_from_x(App& app, double x) {
  if (!app.win.tabs.split) return false;
  const std::optional<double> ratio = divider_ratio(content_rect_points(app), x);
  if (!ratio) return false;
  app.win.tabs.split->ratio = *ratio;
  relayout(app);
  app.win.state_dirty = true;
  return true;
}

void drag_split_divider(App& app, bool done, double x) {
  // The split stays stored while a tab outside it is active; this keeps a drag from moving a
  // divider that is not on screen.
  if (!active_tab_is_pane(app)) return;
  if (!set_divider_from_x(app, x)) return;
  // Moves in between mark only the state, so the session is not marked for each step of the drag.
  if (done) app.session_dirty = true;
}

}  // namespace orvel::win
