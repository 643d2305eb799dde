// The icon a loaded page declares: asked for when a web page finishes
// loading, then fetched by the browser's own icon jobs.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_resolver.h"
#include "support/icon_images.h"
#include "support/stub_http_server.h"
#include "win/app/icon_fetches.h"
#include "win/content/content_fixture.h"
#include "win/content/page_scripts.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

// What the view was asked to evaluate: one entry per script, "world: the
// picker" for the icon picker.
std::vector<std::string> picker_runs(const platform::HeadlessPlatform& desktop) {
  std::vector<std::string> out;
  for (const auto& entry : desktop.journal())
    if (entry.op.starts_with("evaluate") && entry.args == kFaviconPickerScript) out.push_back(entry.op);
  return out;
}

// Takes events until one satisfies `done` or 15 s pass.
std::vector<std::string> events_until(orvel::testing::EventSink& events, const std::function<bool()>& done) {
  std::vector<std::string> out;
  const auto give_up = std::chrono::steady_clock::now() + 15s;
  while (!done() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(10ms);
  for (std::string& e : events.take()) out.push_back(std::move(e));
  return out;
}

class FaviconPick : public ContentTest {
 protected:
  FaviconPick() {
    fake.map("icons.test", {"127.0.0.1"});
    fake.map("intranet.test", {"10.0.0.1"});
    icons->use_resolver(fake.public_resolver(true));
    registry->icons = icons;
    view = make({.view_id = 1});
  }
  ~FaviconPick() override {
    const auto give_up = std::chrono::steady_clock::now() + 15s;
    while (icons && icons->running() > 0 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(10ms);
  }

  // A page that loads and finishes; its picker answers `reply`.
  void load(const std::string& url, const std::string& reply) {
    page(view).answer_script(std::string(kFaviconPickerScript), reply);
    page(view).set_state(url, true, false, false);
    poll();
    page(view).set_state(url, false, false, false);
  }
  std::string at(const std::string& host, const std::string& path) const {
    return fmt::format("http://{}:{}{}", host, server.port(), path);
  }
  // The picker's answer naming `path` on `host`, as JSON.
  std::string answer(const std::string& host, const std::string& path) const {
    return fmt::format("\"{}\"", at(host, path));
  }

  orvel::testing::FakeResolver fake;
  orvel::testing::StubHttpServer server;
  std::shared_ptr<IconFetches> icons = std::make_shared<IconFetches>("Orvel test", images::ToolkitDecode{});
  ContentView view;
};

TEST_F(FaviconPick, OnlyAFinishedWebPageIsAskedForItsIcon) {
  struct Case {
    std::string url;
    bool asked;
  };
  const Case cases[] = {
      {"https://a.test/", true},     {"http://a.test/", true}, {"orvel://localhost/newtab", false},
      {"file:///tmp/a.html", false}, {"about:blank", false},
  };
  for (const Case& c : cases) {
    desktop.clear_journal();
    load(c.url, "null");
    (void)poll();
    EXPECT_EQ(picker_runs(desktop), c.asked ? std::vector<std::string>{"evaluate_helper"} : std::vector<std::string>{})
        << c.url;
    // A page still loading, or one already reported, is not asked again.
    (void)poll();
    EXPECT_EQ(picker_runs(desktop).size(), c.asked ? 1u : 0u) << c.url;
  }
}

TEST_F(FaviconPick, TheDeclaredIconIsFetchedForTheTabWhenItIsAPicture) {
  const std::string png = orvel::testing::make_png(16, 16);
  server.set("/icon.png", 200, "Content-Type: image/png\r\n", png);
  server.set("/page.html", 200, "Content-Type: text/html\r\n", "<html></html>");

  load("http://icons.test/", answer("icons.test", "/icon.png"));
  EXPECT_EQ(poll(), (std::vector<std::string>{"HistoryChanged 1 false false", "NavCompleted 1"}));
  EXPECT_EQ(events_until(events, [&] { return icons->running() == 0; }),
            std::vector<std::string>{"Favicon 1 " + std::to_string(png.size()) + " bytes"});

  // Anything but a picture, an answer that is no address, a host on the
  // local network: nothing comes.
  for (const std::string& reply : {answer("icons.test", "/page.html"), std::string("42"), std::string("{\"href\":1}"),
                                   answer("intranet.test", "/icon.png")}) {
    load("http://icons.test/", reply);
    (void)poll();
    EXPECT_EQ(events_until(events, [&] { return icons->running() == 0; }), std::vector<std::string>{}) << reply;
  }
  // The icon once, the page once; the intranet host never.
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(FaviconPick, AnAnswerAfterTheBrowserWentAwayStartsNothing) {
  server.set("/icon.png", 200, "Content-Type: image/png\r\n", orvel::testing::make_png(16, 16));
  page(view).set_state("http://icons.test/", true, false, false);
  (void)poll();
  page(view).set_state("http://icons.test/", false, false, false);
  (void)poll();
  icons.reset();
  page(view).complete_pending(answer("icons.test", "/icon.png"));
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace orvel::win::testing
