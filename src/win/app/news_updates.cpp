/*
 * Answers news requests from memory while a worker thread renews the list. fetch_news returns what
 * is cached at once and sets `fetching`; when the run reports, news_fetched clears the flag,
 * settles the cache and broadcasts it.
 */
#include "win/app/news_updates.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "core/json/json.h"
#include "win/app/page_post.h"

namespace orvel::win {
namespace {

constexpr std::chrono::seconds kNewsFresh{900};

// Fresh also when the clock reads earlier than the moment it was stored.
bool is_fresh(const NewsCache& cache, platform::Instant now) {
  // Stored at second 1000, a list is fresh at 1899 and stale at 1900.
  return now < cache.stored_at || now - cache.stored_at < kNewsFresh;
}

}  // namespace

std::optional<std::vector<news::NewsItem>> fetch_news(App& app, bool force) {
  NewsState& state = app.news;
  if (!force && state.cache && is_fresh(*state.cache, app.platform.now())) return state.cache->items;
  if (!state.fetching) {
    // start joins the previous thread, so calling it while a refresh still runs would block the
    // main thread; `fetching` prevents that.
    if (!app.news_worker.start(app.settings.news_sources, app.proxy))
      broken_invariant("the news refresh thread could not be started");
    state.fetching = true;
  }
  if (!state.cache) return std::nullopt;
  return state.cache->items;
}

void news_fetched(App& app, std::shared_ptr<const std::vector<news::NewsItem>> items) {
  NewsState& state = app.news;
  state.fetching = false;
  const bool found = items && !items->empty();
  // With no cache, even a null or empty result is stored, so the dereference below holds and empty
  // news counts as fresh for 900 seconds.
  if (found || !state.cache)
    state.cache = NewsCache{.items = found ? *items : std::vector<news::NewsItem>{}, .stored_at = app.platform.now()};
  broadcast_to_internal_pages(app, news_message(state.cache->items));
}

json::Value news_items_json(const std::vector<news::NewsItem>& items) {
  json::Value out = json::Value::array();
  for (const news::NewsItem& item : items) out.push_back(json::to_value(item));
  return out;
}

json::Value news_message(const std::vector<news::NewsItem>& items) {
  return {{"type", "news"}, {"items", news_items_json(items)}};
}

}  // namespace orvel::win
