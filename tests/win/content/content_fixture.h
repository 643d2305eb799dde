#pragma once

// Content views over the headless desktop: one window, one registry, and a
// queue that collects what the views post.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "support/app_event_text.h"
#include "win/content/content_registry.h"
#include "win/content/content_view.h"

namespace orvel::win::testing {

class ContentTest : public ::testing::Test {
 protected:
  ContentView make(ContentViewRequest request) {
    auto made = create_content_view(request, desktop, *window, events.proxy(), registry);
    if (!made) {
      ADD_FAILURE() << made.message();
      return {};
    }
    return std::move(*made);
  }
  // The page side of a view.
  static platform::HeadlessView& page(const ContentView& view) {
    return static_cast<platform::HeadlessView&>(*view.view);
  }
  std::vector<std::string> poll() {
    poll_content_views(*registry, desktop.now());
    return events.take();
  }
  // The journal's entries of one op, as "target: args".
  std::vector<std::string> calls(const std::string& op) const {
    std::vector<std::string> out;
    for (const auto& entry : desktop.journal())
      if (entry.op == op) out.push_back(entry.target + ": " + entry.args);
    return out;
  }

  platform::HeadlessPlatform desktop;
  std::unique_ptr<platform::Window> window = desktop.create_window({}).value();
  std::shared_ptr<ContentRegistry> registry = std::make_shared<ContentRegistry>();
  orvel::testing::EventSink events;
};

}  // namespace orvel::win::testing
