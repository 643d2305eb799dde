/*
 * Hands the pages the default download folder as text and the update status held in `app.updates`,
 * both asked afresh on each call.
 */
#include "win/cmd/page_feeds.h"

#include <nlohmann/json.hpp>

#include "core/downloads/download_folder.h"
#include "core/paths/paths.h"
#include "core/update/update_status.h"

namespace orvel::win {

std::string default_download_dir() {
  return paths::path_text(downloads::download_dir(""));
}

json::Value update_status_json(const App& app) {
  return update::update_status_json(app.updates.status);
}

}  // namespace orvel::win
