#include "win/content/content_view.h"

#include <openssl/sha.h>

#include <fmt/format.h>

#include <chrono>

#include "core/helpers/helpers.h"
#include "core/log/log.h"
#include "core/settings/host_lists.h"

#include "win/content/blocked_count.h"
#include "win/content/content_hooks.h"
#include "win/content/content_registry.h"
#include "win/content/https_only.h"
#include "win/content/page_message_budget.h"
#include "win/content/view_rules.h"
#include "win/downloads/download_hooks.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::content";

}  // namespace

std::string content_user_agent() {
  return "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.6 Safari/605.1.15 "
         "Orvel/0.1.29";
}

platform::Uuid profile_store_id(std::string_view profile_key) {
  const std::string text = "orvel-profile:" + std::string(profile_key);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  platform::Uuid id{};
  std::copy_n(digest, id.size(), id.begin());
  id[6] = static_cast<uint8_t>((id[6] & 0x0F) | 0x80);
  id[8] = static_cast<uint8_t>((id[8] & 0x3F) | 0x80);
  return id;
}

void delete_profile_data_store(platform::Platform& platform, const platform::Uuid& id, std::string_view profile_key) {
  auto warn = [key = std::string(profile_key)](std::string_view why) {
    log::warn(kTarget, fmt::format("không xoá được dữ liệu hồ sơ {}: {}", key, why));
  };
  if (!platform.on_main_thread()) return warn("not on the main thread");
  platform.remove_profile_store(id, [warn](std::string error) {
    if (!error.empty()) warn(error);
  });
}

void set_app_appearance(platform::Platform& platform, Theme theme) {
  if (!platform.on_main_thread()) return;
  platform.set_app_appearance(theme == Theme::Light  ? platform::Appearance::Light
                              : theme == Theme::Dark ? platform::Appearance::Dark
                                                     : platform::Appearance::System);
}

Result<ContentView> create_content_view(const ContentViewRequest& request, platform::Platform& platform,
                                        platform::Window& window, const AppProxy& proxy,
                                        const std::shared_ptr<ContentRegistry>& registry) {
  auto state = std::make_shared<ViewState>(request.view_id);
  auto entry = std::make_shared<PolledView>(PolledView{.proxy = proxy, .state = state, .view_id = request.view_id});

  platform::ViewSpec spec;
  spec.name = "tab-" + std::to_string(request.view_id);
  spec.url = request.url;
  spec.history = request.history;
  spec.user_agent = content_user_agent();
  if (!request.page_world_helper.empty())
    spec.start_scripts.push_back({.text = request.page_world_helper, .world = platform::ScriptWorld::Page});
  if (!request.page_helper.empty())
    spec.start_scripts.push_back({.text = request.page_helper, .world = platform::ScriptWorld::Helper});
  spec.start_scripts.push_back({.text = std::string(kFocusHookScript), .world = platform::ScriptWorld::Helper});
  // A private view's store lives in memory alone; there is no fallback to a
  // store on disk.
  if (request.incognito) {
    spec.store = platform::ViewSpec::Ephemeral;
  } else {
    spec.store = platform::ViewSpec::Profile;
    spec.store_id = profile_store_id(request.profile_key);
  }
  spec.frame = request.frame;
  spec.dev_extras = request.dev_tools;
  spec.hooks = content_view_hooks(proxy, state, entry, request.origin,
                                  PageMessageBudget::make(request.view_id, [&platform] { return platform.now(); }));
  count_blocked_requests(spec.hooks, state, registry);
  add_https_only_hooks(spec.hooks, entry, registry);
  add_download_hooks(spec.hooks,
                     {.proxy = proxy, .platform = &platform, .registry = registry, .view_id = request.view_id});
  // The poll would give a new page its list only after its first requests
  // left: the list follows the page's site as soon as the load is decided.
  spec.hooks.navigation_decided = [&platform, weak_registry = std::weak_ptr<ContentRegistry>(registry),
                                   weak_entry = std::weak_ptr<PolledView>(entry)](std::string url) {
    auto live = weak_registry.lock();
    auto polled = weak_entry.lock();
    if (!live || !polled) return;
    note_decided_navigation(*polled, live->shared, std::move(url), platform.now());
    keep_polling(platform, live);
  };

  // A site the user allowed pop-ups opens them without a click too; the
  // main loop's window handling still decides each one.
  spec.hooks.windows_without_gesture = [weak_registry = std::weak_ptr<ContentRegistry>(registry)](std::string url) {
    auto live = weak_registry.lock();
    return live && popups_allowed_for_host(live->shared.popup_allow, url_host(url).value_or(""));
  };
  spec.windows_without_gesture = spec.hooks.windows_without_gesture(request.url);
  // Until a start's first list is in force, the requests of the pages
  // made for the start wait for it.
  if (registry->shared.start_rules_pending)
    spec.hooks.hold_navigation = [weak_registry = std::weak_ptr<ContentRegistry>(registry)] {
      auto live = weak_registry.lock();
      return live && live->shared.start_rules_pending;
    };

  // The view is read as the engine reports each change, loads that start
  // and end between two passes too; the pass runs on for a while after.
  spec.hooks.load_moved = [&platform, weak_registry = std::weak_ptr<ContentRegistry>(registry),
                           weak_entry = std::weak_ptr<PolledView>(entry)] {
    auto live = weak_registry.lock();
    auto polled = weak_entry.lock();
    if (!live || !polled) return;
    poll_content_view(*live, *polled, platform.now());
    keep_polling(platform, live);
  };

  auto built = platform.create_view(window, std::move(spec));
  if (!built) return built.error();
  std::unique_ptr<platform::WebView> view = std::move(*built);
  entry->view = view.get();
  registry->views.push_back(entry);
  keep_polling(platform, registry);
  set_app_appearance(platform, request.theme);
  ContentView made{.view = std::move(view), .state = std::move(state)};
  made.frame_id = made.view->page_id();
  made.registration = PollRegistration(registry, made.view.get());
  return made;
}

}  // namespace orvel::win
