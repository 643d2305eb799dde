/*
 * Builds the platform and a window before each test and takes them down after it. Tests pass a
 * ViewSpec with their hooks to view(), then wait in run_until(), which drives the loop until what
 * the hooks recorded satisfies a condition.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/gtk/gtk_platform.h"

namespace orvel::testing {

// One toolkit per test, with its stores in a fresh folder, and one window
// to hold the test's views.
class GtkPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("orvel-e2e-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    auto made = platform::make_gtk_platform((dir_ / "WebView").string());
    ASSERT_TRUE(made.ok()) << made.message();
    platform_ = std::move(*made);
    auto window = platform_->create_window({.title = "Orvel e2e", .w = 800, .h = 600});
    ASSERT_TRUE(window.ok()) << window.message();
    window_ = std::move(*window);
  }
  void TearDown() override {
    // Views go before the window they were created in, and the window before the platform that
    // made it; the folder goes last.
    views_.clear();
    window_.reset();
    platform_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  platform::WebView& view(platform::ViewSpec spec) {
    if (spec.name.empty()) spec.name = "view";
    auto made = platform_->create_view(*window_, std::move(spec));
    if (!made.ok()) ADD_FAILURE() << made.message();
    views_.push_back(std::move(*made));
    // The reference survives later view() calls: growing the vector moves the pointers, not the
    // views.
    return *views_.back();
  }

  // Runs the real loop until `done` holds, checking after every batch; false
  // after `limit`.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    using namespace std::chrono_literals;
    platform::EventLoop<int> loop(*platform_);
    const platform::Instant give_up = platform_->now() + limit;
    int code = loop.run([&](platform::EventLoop<int>::Event&&, platform::ControlFlow& flow) {
      // The condition is tested before the deadline, so one that holds at the last moment still
      // counts.
      if (done()) return flow.exit(0);
      if (platform_->now() >= give_up) return flow.exit(1);
      // Waking every 20 ms lets a condition that changes without a loop event be noticed.
      flow.wait_until(platform_->now() + 20ms);
    });
    return code == 0;
  }

  std::filesystem::path dir_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<platform::Window> window_;
  std::vector<std::unique_ptr<platform::WebView>> views_;
};

}  // namespace orvel::testing
