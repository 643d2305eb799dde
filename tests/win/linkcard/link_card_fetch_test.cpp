// Link cards fetched for real: the browser's own fetch threads against a
// server on 127.0.0.1 that stands in for a site, reached through a test
// resolver with loopback let through.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/linkcard/link_image_key.h"
#include "support/fake_resolver.h"
#include "support/stub_http_server.h"
#include "win/app/internal_routes.h"
#include "win/app/link_card_workers.h"
#include "win/app/link_cards.h"
#include "win/cmd/command_fixture.h"
#include "win/mod/handle_user_event.h"
#include "win/mod/tab_events.h"

namespace orvel::win {
namespace {

using namespace std::chrono_literals;
using orvel::testing::FakeResolver;
using orvel::testing::StubHttpServer;

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\x03');

// Waits up to `limit` for `done`, looking every 10 ms.
bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class LinkCardFetch : public testing::CommandWindow {
 protected:
  LinkCardFetch() {
    add_popup_layer();
    page = add_tab("https://page.example/");
    app.win.tabs.active = page;
    fake.map("card.test", {"127.0.0.1"});
    fake.map("lan.test", {"10.0.0.1"});
    app.link_card_workers.use_resolver(fake.public_resolver(true));
  }
  ~LinkCardFetch() override {
    EXPECT_TRUE(wait_for([&] { return app.link_card_workers.running() == 0; }, 15s));
  }

  std::string at(const std::string& host, const std::string& path) const {
    return fmt::format("http://{}:{}{}", host, server.port(), path);
  }

  // The page helper reports the pointer resting on `url`.
  void hover(const std::string& url) {
    const nlohmann::json message{{"t", "linkHover"}, {"url", url}, {"x", 10}, {"y", 20},
                                 {"w", 100},         {"h", 20},    {"dpr", 1}};
    on_content_ipc(app, {.url = "https://page.example/", .text = message.dump(), .tab = page, .from_helper = true},
                   nullptr);
  }

  // Runs the loop once the fetches have reported, handing their events to
  // the browser; the number of events handled.
  int deliver() {
    desktop.then([this] { EXPECT_TRUE(wait_for([&] { return app.link_card_workers.running() == 0; }, 15s)); });
    int handled = 0;
    (void)loop.run([&](AppLoop::Event&& e, platform::ControlFlow&) {
      if (auto* event = std::get_if<AppEvent>(&e)) {
        ++handled;
        (void)handle_user_event(app, services, std::move(*event));
      }
    });
    return handled;
  }

  platform::SchemeResponse serve(const std::string& path, std::optional<bool> internal_page) const {
    platform::SchemeResponse got;
    serve_internal({.images = app.images},
                   {.method = "GET", .url = fmt::format("orvel://localhost{}", path), .internal_page = internal_page},
                   [&](platform::SchemeResponse r) { got = std::move(r); });
    return got;
  }

  // Proxies of this machine's environment stay out of it.
  orvel::testing::ScopedEnv no_proxy{"no_proxy", "*"};
  FakeResolver fake;
  StubHttpServer server;
  uint64_t page = 0;
};

TEST_F(LinkCardFetch, ACardComesFromTheLinkedPageAndItsPictureOnlyToThePopup) {
  server.set("/a", 200, "Content-Type: text/html; charset=utf-8\r\n",
             R"(<html><head>
      <meta property="og:title" content="&lt;img src=x onerror=alert(1)&gt;">
      <meta property="og:description" content="Mô tả   ngắn">
      <meta property="og:image" content="img/pic.png">
      <meta property="og:site_name" content="Trang Thử">
      </head><body></body></html>)");
  server.set("/img/pic.png", 200, "Content-Type: text/html\r\n", kPng);

  const std::string url = at("card.test", "/a");
  hover(url);
  EXPECT_EQ(deliver(), 1);

  const std::string picture = fmt::format("/linkimg/{}", linkcard::link_image_key(url));
  ASSERT_TRUE(app.win.popup);
  EXPECT_EQ(app.win.popup->kind, "link");
  EXPECT_EQ(app.win.popup->data, (json::Value{{"title", "<img src=x onerror=alert(1)>"},
                                              {"description", "Mô tả ngắn"},
                                              {"site", "Trang Thử"},
                                              {"display", url},
                                              {"image", picture}}));
  for (const auto& r : server.requests())
    for (const char* name : {"Cookie", "Referer"}) EXPECT_FALSE(r.has_header(name)) << r.target << " " << name;
  ASSERT_EQ(server.requests().size(), 2u);

  // The popup layer's page gets the picture, typed by its bytes; a web
  // page asking for the same address gets nothing.
  const platform::SchemeResponse popup = serve(picture, std::nullopt);
  EXPECT_EQ(popup.status, 200);
  ASSERT_TRUE(popup.body);
  EXPECT_EQ(std::string(popup.body->begin(), popup.body->end()), kPng);
  EXPECT_EQ(popup.headers.front(), (platform::Headers::value_type{"Content-Type", "image/png"}));
  EXPECT_EQ(serve(picture, false).status, 404);
}

// Addresses of this machine and the local network are never requested:
// refused before any fetch, or by the lookup of the fetch itself (a name
// with a final dot, one that leads to the local network). An answer
// without a card is kept like a card.
TEST_F(LinkCardFetch, LocalAddressesAreNeverRequested) {
  struct Case {
    std::string url;
    bool job;  // a fetch starts, and its lookup refuses the host
  };
  const Case cases[] = {
      {at("127.0.0.1", "/a"), false},  {at("localhost", "/b"), false}, {at("localhost.", "/c"), true},
      {at("2130706433", "/d"), false}, {at("[::1]", "/e"), false},     {at("lan.test", "/f"), true},
  };
  for (const Case& c : cases) {
    server.set(c.url.substr(c.url.rfind('/')), 200, "Content-Type: text/html\r\n", "<title>Không được thấy</title>");
    SCOPED_TRACE(c.url);
    hover(c.url);
    EXPECT_EQ(app.link_cards_fetching.contains(c.url), c.job);
  }
  EXPECT_EQ(deliver(), 2);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(app.win.popup);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    ASSERT_EQ(app.link_card_cache.contains(c.url), c.job);
    if (c.job) {
      EXPECT_TRUE(app.link_card_cache.at(c.url).json.is_null());
    }
  }
}

// On the way out the fetch threads are asked to stop and joined: a fetch
// stuck on a server that drips its answer ends within about a second.
TEST_F(LinkCardFetch, DroppingTheWorkersStopsAFetchUnderWay) {
  server.set("/slow", [&](const StubHttpServer::Request&, StubHttpServer::Connection& c) {
    c.send(StubHttpServer::head(200, "Content-Type: text/html\r\nContent-Length: 100000\r\n") + "<html>");
    for (int i = 0; i < 200 && c.ok() && !server.stopping(); ++i) {
      std::this_thread::sleep_for(50ms);
      if (i % 20 == 0) c.send("x");
    }
  });
  auto workers = std::make_unique<LinkCardWorkers>();
  workers->use_resolver(fake.public_resolver(true));
  ASSERT_TRUE(workers->start(at("card.test", "/slow"), page, app.proxy));
  ASSERT_TRUE(wait_for([&] { return !server.requests().empty(); }, 5s));
  EXPECT_EQ(workers->running(), 1u);

  const auto from = std::chrono::steady_clock::now();
  workers.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - from, 2s);
}

}  // namespace
}  // namespace orvel::win
