/*
 * Handles the events of side panel views before the usual tab handling sees them. The filter picks
 * events by view id, finds the SideView and visits the event with Handled, which updates that
 * record and answers with an Outcome. The outcome decides whether the panel's state is pushed and
 * whether the event goes on to the usual handling; a true result from the filter means it stops
 * here.
 */
#include "win/side/side_events.h"

#include <fmt/format.h>

#include <memory>

#include "core/helpers/helpers.h"
#include "core/ipc/content_decode.h"
#include "core/log/log.h"
#include "win/app/context_menu_flow.h"
#include "win/app/host_warm_up.h"
#include "win/app/page_post.h"
#include "win/content/view_ops.h"
#include "win/mod/page_message_services.h"
#include "win/mod/page_messages.h"
#include "win/mod/tab_event_services.h"
#include "win/side/side_link.h"
#include "win/side/side_state.h"
#include "win/side/side_views.h"

namespace orvel::win {

namespace {

constexpr std::string_view kTarget = "orvel_browser::win::side";
constexpr size_t kMaxTitle = 300;

// What an event does to the view; `pushed`: the panel's state may have
// changed and is sent on. `passed`: the usual handling runs as well.
struct Outcome {
  // With these defaults a handler that returns {} pushes the state and consumes the event.
  bool pushed = true;
  bool passed = false;
};

// Built for a single event and holding references into the caller, so a handler must not drop the
// view it is working on.
struct Handled {
  App& app;
  SideView& side;
  const std::string& id;

  void page_message(const AppEvent::ContentIpc& e) {
    // Any message proves the page is running, so this comes before parsing and counts even for
    // text that does not parse.
    side.hung = false;
    std::optional<ipc::ContentMsg> msg = ipc::parse_content_msg(e.text);
    if (!msg) return;
    // Page scripts may report their media; the rest only the helper sends.
    if (!e.from_helper && !page_world_may_send(*msg)) return;
    // Kinds not listed here are dropped, though the panel's state is still pushed afterwards.
    if (auto* media = std::get_if<ipc::content::Media>(&*msg)) {
      on_media_report(app, side.view_id, *media);
    } else if (auto* warm = std::get_if<ipc::content::Warm>(&*msg)) {
      warm_up_host(app, warm->host);
    } else if (std::holds_alternative<ipc::content::Dismiss>(*msg)) {
      dismiss_context_menu(app, side.view_id);
    } else if (std::holds_alternative<ipc::content::LimitMenu>(*msg)) {
      if (std::optional<json::Value> row = limit_row_for_url(app, side.url))
        post_to_shell(app, {{"type", "limitMenu"}, {"limit", std::move(*row)}, {"side", true}});
    }
  }

  void favicon(const AppEvent::Favicon& e) {
    // The event carries the page it was made for, because the view may have moved to another site
    // by the time the icon arrives.
    if (icon_of_another_site(side.url, e.page)) return;
    // An empty image means the page has no icon: the stored one is forgotten and the revision
    // returns to 0.
    if (e.image.empty()) {
      app.images->forget_tab(side.view_id);
      side.favicon = 0;
      return;
    }
    // Only web addresses with a host feed the icon store kept by site; the view's own icon below
    // is set for any address.
    if (side.url.starts_with("http"))
      if (std::optional<std::string> host = url_host(side.url); host && !host->empty()) store_site_icon(*host, e.image);
    app.images->put_icon(side.view_id, std::make_shared<const std::vector<uint8_t>>(e.image));
    bump_image_revision(side.favicon);
  }

  void new_window(const std::string& url) {
    if (side_link_may_open(url))
      open_side_link_in_tab(app, url);
    else
      log::info(kTarget, fmt::format("thanh bên: chặn cửa sổ tự bật của {}", id));
  }

  Outcome operator()(const AppEvent::ContentIpc& e) {
    page_message(e);
    return {};
  }
  // A new navigation ends the crashed and hung states, so a view that recovers by loading is
  // treated as healthy again.
  Outcome operator()(const AppEvent::NavStarting& e) {
    side.url = e.url;
    side.loading = true;
    side.crashed = false;
    side.hung = false;
    on_nav_starting_media(app, side.view_id);
    // The new document comes without the cover; a reload of a site over
    // its limit is covered again once it has loaded.
    forget_limit_cover(app, side.view_id);
    return {};
  }
  Outcome operator()(const AppEvent::NavCompleted&) {
    side.loading = false;
    side.hung = false;
    forget_limit_cover(app, side.view_id);
    apply_limit_cover(app, side.view_id);
    return {};
  }
  // The address can change without a new document being loaded, so the limit cover is worked out
  // again here as well.
  Outcome operator()(const AppEvent::SourceChanged& e) {
    side.url = e.url;
    forget_limit_cover(app, side.view_id);
    apply_limit_cover(app, side.view_id);
    return {};
  }
  Outcome operator()(const AppEvent::TitleChanged& e) {
    // Bounds what a page can put into the state sent to the panel: a 1000 character title is cut
    // to 300.
    side.title = take_chars(e.title, kMaxTitle);
    return {};
  }
  Outcome operator()(const AppEvent::Favicon& e) {
    favicon(e);
    return {};
  }
  Outcome operator()(const AppEvent::Audio& e) {
    side.audible = e.playing;
    on_audio_change(app, side.view_id, e.playing);
    return {};
  }
  // Loads in the same view; side.url is left alone here and follows with the navigation's own
  // events.
  Outcome operator()(const AppEvent::HttpsUpgrade& e) {
    load_view_url(side.view, e.url);
    return {};
  }
  Outcome operator()(const AppEvent::OpenInNewTab& e) {
    if (side_link_may_open(e.url)) open_side_link_in_tab(app, e.url);
    return {};
  }
  Outcome operator()(const AppEvent::NewWindow& e) {
    new_window(e.url);
    return {};
  }
  Outcome operator()(const AppEvent::Crashed&) {
    // An end the browser announced for the view has come.
    app.tasks.crashes.expected_exits.erase(side.view_id);
    side.loading = false;
    side.audible = false;
    // The flag makes a later "reload" replace the view instead of reloading it. Hung is cleared,
    // as a stopped page is no longer merely slow.
    side.crashed = true;
    side.hung = false;
    // The navigation start handler is reused because the page's media ends with it, just as when
    // it is left.
    on_nav_starting_media(app, side.view_id);
    log::warn(kTarget, fmt::format("thanh bên: trang của {} đã dừng", id));
    return {};
  }
  Outcome operator()(const AppEvent::ContentFocused&) {
    app.side.focused = true;
    return {.pushed = false, .passed = true};
  }
  Outcome operator()(const AppEvent::Unresponsive&) {
    // Repeated reports during one hang stop here, so it is probed and logged once; a crashed view
    // is not marked hung as well.
    if (side.hung || side.crashed) return {};
    side.hung = true;
    probe_responsive(side.view, app.proxy);
    log::warn(kTarget, fmt::format("thanh bên: {} không phản hồi", id));
    return {};
  }
  Outcome operator()(const AppEvent::Responsive&) {
    side.hung = false;
    return {};
  }
  Outcome operator()(const AppEvent::DownloadStarted&) { return {.pushed = false, .passed = true}; }
  Outcome operator()(const AppEvent::Shortcut&) { return {.pushed = false, .passed = true}; }
  // Takes the event types without an overload above, since a non-template overload wins over this
  // one. They are consumed without a state push.
  Outcome operator()(const auto&) { return {.pushed = false}; }
};

// Used when the view is already gone. Downloads and shortcuts still matter without it; a focus
// event, which is passed on for a live view, is not listed and ends in the filter.
bool handled_as_for_a_tab(const AppEvent& event) {
  return std::holds_alternative<AppEvent::DownloadStarted>(event.value) ||
         std::holds_alternative<AppEvent::Shortcut>(event.value);
}

}  // namespace

bool side_view_event_filter(App& app, const AppEvent& event) {
  const std::optional<uint64_t> view_id = event_tab(event);
  // Events without a view id, or with an id below the side range, belong to ordinary tabs and go
  // on untouched.
  if (!view_id || *view_id < kFirstSideViewId) return false;
  std::string id;
  SideView* side = side_view_by_id(app, *view_id, &id);
  // A late event of a dropped view is swallowed here, so that the tab handling does not meet an id
  // it has no tab for.
  if (!side) return !handled_as_for_a_tab(event);
  const Outcome outcome = std::visit(Handled{app, *side, id}, event.value);
  if (outcome.pushed) {
    app.win.state_dirty = true;
    push_side_state(app);
  }
  return !outcome.passed;
}

}  // namespace orvel::win
