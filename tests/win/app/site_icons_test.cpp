/*
 * Covers the two ways a site gets its stored icon: a background job started by fetch_site_icons,
 * and an icon that a tab reports through on_favicon. A job runs on its own thread, looks its sites
 * up through a fake resolver and posts IconsFetched when it ends. The app's icon_fetch_running
 * flag is set when a job starts and stays set until site_icons_fetched handles that event, which
 * keeps a second job from starting meanwhile. Tests therefore wait for the jobs before they look
 * at the resolver's record or the icon directory.
 */
#include "win/app/site_icons.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/images/site_icon_path.h"
#include "core/images/site_icon_store.h"
#include "support/app_event_text.h"
#include "support/data_key.h"
#include "support/fake_resolver.h"
#include "support/icon_images.h"
#include "win/app/tab_fixture.h"
#include "win/mod/tab_events.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

class SiteIcons : public TabWindow {
 protected:
  SiteIcons() {
    orvel::testing::use_data_key(orvel::testing::test_key());
    // Both names lead to private addresses, which the fetch refuses, so a job ends after its
    // look-ups without connecting to anything.
    fake.map("intranet.test", {"10.0.0.1"});
    fake.map("later.test", {"10.0.0.2"});
    icons->use_resolver(fake.public_resolver(false));
    // The app and the fixture share one object, so a test can count the app's jobs and make their
    // start fail.
    app.icons = icons;
  }
  // Jobs still running use the resolver and the data key, so they are waited for before the key is
  // cleared and the members are destroyed.
  ~SiteIcons() override {
    settle();
    orvel::testing::use_data_key(std::nullopt);
  }

  // Polls every 10 ms and gives up without an error after 15 s, so a job that hangs shows up in
  // the checks that follow.
  void settle() {
    const auto give_up = std::chrono::steady_clock::now() + 15s;
    while (icons->running() > 0 && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(10ms);
  }
  // The events the icon jobs posted, once they have ended. The loop runs
  // once in a test.
  std::vector<std::string> posted() {
    // Waiting comes first, since an event posted after the loop's one run would be missed.
    settle();
    std::vector<std::string> out;
    desktop.then([] {});
    (void)loop.run([&](AppLoop::Event&& e, platform::ControlFlow&) {
      if (auto* event = std::get_if<AppEvent>(&e)) out.push_back(orvel::testing::event_text(*event));
    });
    return out;
  }

  // Declared before icons and so destroyed after it, since the fetches look names up through it.
  orvel::testing::FakeResolver fake;
  std::shared_ptr<IconFetches> icons = std::make_shared<IconFetches>("Orvel test", images::ToolkitDecode{});
};

TEST_F(SiteIcons, OneJobAtATimeFetchesOnlyTheSitesWithoutAnIcon) {
  ASSERT_TRUE(images::store_site_icon(site_icons_dir(), "known.test", orvel::testing::make_png(16, 16)));

  // Sites that have an icon, or cannot have one, start nothing.
  fetch_site_icons(app, {"known.test", "www.known.test", "bad_host", ""});
  EXPECT_FALSE(app.icon_fetch_running);
  EXPECT_EQ(icons->running(), 0u);

  fetch_site_icons(app, {"known.test", "intranet.test"});
  EXPECT_TRUE(app.icon_fetch_running);
  fetch_site_icons(app, {"later.test"});  // while the first job runs

  // The intranet site was looked up for both of its addresses, refused
  // each time and never contacted; the job still reports its end.
  EXPECT_EQ(posted(), std::vector<std::string>{"IconsFetched"});
  // later.test is missing, so a request made while a job runs is dropped and not queued.
  EXPECT_EQ(fake.asked(), (std::vector<std::string>{"intranet.test", "intranet.test"}));
  EXPECT_FALSE(std::filesystem::exists(*images::site_icon_path(site_icons_dir(), "intranet.test")));

  // posted() only turns the events into text. The flag is cleared by this handler and not by the
  // end of the thread, so the test has to call it.
  site_icons_fetched(app);
  EXPECT_FALSE(app.icon_fetch_running);
  fetch_site_icons(app, {"later.test"});
  EXPECT_TRUE(app.icon_fetch_running);
  // posted() cannot be used a second time, as the loop has had its run.
  settle();
  EXPECT_EQ(fake.asked(), (std::vector<std::string>{"intranet.test", "intranet.test", "later.test", "later.test"}));
}

// The icon is matched by site and not by page: the tab is at b.test/a, so an icon from b.test/b
// still counts, while one from a.test comes too late.
TEST_F(SiteIcons, AnIconArrivingAfterItsTabLeftTheSiteIsDropped) {
  const std::string png = orvel::testing::make_png(16, 16);
  const Bytes bytes(png.begin(), png.end());
  struct Case {
    std::string name, page;
    bool kept;
  };
  const Case cases[] = {
      {"the page shown", "https://b.test/a", true},
      {"another page of the site", "https://b.test/b?x=1", true},
      {"no page named", "", true},
      {"the site left before", "https://a.test/", false},
  };
  for (const Case& c : cases) {
    // Icons left by the case before would make a dropped one look kept.
    std::filesystem::remove_all(site_icons_dir());
    const uint64_t tab = add_tab("https://b.test/a");
    on_favicon(app, {.image = bytes, .tab = tab, .page = c.page});
    EXPECT_EQ(app.images->icon(tab) != nullptr, c.kept) << c.name;
    EXPECT_EQ(std::filesystem::exists(*images::site_icon_path(site_icons_dir(), "b.test")), c.kept) << c.name;
    // A late icon is not stored under the site it came from either.
    EXPECT_FALSE(std::filesystem::exists(*images::site_icon_path(site_icons_dir(), "a.test"))) << c.name;
  }
}

TEST_F(SiteIcons, AJobWithoutAThreadIsLoggedAndALaterOneRuns) {
  icons->fail_next_starts(1);
  fetch_site_icons(app, {"later.test"});
  // The flag must stay clear when no thread started: no IconsFetched would come to clear it, and
  // every later fetch would be turned away.
  EXPECT_FALSE(app.icon_fetch_running);
  EXPECT_EQ(errors(), std::vector<std::string>{"failed to spawn thread"});

  fetch_site_icons(app, {"later.test"});
  EXPECT_TRUE(app.icon_fetch_running);
  EXPECT_EQ(posted(), std::vector<std::string>{"IconsFetched"});
  EXPECT_EQ(fake.asked(), (std::vector<std::string>{"later.test", "later.test"}));
}

TEST_F(SiteIcons, OnlyNormalWebTabsGiveTheirSiteTheIcon) {
  const std::string png = orvel::testing::make_png(16, 16);
  const Bytes bytes(png.begin(), png.end());
  struct Case {
    std::string name, url;
    bool incognito;
    Bytes icon;
    // Tells whether the site's icon file is written, not whether the tab takes the icon.
    bool kept;
  };
  const Case cases[] = {
      {"a web page", "https://b.test/", false, bytes, true},
      {"a private tab", "https://b.test/", true, bytes, false},
      {"no icon", "https://b.test/", false, {}, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(site_icons_dir());
    // A new tab for each case, as the favicon check below expects the same 1 every time, for an
    // empty image too.
    const uint64_t tab = add_tab(c.url, "default", c.incognito);
    on_favicon(app, {.image = c.icon, .tab = tab, .page = ""});
    EXPECT_EQ(std::filesystem::exists(*images::site_icon_path(site_icons_dir(), "b.test")), c.kept) << c.name;
    // The tab shows what came whatever the site keeps.
    EXPECT_EQ(this->tab(tab).favicon, 1u) << c.name;
  }
}

}  // namespace
}  // namespace orvel::win::testing
