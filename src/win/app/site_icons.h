#pragma once

// The site icons the browser keeps on disk, one sealed file per site, for
// its own pages to show.

#include <filesystem>
#include <string>
#include <vector>

#include "win/app/app.h"

namespace orvel::win {

// The data directory's site-icons folder.
std::filesystem::path site_icons_dir();

// Starts fetching the icons of the hosts that have none on disk yet; one
// such job at a time, which ends with IconsFetched.
void fetch_site_icons(App& app, const std::vector<std::string>& hosts);

// The icon job has ended: another may start.
void site_icons_fetched(App& app);

}  // namespace orvel::win
