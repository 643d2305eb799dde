#pragma once

// The news of the new-tab page: the cache the pages are answered from,
// refreshed in the background at most one run at a time.

#include <memory>
#include <optional>
#include <vector>

#include "core/json/value.h"
#include "core/news/news_item.h"
#include "win/app/app.h"

namespace orvel::win {

// The cached news, fresh or not (a copy), or none without a cache. Starts
// a refresh when there is no cache, it is 900 seconds old or more, or
// `force` is set, unless one is running.
std::optional<std::vector<news::NewsItem>> fetch_news(App& app, bool force);

// A refresh reported its list: kept unless it is empty and news is kept
// already, then the kept news goes to every open internal page.
void news_fetched(App& app, std::shared_ptr<const std::vector<news::NewsItem>> items);

// The articles as the pages receive them, and the message carrying them.
json::Value news_items_json(const std::vector<news::NewsItem>& items);
json::Value news_message(const std::vector<news::NewsItem>& items);

}  // namespace orvel::win
