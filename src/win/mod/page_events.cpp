// What a tab's page reports about itself: sound, find matches, connection
// security, fullscreen and zoom.

#include "core/omnibox/internal_pages.h"
#include "core/tabs/security_report.h"
#include "win/app/page_post.h"
#include "win/mod/tab_event_services.h"
#include "win/mod/tab_events.h"
#include "win/mod/tab_lookup.h"

namespace orvel::win {
namespace {

// Codes outside 1 to 5, such as 0 or 6, get the general text. The views point at string literals,
// so they stay valid after the call.
std::string_view cert_error_message(uint32_t code) {
  switch (code) {
    case 1: return "Tên miền trên chứng chỉ không khớp";
    case 2: return "Chứng chỉ đã hết hạn";
    case 3: return "Chứng chỉ máy khách có lỗi";
    case 4: return "Chứng chỉ đã bị thu hồi";
    case 5: return "Chứng chỉ không hợp lệ";
    default: return "Lỗi chứng chỉ bảo mật";
  }
}

}  // namespace

void on_audio(App& app, AppEvent::Audio event) {
  if (tabs::Tab* tab = find_tab(app, event.tab)) {
    tab->audible = event.playing;
    // Silence drops the title; when sound starts it is left as it is, since the page's media
    // reports set it.
    if (!event.playing) tab->media_title.clear();
  }
  on_audio_change(app, event.tab, event.playing);
  app.win.state_dirty = true;
}

void on_find_result(App& app, AppEvent::FindResult event) {
  // The message to the shell carries a count but no tab, so a result from a background tab would
  // be taken for the active one's.
  if (app.win.tabs.active != event.tab) return;
  post_to_shell(app, json::Value{{"type", "findResult"}, {"count", event.count}});
}

// A report that yields no state leaves the stored one as it was. Otherwise the level is settled
// first and then written to both the tab and page_states, so the two agree: an internal address is
// Internal whatever was reported, and an Unknown level is replaced by the class of the tab's
// address.
void on_security_report(App& app, AppEvent::Security event) {
  std::optional<tabs::PageSecurity> state = tabs::on_security(event.state);
  if (!state) return;
  tabs::Tab* tab = find_tab(app, event.tab);
  const std::string_view url = tab ? std::string_view(tab->url) : std::string_view();
  if (omnibox::is_internal_page_url(url))
    state->level = tabs::SecurityLevel::Internal;
  else if (state->level == tabs::SecurityLevel::Unknown)
    state->level = tabs::security_class(url);
  if (tab) tab->security = state->level;
  app.page_states[event.tab] = std::move(*state);
  app.win.state_dirty = true;
}

// Dangerous is set on the tab as well as in the page state because the navigation handlers read it
// there: on_source_changed will not raise it to Secure, and on_nav_completed does not replace the
// page state of a failed load that has it.
void on_cert_error(App& app, AppEvent::CertError event) {
  tabs::PageSecurity state = tabs::new_page_state(event.url);
  state.cert_error = cert_error_message(event.code);
  state.level = tabs::SecurityLevel::Dangerous;
  if (tabs::Tab* tab = find_tab(app, event.tab)) tab->security = tabs::SecurityLevel::Dangerous;
  app.page_states[event.tab] = std::move(state);
  app.win.state_dirty = true;
}

void on_fullscreen_event(App& app, AppEvent::Fullscreen event) {
  on_fullscreen(app, event.tab, event.on);
}

void on_zoom(App& app, AppEvent::Zoom event) {
  if (tabs::Tab* tab = find_tab(app, event.tab)) tab->zoom = event.factor;
  app.win.state_dirty = true;
}

}  // namespace orvel::win
