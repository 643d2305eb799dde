// Whatever a page posts, under whatever address and mark: the browser must
// not crash, its settings must stay within their rules, and no answer may
// reach a page in another tab.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/profiles/profiles.h"
#include "core/settings/sanitize.h"
#include "core/tabs/operations.h"
#include "platform/headless/headless_platform.h"
#include "win/app/app.h"
#include "win/app/tab_lifecycle.h"
#include "win/mod/tab_events.h"

namespace {

using namespace orvel;

// Addresses the posting document may have: the tab's own, another site,
// the browser's own origin and odd texts.
constexpr std::string_view kDocs[] = {
    "http://127.0.0.1:8080/page",
    "https://www.example.com/a?b#c",
    "orvel://localhost/settings",
    "",
    "data:text/html,x",
    "http://[::1]/",
    "https://xn--bcher-kva.example/",
    "about:blank",
};

struct Browser {
  platform::HeadlessPlatform desktop;
  win::AppLoop loop{desktop};
  win::App app{desktop, loop.proxy()};
  uint64_t tab = 0;
  uint64_t other = 0;

  Browser() {
    app.profiles = profiles::default_profiles();
    app.win.id = 0;
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.window = desktop.create_window({.title = "Orvel Browser", .w = 1280, .h = 820}).value();
    app.win.shell_view = desktop.create_view(*app.win.window, {.name = "shell"}).value();
    app.win.shell_ready = true;
    app.focus_order = {0};
    tab = add("http://127.0.0.1:8080/page");
    other = add("https://other.example/");
    desktop.clear_journal();
  }

  uint64_t add(const char* url) {
    const uint64_t id = tabs::insert_new_tab(app.win.tabs, "default", false, url, std::nullopt, false, 0);
    if (!win::ensure_tab_view(app, id)) std::abort();
    return id;
  }

  bool other_tab_touched() const {
    const std::string target = "view tab-" + std::to_string(other);
    for (const auto& entry : desktop.journal())
      if (entry.target == target && entry.op.starts_with("evaluate")) return true;
    return false;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The app's files stay out of the user's home.
  static std::string dir = [] {
    char pattern[] = "/tmp/orvel-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  setenv("ORVEL_DATA_DIR", dir.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t head = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  Browser browser;
  const std::string doc(kDocs[head % std::size(kDocs)]);
  const bool from_helper = (head & 0x80) != 0;
  win::on_content_ipc(browser.app, {.url = doc, .text = text, .tab = browser.tab, .from_helper = from_helper}, nullptr);

  Settings sanitised = browser.app.settings;
  sanitize_settings(sanitised);
  if (!(sanitised == browser.app.settings)) std::abort();
  if (browser.other_tab_touched()) std::abort();
  return 0;
}
