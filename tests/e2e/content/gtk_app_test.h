#pragma once

// The browser's window code on the real GTK backend and a virtual display
// of the test's own, so that no other test's window covers what the test
// reads back. GTK opens the display that DISPLAY names when the platform is
// made; under ctest each test runs in a process of its own.
//
// Include this header last: it brings Xlib's macros (None, Success …),
// which would rename the browser's own names.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/profiles/profiles.h"
#include "platform/gtk/gtk_platform.h"
#include "support/temp_dir.h"
#include "win/app/app.h"
#include "win/multiwin/window_build.h"

// Last, as above.
#include "support/x_display.h"

namespace orvel::win::testing {

// `Base` is the test base (::testing::Test or a parameterised one); the
// display is `width` × `height` pixels at GTK scale `scale`.
template <class Base>
class GtkAppTest : public Base {
 protected:
  GtkAppTest(int width, int height, int scale)
      : display{width, height},
        display_name{"DISPLAY", display.name()},
        gdk_scale{"GDK_SCALE", std::to_string(scale)} {}

  orvel::testing::TempDir dir;
  orvel::testing::ScopedEnv data_dir{"ORVEL_DATA_DIR", (dir / "data").string()};
  orvel::testing::VirtualDisplay display;
  orvel::testing::ScopedEnv display_name;
  orvel::testing::ScopedEnv gdk_scale;
  std::unique_ptr<platform::Platform> platform;
  std::unique_ptr<AppLoop> loop;
  std::unique_ptr<App> app;

  void SetUp() override {
    ASSERT_TRUE(display.get());
    auto made = platform::make_gtk_platform((dir / "WebView").string());
    ASSERT_TRUE(made.ok()) << made.message();
    platform = std::move(*made);
    loop = std::make_unique<AppLoop>(*platform);
    app = std::make_unique<App>(*platform, loop->proxy());
    app->profiles = profiles::default_profiles();
  }
  void TearDown() override {
    app.reset();
    loop.reset();
    platform.reset();
  }

  // Makes the app's browser window, `width` × `height` at `at` (where the
  // system puts it when none), holding no tab yet; false, with the test
  // failed, when it cannot be made.
  bool make_window(int width, int height, std::optional<platform::PointPx> at = std::nullopt) {
    auto window = create_browser_window(*platform, at, WindowKind{}, width, height);
    EXPECT_TRUE(window.ok()) << window.message();
    if (!window.ok()) return false;
    app->win.window = std::move(*window);
    app->win.tabs = tabs::empty_tab_store(0);
    return true;
  }

  // Runs the loop until `done` holds, looking every 100 ms; false after
  // `limit`. The loop can run once only: a test's steps go in one run.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    const platform::Instant give_up = platform->now() + limit;
    platform::Instant next_look = platform->now();
    const int code = loop->run([&](AppLoop::Event&&, platform::ControlFlow& flow) {
      const platform::Instant now = platform->now();
      if (now >= next_look) {
        if (done()) return flow.exit(0);
        next_look = now + 100ms;
      }
      if (now >= give_up) return flow.exit(1);
      flow.wait_until(next_look);
    });
    return code == 0;
  }
};

}  // namespace orvel::win::testing
