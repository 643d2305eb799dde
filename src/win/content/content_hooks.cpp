#include "win/content/content_hooks.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/log/log.h"
#include "core/omnibox/internal_pages.h"
#include "core/tabs/security.h"
#include "win/app/internal_origin.h"
#include "win/content/load_error_page.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::content";
constexpr std::string_view kFocusMessage = R"({"t":"__orvelFocus"})";

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A document committed: a fast one (a local page, one from the cache, a
// quick failure) can load wholly between two passes of the poll. Its start
// is announced here, before any of its own scripts can post, so that the
// start does not clear what the page reported; the poll then ends the
// load. The previous document's certificate goes with it.
void begin_document(PolledView& polled, const std::string& url) {
  if (!polled.loading) {
    polled.loading = true;
    (void)send_app_event(polled.proxy, AppEvent::NavStarting{.url = url, .tab = polled.view_id});
  }
  polled.page_security.reset();
  polled.security_due = false;
}

}  // namespace

platform::ViewHooks content_view_hooks(const AppProxy& proxy, const std::shared_ptr<ViewState>& state,
                                       const std::weak_ptr<PolledView>& entry, InternalOrigin origin,
                                       std::shared_ptr<PageMessageBudget> budget) {
  const uint64_t id = state->view_id;
  platform::ViewHooks hooks;
  // The posting document's own address travels with the message: the main
  // loop judges by it alone whether the text may be a command. The focus
  // signal counts only from the helper's world; a page sending it would
  // move the keyboard's owner at will. A web page's text waits for the
  // main loop only within the view's budget; the browser's own pages have
  // none.
  hooks.message = [proxy, id, budget = std::move(budget)](std::string doc_url, std::string text, bool from_helper) {
    if (text == kFocusMessage) {
      if (from_helper) (void)send_app_event(proxy, AppEvent::ContentFocused{.tab = id});
      return;
    }
    std::shared_ptr<void> held;
    if (budget && !tabs::is_internal_origin_url(doc_url)) {
      held = budget->take(text.size(), from_helper);
      if (!held) return;
    }
    (void)send_app_event(proxy, AppEvent::ContentIpc{.url = std::move(doc_url),
                                                     .text = std::move(text),
                                                     .tab = id,
                                                     .from_helper = from_helper,
                                                     .held = std::move(held)});
  };
  hooks.title = [proxy, id, entry](std::string title) {
    const auto polled = entry.lock();
    (void)send_app_event(proxy, AppEvent::TitleChanged{
                                    .title = std::move(title), .tab = id, .failed = polled && polled->showing_failure});
  };
  // No address opens a window of its own yet: the main loop decides, by the
  // document that asked rather than the tab's address, which may still name
  // the page shown before.
  hooks.new_window = [proxy, id](std::string url, std::optional<std::string> initiator) {
    (void)send_app_event(proxy,
                         AppEvent::NewWindow{.url = std::move(url), .tab = id, .initiator = std::move(initiator)});
    return false;
  };
  hooks.window_refused = [proxy, id](std::string url) {
    (void)send_app_event(
        proxy, AppEvent::NewWindow{.url = std::move(url), .tab = id, .from = AppEvent::NewWindow::From::Refused});
  };
  hooks.link_in_new_tab = [proxy, id](std::string url, std::optional<std::string> initiator, bool front) {
    using From = AppEvent::NewWindow::From;
    (void)send_app_event(proxy, AppEvent::NewWindow{.url = std::move(url),
                                                    .tab = id,
                                                    .initiator = std::move(initiator),
                                                    .from = front ? From::ClickFront : From::ClickBehind});
  };
  // The browser's own pages hold rights no web page has: only the browser
  // and its own pages open them, in a tab or in a frame.
  hooks.allow_document_navigation = [id](std::string url, std::optional<std::string> document) {
    if (tabs::document_may_open(url, document)) return true;
    log::info(kTarget, fmt::format("tab {}: trang web định mở trang nội bộ {}: bỏ qua", id, url));
    return false;
  };
  // The short form of the browser's own pages ("orvel://settings#privacy")
  // is what the pages and the address bar show; a link, a command or the
  // engine may use it, and the page lives only at the internal origin.
  hooks.rewrite_navigation = [](std::string url) -> std::optional<std::string> {
    if (!omnibox::is_internal_short_form(url)) return std::nullopt;
    return omnibox::internal_page_url(std::string(omnibox::kDisplayPrefix) +
                                      url.substr(omnibox::kDisplayPrefix.size()));
  };
  hooks.process_ended = [proxy, id] {
    log::warn(kTarget, fmt::format("tiến trình trang của tab {} đã dừng", id));
    (void)send_app_event(proxy, AppEvent::Crashed{.tab = id});
  };
  hooks.responsiveness = [proxy, id](bool responsive) {
    if (responsive) {
      (void)send_app_event(proxy, AppEvent::Responsive{.tab = id});
    } else {
      (void)send_app_event(proxy, AppEvent::Unresponsive{.tab = id});
    }
  };
  std::weak_ptr<ViewState> weak_state = state;
  hooks.scheme = [weak_state, origin = std::move(origin)](std::string method, std::string url,
                                                          platform::Headers headers, platform::SchemeReply reply) {
    auto live = weak_state.lock();
    serve_internal(origin,
                   {.method = std::move(method),
                    .url = std::move(url),
                    .headers = std::move(headers),
                    .internal_page = live && live->internal_page.load()},
                   std::move(reply));
  };
  // The flag follows the committed document, never an address a load only
  // asked for, so a page cannot borrow it by starting a navigation.
  hooks.committed = [weak_state, entry](std::string url, std::optional<platform::PageCertificate> certificate) {
    if (auto live = weak_state.lock()) live->internal_page = tabs::is_internal_origin_url(url);
    auto polled = entry.lock();
    if (!polled) return;
    begin_document(*polled, url);
    polled->failure.reset();
    polled->showing_failure = false;
    if (certificate && starts_with(url, "https://")) {
      polled->page_security = tabs::TlsReport{.subject = std::move(certificate->subject),
                                              .issuer = std::move(certificate->issuer),
                                              .valid_from = certificate->valid_from,
                                              .valid_to = certificate->valid_to};
      polled->security_due = true;
    }
  };
  // The back button follows the engine's history at once, not at the
  // next pass of the poll, which keeps the flags the hook stored.
  hooks.history_changed = [entry](bool can_back, bool can_forward) {
    auto polled = entry.lock();
    if (!polled || (polled->can_back == can_back && polled->can_forward == can_forward)) return;
    polled->can_back = can_back;
    polled->can_forward = can_forward;
    (void)send_app_event(polled->proxy, AppEvent::HistoryChanged{
                                            .tab = polled->view_id, .can_back = can_back, .can_forward = can_forward});
  };
  hooks.insecure_content = [entry] {
    auto polled = entry.lock();
    if (!polled || !polled->page_security || polled->page_security->mixed_content) return;
    polled->page_security->mixed_content = true;
    polled->security_due = true;
  };
  // Told at once, and again once the load has ended: the start of the
  // failure's own page may come after it and clear what it set.
  hooks.cert_error = [proxy, id, entry](std::string url, platform::CertProblem problem) {
    if (auto polled = entry.lock()) polled->cert_problem = static_cast<uint32_t>(problem);
    (void)send_app_event(proxy,
                         AppEvent::CertError{.url = std::move(url), .tab = id, .code = static_cast<uint32_t>(problem)});
  };
  hooks.load_failed = [entry](std::string url, net::NetError error) -> std::optional<std::string> {
    if (auto polled = entry.lock()) polled->failure = error;
    std::string page = load_error_page(url, error);
    if (page.empty()) return std::nullopt;
    return page;
  };
  // The browser's page is no internal page and carries no certificate; a
  // failure quick enough to fall between two passes of the poll is
  // announced here, as a commit is.
  hooks.failure_shown = [weak_state, entry](std::string url) {
    if (auto live = weak_state.lock()) live->internal_page = false;
    auto polled = entry.lock();
    if (!polled) return;
    begin_document(*polled, url);
    polled->showing_failure = true;
    if (!polled->failure) polled->failure = net::NetError::Other;
  };
  hooks.fullscreen = [proxy, id](bool on) { (void)send_app_event(proxy, AppEvent::Fullscreen{.tab = id, .on = on}); };
  hooks.context_menu = [proxy, id](platform::ContextMenuRequest request) {
    ContextMenuData data{
        .target = std::make_shared<const ContextTarget>(std::move(request.target)),
        .engine = std::make_shared<const std::vector<EngineMenuEntry>>(std::move(request.entries)),
        .tab = id,
        .x = static_cast<uint32_t>(std::max(request.x, 0)),
        .y = static_cast<uint32_t>(std::max(request.y, 0)),
    };
    (void)send_app_event(proxy, AppEvent::ContextMenu{std::move(data)});
  };
  return hooks;
}

}  // namespace orvel::win
