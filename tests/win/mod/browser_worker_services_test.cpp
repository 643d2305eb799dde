/*
 * Checks how the installed ad filter engine decides on popups. Each case installs an engine built
 * from one rule, sends a NewWindow event through handle_user_event, and reads the verdict from the
 * number of tabs and the blocked-popup notices. The worker services are the real ones; the other
 * event services are fakes that record their calls.
 */
#include "win/mod/browser_worker_services.h"

#include <gtest/gtest.h>

#include "core/adblock/filter_set.h"
#include "core/filters/shields.h"
#include "win/mod/user_event_fixture.h"

namespace orvel::win::testing {
namespace {

std::shared_ptr<const adblock::Engine> engine_of(std::string_view rules) {
  adblock::FilterSet set;
  set.add_list(rules);
  return std::make_shared<const adblock::Engine>(adblock::Engine::build(set));
}

using PopupAds = UserEventWindow;

TEST_F(PopupAds, TheEngineInForceJudgesPopupsAsOtherRequestsAndAsPopups) {
  struct Case {
    const char* name;
    const char* rules;
    bool adblock = true;
    std::vector<std::string> exceptions{};
    bool blocked = false;
  };
  const Case cases[] = {
      {.name = "popup rule", .rules = "||ads.example^$popup", .blocked = true},
      {.name = "plain rule", .rules = "||ads.example^", .blocked = true},
      {.name = "other site", .rules = "||elsewhere.example^"},
      {.name = "adblock off", .rules = "||ads.example^", .adblock = false},
      {.name = "opener excepted", .rules = "||ads.example^", .exceptions = {"www.a.example"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the tabs and views of the previous case must go before the
    // counts below mean anything.
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    const uint64_t opener = open("https://a.example/");
    app.settings.adblock = c.adblock;
    app.settings.shield_exceptions = c.exceptions;
    // The shield policy is computed from the settings, so it has to follow both assignments above;
    // otherwise the case would run under the previous policy.
    app.content->shared.shields = filters::shield_policy(app.settings);
    BrowserWorkerServices workers;
    workers.install_filter_engine(app, engine_of(c.rules));
    EventServices real{workers, fake, fake};

    handle_user_event(
        app, services, real,
        AppEvent::NewWindow{.url = "https://ads.example/land", .tab = opener, .initiator = "https://a.example/"});

    // One tab is the opener alone; two means the popup was opened as a tab.
    EXPECT_EQ(app.win.tabs.tabs.size(), c.blocked ? 1u : 2u);
    EXPECT_EQ(fake.named("notify_popup_blocked").size(), c.blocked ? 1u : 0u);
    // The fake keeps its calls across cases, and an earlier notice would be counted again.
    fake.calls.clear();
  }
}

TEST_F(PopupAds, WithoutAnEngineNothingIsAnAd) {
  BrowserWorkerServices workers;
  // Until an engine is installed the answer is no, so requests go through.
  EXPECT_FALSE(workers.engine_blocks_request(app, "https://ads.example/", "https://a.example/"));
}

}  // namespace
}  // namespace orvel::win::testing
