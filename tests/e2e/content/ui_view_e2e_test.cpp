// The views of the browser's own pages stay on the internal origin in the
// real engine: whatever way their page tries to reach the web, no request
// leaves.

#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/content/held_internal.h"
#include "e2e/gtk_fixture.h"
#include "e2e/loopback_server.h"
#include "support/app_event_text.h"
#include "win/app/ui_views.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

// A page that tries one way out; its title says when it did.
std::string escaping_page(const std::string& attempt) {
  return "<!doctype html><meta charset=utf-8><title>start</title><body><script>" + attempt +
         ";setTimeout(()=>{document.title='tried'},300)</script>";
}

class UiViewE2E : public orvel::testing::GtkPlatformTest {
 protected:
  void TearDown() override {
    held_internal_requests().clear();
    GtkPlatformTest::TearDown();
  }
  orvel::testing::EventSink sink;
};

TEST_F(UiViewE2E, TheChromePageCannotLeaveTheInternalOrigin) {
  orvel::testing::LoopbackServer server("<!doctype html><title>web</title>");
  const std::string out = server.url("/out");
  const std::string ways[] = {
      "const f=document.createElement('iframe');f.src='" + out + "';document.body.append(f)",
      "window.open('" + out + "')",
      "const a=document.createElement('a');a.href='" + out + "';document.body.append(a);a.click()",
      "const f=document.createElement('form');f.action='" + out + "';document.body.append(f);f.submit()",
      "location.href='" + out + "'",
      "history.pushState({},'','#x');location.replace('" + out + "')",
  };
  for (const std::string& way : ways) {
    held_internal_requests().clear();
    std::string title;
    platform::ViewSpec spec = ui_view_spec("shell", sink.proxy(),
                                           [](std::string text) { return AppEvent::ShellIpc{.text = std::move(text)}; },
                                           nullptr, std::nullopt, {});
    spec.hooks.title = [&title](std::string t) { title = std::move(t); };
    view(std::move(spec));

    ASSERT_TRUE(run_until([] { return !held_internal_requests().empty(); })) << way;
    ASSERT_EQ(held_internal_requests().front().url, "orvel://localhost/shell");
    const std::string page = escaping_page(way);
    held_internal_requests().front().reply({200,
                                            {{"Content-Type", "text/html; charset=utf-8"}},
                                            std::make_shared<const platform::Bytes>(page.begin(), page.end())});
    (void)run_until([&] { return title == "tried" || !server.requested().empty(); });
    // Time for a request that did get out to reach the server.
    (void)run_until([] { return false; }, 500ms);
    EXPECT_EQ(server.requested(), std::vector<std::string>{}) << way;
    EXPECT_EQ(title, "tried") << way;
    views_.clear();
  }
}

}  // namespace
}  // namespace orvel::win::testing
