#pragma once

// Downloads a page starts by itself: the gate every content view's
// downloads pass (its first goes ahead, a further one without the user's
// click waits for the user's answer), the question its tab then shows, and
// the answer, which holds for the site until the browser quits.

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "win/app/app.h"
#include "win/downloads/download_hooks.h"

namespace orvel::win {

// The site a page's downloads are judged by: the host of its address; the
// empty text for a page without one.
std::string download_site(const std::string& page);

// The view's page started a download; `gesture` when the user's click or
// key press in the view led to it. A download held for a question not yet
// asked posts DownloadsHeld.
platform::PageDownload judge_page_download(const DownloadHookContext& context, const std::string& page, bool gesture);

// Tab `tab` asks whether `site` may download several files: the tab keeps
// the question, and the chrome page opens it when the tab is in front.
void ask_about_held_downloads(App& app, uint64_t tab, const std::string& site);

// The user's answer to the question of tab `tab`: remembered for its site,
// the downloads that waited go ahead or are dropped with nothing written,
// and every tab that asked the same drops the question. A tab that asks
// nothing changes nothing.
void answer_held_downloads(App& app, uint64_t tab, bool allow);

}  // namespace orvel::win
