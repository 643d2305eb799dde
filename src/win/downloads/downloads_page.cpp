#include "win/downloads/downloads_page.h"

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/downloads/download.h"
#include "core/downloads/download_folder.h"
#include "core/downloads/download_list.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "win/app/page_post.h"
#include "win/app/tab_searches.h"

namespace orvel::win {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kPushEvery{500};
// The presence check of finished files stops after this, so files on slow
// or absent disks cannot stall the loop.
constexpr milliseconds kPresenceBudget{120};

bool regular_file(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// A record as pages get it. The folder part of the path comes from the
// system and need not be UTF-8; one ill-formed byte would void the message.
json::Value page_item(const downloads::Download& d) {
  json::Value item = json::to_value(d);
  item["path"] = paths::path_text(d.path);
  return item;
}

}  // namespace

json::Value downloads_page_json(const App& app) {
  json::Value items = json::Value::array();
  for (const downloads::Download& d : app.downloads) items.push_back(page_item(d));
  return {{"type", "downloads"},
          {"items", std::move(items)},
          {"dir", paths::path_text(downloads::download_dir(app.settings.download_dir))},
          {"now", log::epoch_ms_now()}};
}

json::Value active_downloads_json(const App& app) {
  json::Value items = json::Value::array();
  for (const downloads::Download* d : downloads::active_downloads(app.downloads)) items.push_back(page_item(*d));
  return items;
}

std::vector<uint64_t> downloads_page_tabs(App& app) {
  return live_page_tabs(app, "downloads");
}

void refresh_downloads(App& app, bool force) {
  const Instant now = app.platform.now();
  if (!force && (!app.tick.downloads_changed || now - app.tick.last_downloads_page_push < kPushEvery)) return;
  app.tick.downloads_changed = false;
  app.tick.last_downloads_page_push = now;
  const std::vector<uint64_t> tabs = downloads_page_tabs(app);
  if (tabs.empty()) return;
  const json::Value message = downloads_page_json(app);
  for (uint64_t tab : tabs) post_to_page(app, tab, message);
}

void send_downloads(App& app, std::optional<uint64_t> page) {
  const Instant start = app.platform.now();
  for (downloads::Download& d : app.downloads) {
    if (d.state != downloads::kDone || d.path.empty()) continue;
    if (app.platform.now() - start > kPresenceBudget) break;
    d.missing = !regular_file(d.path);
  }
  if (page) {
    post_to_page(app, *page, downloads_page_json(app));
  } else {
    refresh_downloads(app, true);
  }
}

}  // namespace orvel::win
