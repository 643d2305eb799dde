// Site icons on the real engine: the icon a page on 127.0.0.1 declares is
// picked, fetched by the browser's own icon job, shown on its tab and kept
// sealed as the site's icon, which the browser's pages then load; a
// private tab's icon stays on its tab.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/images/site_icon_path.h"
#include "core/vault/file_io.h"
#include "core/vault/sealed.h"
#include "e2e/content/held_internal.h"
#include "e2e/loopback_server.h"
#include "support/data_key.h"
#include "support/icon_images.h"
#include "win/app/icon_fetches.h"
#include "win/app/internal_routes.h"
#include "win/app/tab_lifecycle.h"
#include "win/content/view_ops.h"
#include "win/mod/tab_events.h"
#include "win/mod/tab_lookup.h"
#include "win/multiwin/window_build.h"

// Last: it brings Xlib's macros (None, Success …).
#include "e2e/content/gtk_app_test.h"

namespace orvel::win::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string page_declaring(const std::string& icons) {
  return "<!doctype html><html><head><title>trang</title>" + icons + "</head><body>trang</body></html>";
}

// An internal page loads the site's icon and puts its size into its title.
constexpr const char* kLoadSiteIcon =
    "const i=new Image();i.onload=()=>{document.title='icon '+i.naturalWidth+'x'+i.naturalHeight};"
    "i.onerror=()=>{document.title='icon failed'};i.src='orvel://localhost/site-icon/127.0.0.1';";

class SiteIconE2E : public GtkAppTest<::testing::Test> {
 protected:
  SiteIconE2E() : GtkAppTest(1920, 1080, 1) {}

  void SetUp() override {
    orvel::testing::use_data_key(key);
    GtkAppTest::SetUp();
    ASSERT_TRUE(make_window(1280, 820));
    app->win.window->show(true);
    app->icons = std::make_shared<IconFetches>(content_user_agent(), platform->image_decoder());
    net::PublicResolver loopback;
    loopback.test_allow_loopback = true;
    app->icons->use_resolver(loopback);
    app->content->icons = app->icons;
  }
  void TearDown() override {
    held_internal_requests().clear();
    GtkAppTest::TearDown();
    orvel::testing::use_data_key(std::nullopt);
  }

  fs::path folder() const { return dir / "data" / "site-icons"; }
  std::vector<fs::path> stored_files() const {
    std::vector<fs::path> out;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder(), ignored)) out.push_back(entry.path());
    return out;
  }

  vault::DataKey key = orvel::testing::test_key();
};

TEST_F(SiteIconE2E, APagesIconReachesItsTabTheDiskAndTheBrowsersPages) {
  const std::string small = orvel::testing::make_png(16, 16);
  const std::string large = orvel::testing::make_png(180, 180);
  const std::string own = orvel::testing::make_png(32, 32, orvel::testing::noise(4));
  orvel::testing::LoopbackServer web(
      page_declaring(R"(<link rel="apple-touch-icon" sizes="180x180" href="/large.png">)"
                     R"(<link rel="icon" type="image/png" sizes="16x16" href="/small.png">)"
                     R"(<link rel="icon" type="image/svg+xml" href="/vector">)"),
      {{"/small.png", {"Content-Type: image/png\r\n", small}},
       {"/large.png", {"Content-Type: image/png\r\n", large}},
       {"/private", {"Content-Type: text/html\r\n", page_declaring(R"(<link rel="icon" href="/own.png">)")}},
       {"/own.png", {"Content-Type: image/png\r\n", own}}});

  // In turn: a private tab, a normal one, then an internal page asking for
  // the site's icon.
  std::optional<uint64_t> private_tab, normal_tab, internal_tab;
  std::optional<std::string> internal_title;
  int step = 0;
  const platform::Instant give_up = platform->now() + 60s;
  const int code = loop->run([&](AppLoop::Event&& e, platform::ControlFlow& flow) {
    if (auto* event = std::get_if<AppEvent>(&e)) {
      if (auto* icon = std::get_if<AppEvent::Favicon>(&event->value)) on_favicon(*app, std::move(*icon));
      if (auto* done = std::get_if<AppEvent::NavCompleted>(&event->value); done && done->tab == internal_tab)
        if (TabView* view = find_view(*app, *internal_tab)) evaluate_page_script(*view, kLoadSiteIcon);
      if (auto* title = std::get_if<AppEvent::TitleChanged>(&event->value);
          title && title->tab == internal_tab && title->title.starts_with("icon"))
        internal_title = title->title;
    }
    for (HeldRequest& request : held_internal_requests())
      request.reply(internal_response(request.origin, request.request));
    held_internal_requests().clear();

    if (step == 0) {
      private_tab = open_tab(*app, web.url("/private"), std::nullopt, true, std::nullopt, true);
      step = 1;
    } else if (step == 1 && app->images->icon(*private_tab)) {
      normal_tab = open_tab(*app, web.url("/page"), std::nullopt, false, std::nullopt, true);
      step = 2;
    } else if (step == 2 && app->images->icon(*normal_tab)) {
      internal_tab = open_tab(*app, "orvel://localhost/newtab", std::nullopt, false, std::nullopt, true);
      step = 3;
    } else if (step == 3 && internal_title) {
      return flow.exit(0);
    }
    const platform::Instant now = platform->now();
    if (now >= give_up) return flow.exit(1);
    flow.wait_until(now + 50ms);
  });
  ASSERT_EQ(code, 0) << "step " << step;

  // Each tab shows the bytes of its own page's icon: the one nearest 32
  // pixels among those declared, never the SVG one.
  const auto icon_of = [&](uint64_t tab) {
    const auto image = app->images->icon(tab);
    return image ? std::string(image->begin(), image->end()) : std::string();
  };
  EXPECT_EQ(icon_of(*private_tab), own);
  EXPECT_EQ(icon_of(*normal_tab), small);
  const std::vector<std::string> asked = web.requested();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/large.png"), 0);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/vector"), 0);

  // One file, under the site's keyed name, sealed, holding the normal
  // tab's icon: the private tab's never reached the disk.
  const fs::path file = *images::site_icon_path(folder(), "127.0.0.1");
  EXPECT_EQ(stored_files(), std::vector<fs::path>{file});
  EXPECT_EQ(file.filename().string().size(), 32 + 4u);
  const vault::ReadResult stored = vault::read_file(file);
  ASSERT_TRUE(stored.ok());
  EXPECT_TRUE(stored.value().starts_with("ORVENC1"));
  const vault::ReadResult opened = vault::open_sealed_with(&key, stored.value());
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.value(), small);

  // The browser's page loaded it as a picture of its size.
  EXPECT_EQ(internal_title, "icon 16x16");
}

}  // namespace
}  // namespace orvel::win::testing
