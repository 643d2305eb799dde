// Tab pictures on the real engine: the snapshot of a web page on 127.0.0.1
// is a PNG 480 pixels wide at scale 1, kept in memory and sealed on disk;
// a private tab, an internal page and a local file get a picture in memory
// only.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/thumbs/thumbnail_names.h"
#include "core/vault/file_io.h"
#include "core/vault/sealed.h"
#include "e2e/content/held_internal.h"
#include "e2e/loopback_server.h"
#include "support/data_key.h"
#include "support/files.h"
#include "win/app/internal_routes.h"
#include "win/app/page_capture.h"
#include "win/app/tab_lifecycle.h"
#include "win/mod/tab_events.h"
#include "win/multiwin/window_build.h"

// Last: it brings Xlib's macros (None, Success …).
#include "e2e/content/gtk_app_test.h"

namespace orvel::win::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The width in a PNG's header; 0 when the bytes are no PNG.
uint32_t png_width(std::string_view png) {
  if (png.size() < 24 || png.substr(0, 8) != "\x89PNG\r\n\x1a\n" || png.substr(12, 4) != "IHDR") return 0;
  uint32_t width = 0;
  for (size_t i = 16; i < 20; ++i) width = width << 8 | static_cast<unsigned char>(png[i]);
  return width;
}

class ThumbnailE2E : public GtkAppTest<::testing::Test> {
 protected:
  ThumbnailE2E() : GtkAppTest(1920, 1080, 1) {}

  void SetUp() override {
    orvel::testing::use_data_key(key);
    GtkAppTest::SetUp();
  }
  void TearDown() override {
    held_internal_requests().clear();
    GtkAppTest::TearDown();
    orvel::testing::use_data_key(std::nullopt);
  }

  void build_window() {
    ASSERT_TRUE(make_window(1280, 820));
    app->win.insets = {0, 90, 0, 0};
    app->win.window->show(true);
    app->win.scale = app->win.window->scale();
  }

  // Opens each address in a tab of its own, one after the other, and takes
  // a snapshot of it once loaded; false when a snapshot does not come.
  bool capture_each(const std::vector<std::pair<std::string, bool>>& pages) {
    size_t next = 0;
    std::optional<uint64_t> current;
    bool loaded = false, captured = false;
    std::optional<platform::Instant> capture_at;
    const platform::Instant give_up = platform->now() + 60s;
    const int code = loop->run([&](AppLoop::Event&& e, platform::ControlFlow& flow) {
      if (auto* event = std::get_if<AppEvent>(&e)) {
        if (auto* done = std::get_if<AppEvent::NavCompleted>(&event->value); done && done->tab == current)
          loaded = true;
        if (auto* thumb = std::get_if<AppEvent::Thumbnail>(&event->value)) {
          if (thumb->tab == current) captured = true;
          on_thumbnail(*app, std::move(*thumb));
        }
      }
      // The browser's own pages by the real routes.
      for (HeldRequest& request : held_internal_requests())
        request.reply(internal_response(request.origin, request.request));
      held_internal_requests().clear();

      const platform::Instant now = platform->now();
      if (!current || captured) {
        if (next == pages.size()) return flow.exit(0);
        const auto& [url, incognito] = pages[next++];
        current = open_tab(*app, url, std::nullopt, incognito, std::nullopt, true);
        tabs_opened.push_back(*current);
        loaded = captured = false;
        capture_at.reset();
      } else if (loaded && !capture_at) {
        // A moment for the page to be drawn.
        capture_at = now + 300ms;
      } else if (capture_at && now >= *capture_at) {
        capture_page(*app, *current);
        capture_at = now + 5s;  // again, should this one be lost
      }
      if (now >= give_up) return flow.exit(1);
      flow.wait_until(now + 50ms);
    });
    return code == 0;
  }

  vault::DataKey key = orvel::testing::test_key();
  std::vector<uint64_t> tabs_opened;
};

TEST_F(ThumbnailE2E, OnlyAWebPageOfANormalTabIsKeptOnDiskSealed) {
  orvel::testing::LoopbackServer web(
      "<!doctype html><title>trang</title><body style=\"background:#3a6\"><h1>Xin chào</h1></body>");
  const fs::path local = dir / "page.html";
  orvel::testing::write_bytes(local, "<!doctype html><title>tệp</title><body>tệp</body>");
  build_window();
  app->settings.thumbnails = true;
  ASSERT_EQ(app->win.scale, 1);

  const std::string page = web.url("/trang");
  ASSERT_TRUE(capture_each({{page, false},
                            {web.url("/rieng"), true},
                            {"orvel://localhost/newtab", false},
                            {"file://" + local.string(), false}}));
  app->thumbnail_writers.wait();

  // Every tab has its picture in memory, 480 pixels wide.
  ASSERT_EQ(tabs_opened.size(), 4u);
  for (uint64_t id : tabs_opened) {
    const auto image = app->images->thumb(id);
    ASSERT_TRUE(image) << id;
    EXPECT_EQ(png_width(std::string(image->begin(), image->end())), 480u) << id;
  }

  // Only the web page of the normal tab has a file.
  const fs::path folder = dir / "data" / "Thumbnails";
  const fs::path file = thumbs::thumbnail_path(folder, "default", page, &key);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  EXPECT_EQ(files, std::vector<fs::path>{file});
  EXPECT_EQ(file.filename().string().size(), 8 + 1 + 24 + 4u);

  const vault::ReadResult stored = vault::read_file(file);
  ASSERT_TRUE(stored.ok());
  EXPECT_TRUE(stored.value().starts_with("ORVENC1"));
  vault::ReadResult opened = vault::open_sealed_with(&key, stored.value());
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(png_width(opened.value()), 480u);
  const auto in_memory = app->images->thumb(tabs_opened[0]);
  EXPECT_EQ(opened.value(), std::string(in_memory->begin(), in_memory->end()));
}

}  // namespace
}  // namespace orvel::win::testing
