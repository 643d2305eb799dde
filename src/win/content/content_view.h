#pragma once

// The web view a tab or a pinned side app shows its page in: its data
// store, user agent, document-start scripts, the `orvel` scheme, and the
// callbacks that turn what the view does into application events.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/settings/enums.h"
#include "platform/platform.h"
#include "win/app/internal_origin.h"
#include "win/mod/app_event.h"

namespace orvel::win {

struct ContentRegistry;

// Posted from the helper's world of every page on pointer-down and focus,
// so the browser knows the page has the keyboard; the blur case catches
// focus moving into a frame. Events a page's script makes do not count.
inline constexpr std::string_view kFocusHookScript =
    "(()=>{const s=(e)=>{if(!e.isTrusted)return;try{window.ipc.postMessage('{\"t\":\"__orvelFocus\"}')}catch(e){}};"
    "addEventListener("
    "'pointerdown',s,true);addEventListener('focus',s);addEventListener('blur',(e)=>{if(document.activeElement&&"
    "document.activeElement.tagName==='IFRAME')s(e)})})()";

// What the caller asks for.
struct ContentViewRequest {
  std::string profile_key{};        // "orvel-<profile id>"; side apps without a profile "orvel-default"
  std::string url{};                // the first address
  platform::Bytes history{};        // a back and forward list to start from, shown instead of `url`
  std::string page_helper{};        // document-start script in the helper's world; may be empty
  std::string page_world_helper{};  // document-start script beside the page's own; may be empty
  platform::RectPt frame{};
  uint64_t view_id = 0;  // the tab id, or the side app's view id
  bool incognito = false;
  Theme theme = Theme::System;
  bool dev_tools = false;   // the devTools setting: the view gets the web inspector
  InternalOrigin origin{};  // serves the view's `orvel:` requests
};

// Shared by the view, its poll entry and its callbacks.
struct ViewState {
  explicit ViewState(uint64_t id) : view_id(id) {}
  // Whether the committed page is one of the browser's own; the `orvel`
  // scheme handler reads it with every request.
  std::atomic<bool> internal_page{false};
  const uint64_t view_id;
  // What content blocking stopped on the committed page (main thread); the
  // tick copies them into the tab.
  uint32_t blocked = 0;
  uint32_t cookies_blocked = 0;
  // Requests blocked since the tick last added them to the statistics:
  // the page's count starts again with each document, so the tick cannot
  // tell from it alone how many came since it looked.
  uint32_t blocked_uncounted = 0;
};

// Takes a view out of the poll when it goes, before the view itself.
class PollRegistration {
 public:
  PollRegistration() = default;
  PollRegistration(std::weak_ptr<ContentRegistry> registry, const platform::WebView* view);
  PollRegistration(PollRegistration&& other) noexcept;
  PollRegistration& operator=(PollRegistration&& other) noexcept;
  ~PollRegistration();

 private:
  void release();
  std::weak_ptr<ContentRegistry> registry_;
  const platform::WebView* view_ = nullptr;
};

// A built content view. Dropping it unregisters it and destroys the page.
struct ContentView {
  std::unique_ptr<platform::WebView> view;
  std::shared_ptr<ViewState> state;
  double zoom = 1;
  bool shown = false;
  // The id under which a process measurement knows the page's top-level
  // frame (the view's page id); 0 while unknown.
  uint32_t frame_id = 0;
  // The filter exceptions of the page's last cosmetic answer, which its
  // later class and id queries leave out.
  std::vector<std::string> cosmetic_exceptions{};
  // Refused pop-ups the page has reported since its load began.
  uint32_t popup_reports = 0;
  PollRegistration registration{};  // declared last: released first
};

// Builds the view as a child of `window`, hidden; fails with the platform's
// error text, and then nothing is registered. Main thread only.
Result<ContentView> create_content_view(const ContentViewRequest& request, platform::Platform& platform,
                                        platform::Window& window, const AppProxy& proxy,
                                        const std::shared_ptr<ContentRegistry>& registry);

// The user agent of pages (and of the site-icon fetcher).
std::string content_user_agent();

// The website data store of a profile key: a version-8 UUID from the
// SHA-256 of "orvel-profile:<key>", the same on every run and machine.
platform::Uuid profile_store_id(std::string_view profile_key);

// Deletes a removed profile's website data store; a failure (the store is
// still open, or the call came off the main thread) is only logged.
void delete_profile_data_store(platform::Platform& platform, const platform::Uuid& id, std::string_view profile_key);

// The light or dark look of the whole application; System follows the
// desktop. Does nothing off the main thread.
void set_app_appearance(platform::Platform& platform, Theme theme);

}  // namespace orvel::win
