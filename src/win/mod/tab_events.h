#pragma once

// What the events of a tab's web view do to the browser's state. "The tab"
// is the tab of the event's id in the active window (the loop has already
// made its window the active one); a tab that was closed meanwhile skips
// the steps that need it, and the others run as for a live tab.
// Main thread only.

#include <functional>

#include "core/ipc/cmd.h"
#include "core/ipc/content_msg.h"
#include "core/ipc/ipc_source.h"
#include "win/app/app.h"

namespace orvel::win {

// --- messages of pages in tabs

// Runs a command of one of the browser's own pages.
using CommandRunner = std::function<void(App&, ipc::Cmd, ipc::IpcSource)>;

// What a tab's message is: a command only when the document that posted it
// lies on the internal origin (judged by that document's address, never by
// the tab's, which may still name the page before), a page message
// otherwise; nothing for a text that decodes as neither, and for the
// commands only the chrome page and the popup layer may send.
using ContentRoute = std::variant<std::monostate, ipc::Cmd, ipc::ContentMsg>;
ContentRoute route_content_ipc(const AppEvent::ContentIpc& event);

void on_content_ipc(App& app, AppEvent::ContentIpc event, const CommandRunner& run_command);

// --- navigation

void on_nav_starting(App& app, AppEvent::NavStarting event);
void on_https_upgrade(App& app, AppEvent::HttpsUpgrade event);
void on_https_blocked(App& app, AppEvent::HttpsBlocked event);
void on_nav_completed(App& app, AppEvent::NavCompleted event);
void on_source_changed(App& app, AppEvent::SourceChanged event);
void on_title_changed(App& app, AppEvent::TitleChanged event);
void on_history_changed(App& app, AppEvent::HistoryChanged event);

// --- images

void on_favicon(App& app, AppEvent::Favicon event);
void on_thumbnail(App& app, AppEvent::Thumbnail event);

// --- page state

void on_audio(App& app, AppEvent::Audio event);
void on_find_result(App& app, AppEvent::FindResult event);
void on_security_report(App& app, AppEvent::Security event);
void on_cert_error(App& app, AppEvent::CertError event);
void on_fullscreen_event(App& app, AppEvent::Fullscreen event);
void on_zoom(App& app, AppEvent::Zoom event);

// --- tabs opened by pages

// Opens the address in a new tab beside its opener, in the opener's
// profile. A web page (or a document nobody vouches for) may open only web
// addresses and "about:blank"; only the browser's own pages may open other
// schemes.
void on_open_in_new_tab(App& app, AppEvent::OpenInNewTab event);

}  // namespace orvel::win
