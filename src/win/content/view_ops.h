#pragma once

// What the browser does to a page: every operation acts on one content
// view, returns at once, and reports later results as application events
// carrying the view's id. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "win/content/content_view.h"
#include "win/mod/app_event.h"

namespace orvel::win {

// --- navigation; the poll reports what follows

// False, loading nothing, for a text the platform cannot read as an address.
bool load_view_url(ContentView& view, const std::string& url);
void reload_view(ContentView& view);
void reload_from_origin(ContentView& view);  // revalidates everything with the servers
void go_back(ContentView& view);             // without history: nothing
void go_forward(ContentView& view);
void stop_view(ContentView& view);  // stops loading the page
// Ends the view's web process; Crashed follows for the view (and for any
// view sharing the process), as for a crash.
void end_view_process(ContentView& view);

// --- showing

// Sets the frame, shows the view and brings it in front of its siblings.
void place_view(ContentView& view, platform::RectPt frame);
void hide_view(ContentView& view);
// `colour`: red in the lowest byte, then green, blue, alpha.
void set_view_background(ContentView& view, uint32_t colour);

// Clamps to 0.25..5 (not a number: 1), keeps it as the view's zoom and posts Zoom.
void set_page_zoom(ContentView& view, double zoom, const AppProxy& proxy);

// --- scripts; results and errors are ignored unless said

// In the helper's isolated world, where the page's scripts cannot see the
// browser's state nor stand in for what the script calls.
void evaluate_script(ContentView& view, const std::string& js);
// Beside the page's own scripts: only for what lives in the page's globals.
void evaluate_page_script(ContentView& view, const std::string& js);
// Clears the page origin's local and session storage and expires its cookies.
void clear_site_storage(ContentView& view);
// Posts Responsive once the page's script engine answers; a hung page never does.
void probe_responsive(ContentView& view, const AppProxy& proxy);

// --- media

void set_view_muted(ContentView& view, bool muted);
// "play", "pause", "toggle", "next", "prev", "seek" and "seekBy" go to the
// page helper with `value` (none, infinite or not a number: 0); anything
// else does nothing, "pip" too: the engine has no picture in picture.
void send_media_command(ContentView& view, std::string_view action, std::optional<double> value);

// --- find

// Selects the next match (case-insensitive, wrapping) and posts FindResult
// with the number of matches in the visible text, at most 1000. An empty
// query ends the search (its marks go), clears the selection and posts 0.
void find_in_page(ContentView& view, const std::string& query, bool backwards, const AppProxy& proxy);
// Ends the page's search: the engine's marks of its matches go.
void end_find_in_page(ContentView& view);
// The count the find script answered: its result as a decimal number,
// clamped to 0..4294967295 without the fraction; 0 for anything else.
uint32_t find_count_from(std::string_view json);

// --- other

void print_view(ContentView& view);
// Posts Thumbnail with a PNG of the visible page, 480 points wide; nothing
// when the view gives no image.
void take_view_snapshot(ContentView& view, const AppProxy& proxy);
// Removes every cookie, cache and storage of the view's data store.
void clear_view_browsing_data(ContentView& view);
// The view's address; empty when it has none.
std::string current_view_url(const platform::WebView& view);
// Wall-clock milliseconds since the Unix epoch; 0 before it.
uint64_t now_ms();

}  // namespace orvel::win
