#include "win/mod/browser_worker_services.h"

#include "core/filters/filter_catalogue.h"
#include "core/filters/shields.h"
#include "win/app/news_updates.h"
#include "win/app/site_icons.h"
#include "win/content/content_rules.h"

namespace orvel::win {

void BrowserWorkerServices::install_filter_engine(App& app, std::shared_ptr<const adblock::Engine> engine) {
  app.content->shared.engine = std::move(engine);
}

void BrowserWorkerServices::install_content_rules(App& app, std::optional<std::string> key,
                                                  std::optional<std::string> rules) {
  win::install_content_rules(app.platform, app.content, filters_dir(), std::move(key), std::move(rules));
}

bool BrowserWorkerServices::engine_blocks_request(const App& app, std::string_view url, std::string_view source) {
  const auto& engine = app.content->shared.engine;
  return engine && filters::engine_blocks_request(*engine, url, source);
}

void BrowserWorkerServices::site_icons_fetched(App& app) {
  win::site_icons_fetched(app);
}

void BrowserWorkerServices::news_fetched(App& app, std::shared_ptr<const std::vector<news::NewsItem>> items) {
  win::news_fetched(app, std::move(items));
}

}  // namespace orvel::win
