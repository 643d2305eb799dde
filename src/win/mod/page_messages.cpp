/*
 * Applies what a tab's page sends. handle_page_message bundles the app, the tab's id and the
 * address of the sending document into a PageMessage, and a visit hands each kind of message to
 * one small function. These functions answer with a script in the tab's view, post to the shell,
 * or change the tab or the settings and raise the matching dirty flag. Tab and view are looked up
 * by id at each use and checked, because either may be gone by the time the message arrives.
 */
#include "win/mod/page_messages.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/filters/boost_css.h"
#include "core/filters/shields.h"
#include "core/filters/site_host.h"
#include "core/helpers/helpers.h"
#include "core/ipc/hex_color.h"
#include "core/ipc/page_calls.h"
#include "core/log/log.h"
#include "core/settings/host_lists.h"
#include "core/settings/sanitize.h"
#include "core/tabs/security.h"
#include "win/app/context_menu_flow.h"
#include "win/app/page_post.h"
#include "win/app/popup_blocked.h"
#include "win/app/tab_lifecycle.h"
#include "win/content/view_ops.h"
#include "win/mod/page_message_services.h"
#include "win/mod/tab_lookup.h"
#include "win/multiwin/peek_link.h"

namespace orvel::win {
namespace {

namespace content = ipc::content;

constexpr std::string_view kTarget = "orvel_browser::win::app";
// Applied to classes and ids separately, so one message can ask about up to 4000 names.
constexpr size_t kClassIdLimit = 2000;
constexpr size_t kMaxMediaUrlBytes = 8192;
constexpr size_t kMaxMediaVariants = 8;
constexpr size_t kMaxPopupUrlBytes = 4096;

// One message, with what every case reads.
struct PageMessage {
  // Holds a reference and a string view and owns nothing, so it must not outlive the
  // handle_page_message call that made it.
  App& app;
  uint64_t tab;
  std::string_view doc_url;

  TabView* view() const { return find_view(app, tab); }
  bool active() const { return app.win.tabs.active == tab; }
  // Without a view the script is silently skipped, here and in evaluate_in_page; callers need no
  // check of their own.
  void evaluate(const std::string& js) const {
    if (TabView* v = view()) evaluate_script(*v, js);
  }
  void evaluate_in_page(const std::string& js) const {
    if (TabView* v = view()) evaluate_page_script(*v, js);
  }
};

// Copies at most n entries; the min keeps the end iterator inside the list, so 3 entries with n at
// 2000 give all 3.
std::vector<std::string> first(const std::vector<std::string>& list, size_t n) {
  return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(n, list.size()))};
}

bool is_web_address(std::string_view url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

// What the page asks to have applied: its site's pop-up permission, style,
// removed elements and, where the shields allow, the filter rules. Only for
// the site of the document that asks, so an answer never reaches a page of
// another site.
void answer_cosmetic(const PageMessage& m, const content::Cosmetic& msg) {
  const std::optional<std::string> host = url_host(msg.url);
  // The host named in the message must equal that of the sending document, and a message address
  // without a host is refused too.
  if (!host || host != url_host(m.doc_url)) return;
  const Settings& settings = m.app.settings;
  // Both worlds guard against pop-ups: the page's wraps `window.open`, the
  // helper's watches scripted clicks on links.
  if (popups_allowed_for_host(settings, *host)) {
    m.evaluate_in_page("window.__orvelPopupsAllowed = true;");
    m.evaluate("window.__orvelPopupsAllowed = true;");
  }
  // Boosts are stored under the normalized host, so a lookup with the raw host could miss the
  // entry.
  if (std::optional<std::string> key = normalize_site_host(*host)) {
    if (auto boost = settings.boosts.find(*key); boost != settings.boosts.end()) {
      const std::string css = build_boost_css(boost->second);
      if (!css.empty()) m.evaluate(ipc::js_call_string("__orvelBoost", css));
    }
  }
  // The user's own style and hidden elements go out before the shields are checked, so they still
  // apply on a site where the shields are off.
  const auto hidden = hidden_elements_for_host(settings, *host);
  if (!hidden.empty())
    m.evaluate(ipc::js_call_strings("__orvelCosmeticGeneric", std::vector<std::string>(hidden.begin(), hidden.end())));

  const ContentShared& shared = m.app.content->shared;
  TabView* view = m.view();
  // Everything past this point needs the filter engine and a live view; both pointers are
  // dereferenced below.
  if (!shared.shields.cosmetic || !filters::shields_apply_to_host(shared.shields, *host) || !shared.engine || !view)
    return;
  filters::CosmeticResources found = filters::cosmetic_resources_for_url(*shared.engine, msg.url);
  // Kept on the view because the page's later ClassIds messages are answered with these
  // exceptions; without them answer_class_ids would return selectors this page is exempt from.
  view->cosmetic_exceptions = std::move(found.exceptions);
  // Scriptlets are never run in pages: the payload's script stays empty.
  evaluate_script(
      *view, ipc::cosmetic_script("__orvelCosmetic",
                                  {.hide = std::move(found.hide), .generichide = found.generichide, .script = {}}));
}

// Follows up on answer_cosmetic: the page names the classes and ids it contains, and the engine
// returns the hiding selectors that match them, minus the exceptions stored on the view. No script
// runs when nothing matches.
void answer_class_ids(const PageMessage& m, const content::ClassIds& msg) {
  const std::shared_ptr<const adblock::Engine>& engine = m.app.content->shared.engine;
  TabView* view = m.view();
  if (!engine || !view) return;
  const std::vector<std::string> selectors = engine->class_id_selectors(
      first(msg.classes, kClassIdLimit), first(msg.ids, kClassIdLimit), view->cosmetic_exceptions);
  if (!selectors.empty()) evaluate_script(*view, ipc::js_call_strings("__orvelCosmeticGeneric", selectors));
}

void take_media_report(const PageMessage& m, const content::Media& report) {
  if (tabs::Tab* tab = find_tab(m.app, m.tab)) {
    std::string title = take_chars(report.title.value_or(""), 120);
    // Title "Song" and artist "Band" become "Song · Band", with the parts cut to 120 and 60
    // characters.
    if (report.artist && !report.artist->empty()) title = fmt::format("{} · {}", title, take_chars(*report.artist, 60));
    // Three cases: a report of no media clears the title, a playing one replaces it even with an
    // empty text, and a paused one without a title keeps what was there.
    if (report.none.value_or(false)) {
      tab->media_title.clear();
    } else if (report.playing || !title.empty()) {
      tab->media_title = std::move(title);
    }
  }
  on_media_report(m.app, m.tab, report);
  m.app.win.state_dirty = true;
}

void take_media_found(const PageMessage& m, const content::MediaFound& found) {
  // Checked before anything is handed on, so on_media_found gets only web addresses of limited
  // length from here. A missing height is passed as 0 and a missing label as empty text.
  if (!media_found_acceptable(found)) return;
  on_media_found(m.app, m.tab, found.url, found.kind, found.duration, found.label.value_or(""),
                 found.height.value_or(0), found.variants.value_or(std::vector<ipc::MediaVariantIn>{}));
}

void peek_escape(const PageMessage& m) {
  const WindowRecord& w = m.app.win;
  // Only a peek window closes this way, and only for a tab it still holds. While a page is
  // fullscreen or a popup is open the message is ignored.
  if (w.kind.kind != WindowKind::Peek || !find_tab(m.app, m.tab)) return;
  if (w.fullscreen_tab || w.popup) return;
  // Only a request: the window is closed later, in the event loop's follow-up steps.
  m.app.close_pending = true;
}

void take_scroll(const PageMessage& m) {
  const Settings& s = m.app.settings;
  const bool floating = m.app.win.float_chrome && s.tab_layout == TabLayout::Horizontal;
  // Scrolling counts as activity only for the active tab, with ambient chrome and thumbnails both
  // on, and not in safe mode or with the floating horizontal layout.
  if (!m.active() || !s.ambient_chrome || floating || !s.thumbnails || m.app.safe_mode) return;
  note_tab_activity(m.app, m.tab, 90);
}

void take_reader(const PageMessage& m, const content::Reader& msg) {
  tabs::Tab* tab = find_tab(m.app, m.tab);
  if (!tab) return;
  // Reader mode is offered only for documents whose address starts with "http", whatever the page
  // claims.
  const bool available = msg.available && m.doc_url.starts_with("http");
  // An unchanged answer returns before the dirty flag, so repeated reports cause no update.
  if (tab->reader == available) return;
  tab->reader = available;
  m.app.win.state_dirty = true;
}

void take_reader_state(const PageMessage& m, const content::ReaderState& msg) {
  if (tabs::Tab* tab = find_tab(m.app, m.tab)) tab->reader_open = msg.open;
  m.app.win.state_dirty = true;
}

void take_reader_prefs(const PageMessage& m, const content::ReaderPrefs& msg) {
  Settings& s = m.app.settings;
  s.reader_size = msg.size;
  s.reader_theme = msg.theme;
  s.reader_font = msg.font;
  // The three values come from a page, so the settings are sanitized before they are marked for
  // saving.
  sanitize_settings(s);
  m.app.settings_dirty = true;
}

void take_zap(const PageMessage& m, const content::Zap& msg) {
  const std::optional<std::string> host = url_host(m.doc_url);
  if (!host) return;
  // A false result means nothing was added, so neither flag is raised.
  if (!add_hidden_element(m.app.settings, *host, msg.selector)) return;
  log::info(kTarget, "ẩn một phần tử trên trang");
  m.app.settings_dirty = true;
  m.app.win.state_dirty = true;
}

void take_zap_undo(const PageMessage& m, const content::ZapUndo& msg) {
  const std::optional<std::string> host = url_host(m.doc_url);
  if (!host) return;
  remove_hidden_element(m.app.settings, *host, msg.selector);
  m.app.settings_dirty = true;
  m.app.win.state_dirty = true;
}

void take_limit_menu(const PageMessage& m) {
  // The shell is told only about the active tab, and only if a limit covers the document's
  // address.
  if (!m.active()) return;
  if (std::optional<json::Value> row = limit_row_for_url(m.app, m.doc_url))
    post_to_shell(m.app, {{"type", "limitMenu"}, {"limit", std::move(*row)}});
}

// A refused window.open.
void take_popup_blocked(const PageMessage& m, const content::PopupBlocked& msg) {
  // The report is counted first; one over the limit or with an unsuitable address raises no
  // notice.
  if (take_popup_report(m.app, m.tab, msg.url)) notify_popup_blocked(m.app, m.tab, msg.url, kPopupGuardReason);
}

void take_theme(const PageMessage& m, const content::Theme& msg) {
  tabs::Tab* tab = find_tab(m.app, m.tab);
  if (!tab) return;
  // The browser's own pages draw no tint on their tab.
  std::optional<std::string> color =
      tabs::is_internal_origin_url(m.doc_url) ? std::nullopt : ipc::normalize_hex_color(msg.color);
  // No colour is a value here too: an internal page, or a colour that does not normalize, clears
  // an earlier tint.
  if (color == tab->theme) return;
  tab->theme = std::move(color);
  m.app.win.state_dirty = true;
}

void take_store_prompt(const PageMessage& m) {
  if (is_store_extension_page(m.app, m.tab) && m.active()) post_to_shell(m.app, {{"type", "extStorePrompt"}});
}

}  // namespace

// Decides whether a blocked pop-up may be told and uses up one of the view's reports if so, so
// call it once per pop-up. The count returns to 0 in on_nav_starting, which makes the limit one
// per load, and window requests refused elsewhere draw on the same count. An address of 4095 bytes
// passes and one of 4096 does not.
bool take_popup_report(App& app, uint64_t tab, std::string_view url) {
  if (!url.starts_with("http") || url.size() >= kMaxPopupUrlBytes) return false;
  TabView* view = find_view(app, tab);
  if (!view || view->popup_reports >= kPopupReportsPerLoad) return false;
  ++view->popup_reports;
  return true;
}

// Accepts or refuses the report as a whole: one unsuitable variant address, or a ninth variant,
// rejects the file too. A report without variants needs only a good address and a kind of "video"
// or "audio".
bool media_found_acceptable(const content::MediaFound& found) {
  const auto acceptable = [](std::string_view url) { return is_web_address(url) && url.size() <= kMaxMediaUrlBytes; };
  if (!acceptable(found.url) || (found.kind != "video" && found.kind != "audio")) return false;
  if (!found.variants) return true;
  return found.variants->size() <= kMaxMediaVariants &&
         std::ranges::all_of(*found.variants, [&](const ipc::MediaVariantIn& v) { return acceptable(v.url); });
}

// A test only: handle_page_message does not apply it and acts on every kind it is given.
bool page_world_may_send(const ipc::ContentMsg& message) {
  return std::holds_alternative<content::Media>(message) || std::holds_alternative<content::PopupBlocked>(message);
}

void handle_page_message(App& app, uint64_t tab, std::string_view doc_url, ipc::ContentMsg message) {
  const PageMessage m{.app = app, .tab = tab, .doc_url = doc_url};
  // The chain is resolved at compile time for each message type. The final static_assert depends
  // on M, so it fires only when a type reaches it, and a new message kind without a case stops the
  // build.
  std::visit(
      [&]<class M>(const M& msg) {
        if constexpr (std::is_same_v<M, content::Cosmetic>)
          answer_cosmetic(m, msg);
        else if constexpr (std::is_same_v<M, content::ClassIds>)
          answer_class_ids(m, msg);
        else if constexpr (std::is_same_v<M, content::Media>)
          take_media_report(m, msg);
        else if constexpr (std::is_same_v<M, content::Warm>)
          warm_up_host(app, msg.host);
        else if constexpr (std::is_same_v<M, content::LinkHover>)
          start_link_hover(app, tab, doc_url, msg);
        else if constexpr (std::is_same_v<M, content::LinkHoverEnd>)
          end_link_hover(app, tab);
        else if constexpr (std::is_same_v<M, content::Peek>) {
          // With the setting off the message is dropped and no peek window opens.
          if (app.settings.peek_shift_click) peek_link(app, tab, msg.url);
        } else if constexpr (std::is_same_v<M, content::PeekEscape>)
          peek_escape(m);
        else if constexpr (std::is_same_v<M, content::MediaFound>)
          take_media_found(m, msg);
        else if constexpr (std::is_same_v<M, content::Scroll>)
          take_scroll(m);
        else if constexpr (std::is_same_v<M, content::Reader>)
          take_reader(m, msg);
        else if constexpr (std::is_same_v<M, content::ReaderState>)
          take_reader_state(m, msg);
        else if constexpr (std::is_same_v<M, content::ReaderPrefs>)
          take_reader_prefs(m, msg);
        else if constexpr (std::is_same_v<M, content::Zap>)
          take_zap(m, msg);
        else if constexpr (std::is_same_v<M, content::ZapUndo>)
          take_zap_undo(m, msg);
        else if constexpr (std::is_same_v<M, content::ZapDone>)
          app.win.state_dirty = true;
        else if constexpr (std::is_same_v<M, content::LimitMenu>)
          take_limit_menu(m);
        else if constexpr (std::is_same_v<M, content::Dismiss>)
          dismiss_context_menu(app, tab);
        else if constexpr (std::is_same_v<M, content::PopupBlocked>)
          take_popup_blocked(m, msg);
        else if constexpr (std::is_same_v<M, content::Theme>)
          take_theme(m, msg);
        else if constexpr (std::is_same_v<M, content::ExtStorePrompt>)
          take_store_prompt(m);
        else
          static_assert(sizeof(M) == 0, "every page message has its case");
      },
      message);
}

}  // namespace orvel::win
