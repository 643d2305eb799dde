// The new-tab page's news on the browser's side: the cache, the one
// refresh thread at a time and what the pages hear. The refreshes run for
// real, with a resolver of the test's own that knows no feed host, so no
// request ever leaves the machine.

#include "win/cmd/news_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/fake_resolver.h"
#include "win/app/news_updates.h"
#include "win/cmd/set_setting.h"
#include "win/mod/browser_worker_services.h"
#include "win/mod/user_event_fixture.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

news::NewsItem article(const std::string& title) {
  return news::NewsItem{.title = title, .link = "https://tin.vn/" + title, .source = "VnExpress"};
}

class News : public UserEventWindow {
 protected:
  News() {
    newtab = open("orvel://localhost/newtab");
    web = open("https://a.example/");
    app.news_worker.use_resolver(dns.public_resolver(false));
  }
  ~News() override {
    EXPECT_TRUE(wait_for([&] { return !app.news_worker.running(); }, 15s));
  }

  // Runs the loop once the refresh has returned, handing its events to the
  // browser's own worker services; the number of news events handled. The
  // loop takes no events after it has run.
  int deliver() {
    desktop.then([this] { EXPECT_TRUE(wait_for([&] { return !app.news_worker.running(); }, 15s)); });
    int news = 0;
    (void)loop.run([&](AppLoop::Event&& e, platform::ControlFlow&) {
      if (auto* event = std::get_if<AppEvent>(&e)) {
        if (std::holds_alternative<AppEvent::News>(event->value)) ++news;
        (void)handle_user_event(app, services, browser, std::move(*event));
      }
    });
    return news;
  }

  void keep(std::vector<news::NewsItem> items, platform::Instant at) {
    app.news.cache = NewsCache{.items = std::move(items), .stored_at = at};
  }

  // The news message a page received this many times.
  size_t news_messages(uint64_t tab, const std::vector<news::NewsItem>& items) const {
    return page_messages(tab, news_message(items).dump());
  }

  orvel::testing::FakeResolver dns;
  BrowserWorkerServices workers;
  EventServices browser{workers, fake, fake};
  uint64_t newtab = 0, web = 0;
};

TEST_F(News, ARequestIsAnsweredFromTheCacheAndRefreshesWhenItIsDue) {
  app.settings.news_sources = {};  // each refresh reports at once
  const std::vector<news::NewsItem> kept{article("a")};
  const platform::Instant now = desktop.now();
  const struct {
    const char* name;
    bool cache = true;
    platform::Instant stored_at{};
    std::optional<bool> force{};
    bool from_page = true;
    bool answered = false;
    bool refreshed = false;
  } cases[] = {
      {.name = "fresh", .stored_at = now - 899s, .answered = true},
      {.name = "stored in the future", .stored_at = now + 10s, .answered = true},
      {.name = "900 seconds old", .stored_at = now - 900s, .answered = true, .refreshed = true},
      {.name = "forced", .stored_at = now - 1s, .force = true, .answered = true, .refreshed = true},
      {.name = "not forced", .stored_at = now - 1s, .force = false, .answered = true},
      {.name = "from the chrome page", .stored_at = now - 1s, .from_page = false},
      {.name = "no cache", .cache = false, .refreshed = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.news = {};
    if (c.cache) keep(kept, c.stored_at);
    desktop.clear_journal();
    run(ipc::cmd::NewsRequest{.force = c.force}, c.from_page ? ipc::IpcSource::page(newtab) : ipc::IpcSource::shell());
    EXPECT_EQ(news_messages(newtab, kept), c.answered ? 1u : 0u);
    EXPECT_EQ(app.news.fetching, c.refreshed);
    // The loop runs once per test: the refresh's report stays unread.
    EXPECT_TRUE(wait_for([&] { return !app.news_worker.running(); }, 15s));
  }
  EXPECT_TRUE(dns.asked().empty());
}

TEST_F(News, AnEmptyChoicePostsAnEmptyListAtOnceAndTheCacheStays) {
  app.settings.news_sources = {};
  const std::vector<news::NewsItem> kept{article("a"), article("b")};
  const platform::Instant stored_at = desktop.now() - 1000s;
  keep(kept, stored_at);

  EXPECT_EQ(fetch_news(app, false), kept);
  EXPECT_EQ(deliver(), 1);
  ASSERT_TRUE(app.news.cache);
  EXPECT_EQ(app.news.cache->items, kept);
  EXPECT_EQ(app.news.cache->stored_at, stored_at);
  EXPECT_EQ(news_messages(newtab, kept), 1u);
  EXPECT_EQ(page_messages(web, "news"), 0u);
  EXPECT_TRUE(dns.asked().empty());
}

TEST_F(News, RequestsDuringARefreshStartNoSecondOne) {
  // Every feed host takes a while to turn out unknown.
  dns.set_delay(100ms);
  app.settings.news_sources = {"vnexpress", "dantri"};
  EXPECT_EQ(fetch_news(app, true), std::nullopt);
  run(ipc::cmd::NewsRequest{.force = true}, ipc::IpcSource::page(newtab));
  EXPECT_EQ(page_messages(newtab, R"("type":"news")"), 0u);
  // News kept meanwhile is what a forced request gets.
  keep({article("a")}, desktop.now());
  EXPECT_EQ(fetch_news(app, true), std::vector<news::NewsItem>{article("a")});
  // Another choice of feeds drops the cache; its forced refresh waits too.
  CommandEnv env{app, services, ipc::IpcSource::page(newtab)};
  set_setting(env, "newsSources", json::Value::array({"vnexpress", "tuoitre"}));
  EXPECT_FALSE(app.news.cache);
  EXPECT_TRUE(app.news.fetching);

  EXPECT_EQ(deliver(), 1);
  EXPECT_EQ(dns.asked(), (std::vector<std::string>{"vnexpress.net", "dantri.com.vn"}));
  // A refresh that found nothing still gives the pages a list when none was kept.
  ASSERT_TRUE(app.news.cache);
  EXPECT_TRUE(app.news.cache->items.empty());
  EXPECT_EQ(news_messages(newtab, {}), 1u);
  EXPECT_FALSE(app.news.fetching);
}

TEST_F(News, DroppingTheWorkerStopsItsRefreshAndWaitsForIt) {
  // Five feed hosts of a second each: a refresh left to run takes five.
  dns.set_delay(1s);
  const auto started = std::chrono::steady_clock::now();
  {
    NewsWorker worker;
    worker.use_resolver(dns.public_resolver(false));
    ASSERT_TRUE(worker.start({"vnexpress", "tuoitre", "thanhnien", "dantri", "vietnamnet"}, app.proxy));
    EXPECT_TRUE(worker.running());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  EXPECT_LE(dns.asked().size(), 1u);
}

TEST_F(News, AnEmptyResultNeverReplacesKeptNews) {
  const auto report = [&](std::vector<news::NewsItem> items) {
    app.news.fetching = true;
    (void)handle_user_event(
        app, services, browser,
        AppEvent::News{.items = std::make_shared<const std::vector<news::NewsItem>>(std::move(items))});
    EXPECT_FALSE(app.news.fetching);
  };
  const std::vector<news::NewsItem> first{article("a")}, second{article("b"), article("c")};
  report(first);
  ASSERT_TRUE(app.news.cache);
  const platform::Instant stored_at = app.news.cache->stored_at;

  desktop.advance(5s);
  report({});
  EXPECT_EQ(app.news.cache->items, first);
  EXPECT_EQ(app.news.cache->stored_at, stored_at);
  EXPECT_EQ(news_messages(newtab, first), 2u);

  report(second);
  EXPECT_EQ(app.news.cache->items, second);
  EXPECT_EQ(app.news.cache->stored_at, stored_at + 5s);
  EXPECT_EQ(news_messages(newtab, second), 1u);
  EXPECT_EQ(page_messages(web, "news"), 0u);
}

}  // namespace
}  // namespace orvel::win::testing
