#pragma once

// What the tab events hand on to other parts of the browser: the overview,
// the history, media (media_events.cpp), time limits, the popup layer,
// site icons on disk and the extension store.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/ipc/content_msg.h"
#include "win/app/app.h"
#include "win/app/tab_thumbnails.h"
#include "win/limits/view_cover.h"

namespace orvel::win {

// A new page load ends the tab's player; a page that fell silent may have
// paused without saying so.
void on_nav_starting_media(App& app, uint64_t tab);
void on_audio_change(App& app, uint64_t tab, bool playing);
void on_fullscreen(App& app, uint64_t tab, bool on);

// The profile's history, when it opens (the callers leave private tabs
// out): a visit at the wall clock's time, a page's new title. Failures are
// dropped without a trace.
void record_visit(App& app, std::string_view profile, std::string_view url, std::string_view title);
void update_history_title(App& app, std::string_view profile, std::string_view url, std::string_view title);

// Tells an extension-store item page that its extension is installed.
void mark_store_item(App& app, uint64_t tab);

// Keeps a tab's icon on disk as its site's icon; a failure costs only it.
void store_site_icon(std::string_view host, const std::vector<uint8_t>& image);

// The pages put an image's revision (an icon's, a snapshot's) into its
// address so that a new value reloads it; 0 means "no image", so a wrapped
// counter goes on at 1.
void bump_image_revision(uint32_t& revision);

// Whether an icon declared by `page` came while the view went on to another
// site than `url`: it is then neither the page's nor the site's. An empty
// `page` is the view's own.
bool icon_of_another_site(std::string_view url, std::string_view page);

// Whether the tab's page is on screen in the active window: the active tab,
// or either of the two panes split view shows.
bool is_tab_visible(const App& app, uint64_t tab);
// Finishes an overview opening that waited for this tab's snapshot; false
// when none waited.
bool finish_overview_open_for(App& app, uint64_t tab);
// Shows the new snapshot in the tab preview when it shows this tab.
void refresh_tab_preview(App& app, uint64_t tab);

}  // namespace orvel::win
