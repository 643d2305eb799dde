#pragma once

// What page messages hand on to other parts of the browser: name warm-up
// (host_warm_up.h), link cards, media, time limits and the extension
// store.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ipc/content_msg.h"
#include "core/json/json.h"
#include "win/app/app.h"
#include "win/app/host_warm_up.h"

namespace orvel::win {

// The pointer rests on a link of the page at `doc_url` in `tab`, or left
// it. An advertising or tracking link, by the filters in force on that
// page, gets no card: fetching it would count as a visit.
void start_link_hover(App& app, uint64_t tab, std::string_view doc_url, const ipc::content::LinkHover& hover);
void end_link_hover(App& app, uint64_t tab);

void on_media_report(App& app, uint64_t tab, const ipc::MediaReport& report);
// A page plays a file it may let the user save (win/mediasave).
void on_media_found(App& app, uint64_t tab, const std::string& url, const std::string& kind,
                    std::optional<double> duration, const std::string& label, uint32_t height,
                    const std::vector<ipc::MediaVariantIn>& variants);

// The usage row of the time limit that applies to `url`, if any.
std::optional<json::Value> limit_row_for_url(App& app, std::string_view url);

// Whether the tab shows an item page of the extension store.
bool is_store_extension_page(const App& app, uint64_t tab);

}  // namespace orvel::win
