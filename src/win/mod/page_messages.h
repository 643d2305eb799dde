#pragma once

// What the browser does for each message the scripts it put into a web
// page send. A page may only ask about itself: the answers are checked
// against the browser's own settings and the address of the document that
// posted the message, never the page's word.

#include <cstdint>
#include <string_view>

#include "core/ipc/content_msg.h"
#include "win/app/app.h"

namespace orvel::win {

// At most this many refused pop-ups a page load reports; a page calling
// window.open in a loop would otherwise log and count each one.
inline constexpr uint32_t kPopupReportsPerLoad = 20;

// Whether a window the page was refused is to be reported for tab `tab`:
// a web address of a sane length, within the page load's share of reports
// (counted here). The page's guard and the view's own gate both report
// through it.
bool take_popup_report(App& app, uint64_t tab, std::string_view url);

// Whether a message may come from the page's own scripts rather than the
// browser's helper: only the page-world part's media and pop-up reports.
bool page_world_may_send(const ipc::ContentMsg& message);

// Whether media a page found may be passed on: web addresses of a sane
// length, of the two kinds, with a handful of variants held to the same rule.
bool media_found_acceptable(const ipc::content::MediaFound& found);

// Handles one message of tab `tab` of the active window, posted by the
// document at `doc_url`. Every refusal is silent.
void handle_page_message(App& app, uint64_t tab, std::string_view doc_url, ipc::ContentMsg message);

}  // namespace orvel::win
