#include "platform/gtk/platform_impl.h"

#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <utility>

#include "core/paths/paths.h"
#include "platform/gtk/automation.h"
#include "platform/gtk/downloads.h"
#include "platform/gtk/rule_store.h"
#include "platform/gtk/scheme.h"
#include "platform/gtk/store_key.h"
#include "platform/gtk/store_removal.h"
#include "platform/gtk/test_site_proxy.h"
#include "platform/gtk/view_impl.h"
#include "platform/gtk/web_processes.h"
#include "platform/gtk/website_data.h"

namespace orvel::platform::gtk {

namespace {

// The engine's own default is 30 s.
constexpr double kMemoryPollSeconds = 120;

std::string hex(const Uuid& id) {
  std::string out;
  for (uint8_t b : id) out += fmt::format("{:02x}", b);
  return out;
}

}  // namespace

std::string context_key(ViewSpec::Store store, const Uuid& id) {
  return store == ViewSpec::Profile ? "Stores/" + hex(id) : "ui";
}

// The website data of one store folder, made once. The engine runs one
// network process per data manager.
WebKitWebsiteDataManager* GtkPlatform::manager_for(const std::string& key) {
  namespace fs = std::filesystem;
  auto it = managers_.find(key);
  if (it != managers_.end()) return it->second.get();
  // Made here, private, before the engine makes them by the umask. When
  // that fails the engine still gets the folders and tries itself.
  const paths::EngineDirs dirs = paths::engine_dirs(fs::path(webview_dir_) / key);
  if (Status made = paths::make_engine_dirs(dirs); !made) log::warn(kLogTarget, made.message());
  auto* manager = webkit_website_data_manager_new("base-data-directory", dirs.data.c_str(), "base-cache-directory",
                                                  dirs.cache.c_str(), nullptr);
  // Without a file of their own the engine keeps cookies in memory only,
  // and a restart would sign the user out everywhere.
  const std::string cookies = (dirs.data / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager), cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  apply_cookie_policy(manager);
  managers_.emplace(key, Ref<WebKitWebsiteDataManager>::take(manager));
  return manager;
}

void GtkPlatform::share_ui_store(const Uuid& profile) {
  if (!contexts_.contains(context_key(ViewSpec::Ui, {}))) ui_store_ = profile;
}

// One context per data store: in this engine the website data belongs to
// the context. Incognito views live on the UI context as ephemeral views.
// The UI context may take a profile's website data (share_ui_store): its
// views then need no network process of their own.
WebKitWebContext* GtkPlatform::context_for(ViewSpec::Store store, const Uuid& id) {
  const std::string key = context_key(store, id);
  auto it = contexts_.find(key);
  if (it != contexts_.end()) return it->second.get();
  const bool shared = store != ViewSpec::Profile && ui_store_;
  // Each web process measures its own memory use on this clock, and the
  // measurement walks the whole of the process's memory map: tens of
  // milliseconds of processor time in every idle page, the chrome's
  // included. Memory grows over minutes, not seconds; a slower clock only
  // delays the engine's freeing of caches under pressure a little.
  const std::unique_ptr<WebKitMemoryPressureSettings, decltype(&webkit_memory_pressure_settings_free)> pressure(
      webkit_memory_pressure_settings_new(), webkit_memory_pressure_settings_free);
  webkit_memory_pressure_settings_set_poll_interval(pressure.get(), kMemoryPollSeconds);
  // The context keeps a copy of the settings.
  auto* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager",
                                      manager_for(shared ? context_key(ViewSpec::Profile, *ui_store_) : key),
                                      "memory-pressure-settings", pressure.get(), nullptr));
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
  // The browser speaks Vietnamese: so do the engine's own texts and media
  // controls, and sites are asked for Vietnamese first. Left alone, the
  // engine passes on the process locale's name, often a bare "C".
  static constexpr const char* kLanguages[] = {"vi-VN", "vi", "en-US", "en", nullptr};
  webkit_web_context_set_preferred_languages(context, kLanguages);
  pages_report_ = load_web_process_module(context) && pages_report_;
  register_orvel_scheme(context, *this);
  watch_downloads(context, *this);
  if (automation_key_ == key) allow_context_automation(context, *this);
#ifdef ORVEL_TEST_SEAMS
  if (test_site_proxy_) {
    if (Status routed = route_to_test_site_proxy(context, *test_site_proxy_); !routed)
      log::warn(kLogTarget, routed.message());
  }
#endif
  contexts_.emplace(key, Ref<WebKitWebContext>::take(context));
  return context;
}

void GtkPlatform::remove_profile_store(const Uuid& id, std::function<void(std::string error)> done) {
  namespace fs = std::filesystem;
  for (const auto& [widget, view] : views_)
    if (view->store() == ViewSpec::Profile && view->store_id() == id) return done("data store is currently opened");
  const std::string key = "Stores/" + hex(id);
  const fs::path folder = fs::path(webview_dir_) / key;
  auto it = contexts_.find(key);
  if (it == contexts_.end()) return remove_store({}, folder, std::move(done));
  // Emptied through its manager first, so nothing of it stays in the
  // engine's memory; the context goes with the folder.
  Ref<WebKitWebContext> context = std::move(it->second);
  contexts_.erase(it);
  // The UI context may hold on to the same website data; a store made
  // for the folder later starts afresh.
  managers_.erase(key);
  remove_store(std::move(context), folder, std::move(done));
}

// Through the profile's data manager, the very one its views use or will
// use: made here when the profile has no view yet, as after a start whose
// restored tabs all sleep.
Status GtkPlatform::clear_profile_store(const Uuid& id, std::function<void(std::string error)> done) {
  if (!on_main_thread()) return fail("not on the main thread");
  clear_website_data(manager_for(context_key(ViewSpec::Profile, id)), nullptr, std::move(done));
  return {};
}

std::unique_ptr<RuleStore> GtkPlatform::open_rule_store(const std::string& folder) {
  // Private like the data stores, and made before the engine writes there.
  if (Status made = paths::make_private_dirs(folder); !made) log::warn(kLogTarget, made.message());
  return std::make_unique<RuleStoreImpl>(folder);
}

}  // namespace orvel::platform::gtk
