// The signal that a page has the keyboard comes from the browser's own
// hook in the isolated world; a page posting the same text changes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/gtk_fixture.h"
#include "e2e/loopback_server.h"
#include "support/app_event_text.h"
#include "support/child_process.h"
#include "win/content/content_registry.h"
#include "win/content/content_view.h"
#include "win/content/view_ops.h"

namespace orvel::win::testing {
namespace {

class FocusSignalE2E : public orvel::testing::GtkPlatformTest {
 protected:
  void TearDown() override {
    views.clear();
    GtkPlatformTest::TearDown();
  }

  bool wait_for(const std::string& event) {
    return run_until([&] {
      for (auto& e : sink.take()) seen.push_back(std::move(e));
      return std::ranges::count(seen, event) > 0;
    });
  }

  std::shared_ptr<ContentRegistry> registry = std::make_shared<ContentRegistry>();
  orvel::testing::EventSink sink;
  std::vector<std::string> seen;
  std::vector<ContentView> views;
};

TEST_F(FocusSignalE2E, APagePostingTheSignalChangesNothingTheHooksSignalCounts) {
  orvel::testing::LoopbackServer server(R"(<!doctype html><p>x</p><script>
    window.ipc.postMessage('{"t":"__orvelFocus"}');
    window.ipc.postMessage('posted');
  </script>)");
  const std::string page = server.url("/page");
  auto made =
      create_content_view({.profile_key = "orvel-default", .url = page, .frame = {0, 0, 800, 600}, .view_id = 1},
                          *platform_, *window_, sink.proxy(), registry);
  ASSERT_TRUE(made) << made.message();
  views.push_back(std::move(*made));
  ContentView& view = views.back();
  window_->show(true);
  place_view(view, {0, 0, 800, 600});

  // Messages of one page arrive in order: by the time the second one is
  // here, the first was judged.
  ASSERT_TRUE(wait_for("ContentIpc 1 " + page + " posted"));
  EXPECT_EQ(std::ranges::count(seen, "ContentFocused 1"), 0);
  EXPECT_EQ(std::ranges::count_if(seen, [](const std::string& e) { return e.find("__orvelFocus") != e.npos; }), 0);

  // A pointer press the page's script makes is not the user's: the hook
  // lets it by.
  seen.clear();
  evaluate_page_script(view,
                       "dispatchEvent(new PointerEvent('pointerdown'));dispatchEvent(new FocusEvent('focus'));"
                       "window.ipc.postMessage('pressed')");
  ASSERT_TRUE(wait_for("ContentIpc 1 " + page + " pressed"));
  EXPECT_EQ(std::ranges::count(seen, "ContentFocused 1"), 0);

  // The hook hears the user's own press in the page, and its signal counts.
  orvel::testing::ChildProcess(
      "/bin/sh", {"-c",
                  "w=$(xdotool search --name '^Orvel e2e$' | head -n 1) && xdotool mousemove --window \"$w\" "
                  "--sync 200 200 click 1"})
      .wait();
  EXPECT_TRUE(wait_for("ContentFocused 1"));
}

}  // namespace
}  // namespace orvel::win::testing
