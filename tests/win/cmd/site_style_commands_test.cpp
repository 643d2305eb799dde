// A site's own look from the chrome page and the popup layer: the removed
// elements forgotten, boosts stored within their limit and applied to the
// site's open pages in every window, and the boost panel asked for.

#include "win/cmd/site_style_commands.h"

#include <gtest/gtest.h>

#include "core/filters/site_host.h"
#include "win/cmd/page_window.h"
#include "win/multiwin/window_list.h"

namespace orvel::win::testing {
namespace {

// Extends the page window fixture with a filter for boost scripts and a way to fill the boost
// table up to its limit.
class SiteStyle : public PageWindow {
 protected:
  // Boost scripts the view of `tab` received, by their style text.
  std::vector<std::string> boost_scripts(uint64_t tab) const {
    // Whole journal entries are kept, prefix included, so an expected value has to start with
    // "evaluate_helper" as well.
    std::vector<std::string> out;
    for (const std::string& op : ops("view tab-" + std::to_string(tab)))
      if (op.starts_with("evaluate_helper window.__orvelBoost")) out.push_back(op);
    return out;
  }

  // Makes the sites s0.test, s1.test and so on, all with the same style "a{}". A test can
  // therefore send that same boost again and expect no change.
  void fill_boosts(size_t count) {
    for (size_t i = 0; i < count; ++i) app.settings.boosts[fmt::format("s{}.test", i)] = Boost{true, "", "", "a{}"};
  }
};

TEST_F(SiteStyle, ABoostIsStoredWithinItsLimitAndDroppedWhenItAsksForNothing) {
  struct Case {
    const char* name;
    std::string host;
    Boost boost;
    std::optional<Boost> stored;  // under the host's key afterwards
    bool changed;
  };
  // With s0.test to s299.test stored the table is full, so "new.test" is refused, while a site
  // already in it can still be changed. The value "neon" is not kept, though "serif" beside it is.
  // A style of blanks only counts as empty, and a boost that is merely switched on then has
  // nothing to apply, so the entry for s7.test is removed, which is a change.
  const Case cases[] = {
      {"a 301st site", "new.test", Boost{true, "", "", "b{}"}, std::nullopt, false},
      {"a site with a boost, at the limit", " S5.test ", Boost{true, "serif", "neon", ""}, Boost{true, "serif", "", ""},
       true},
      {"the same boost again", "s6.test", Boost{true, "", "", "a{}"}, Boost{true, "", "", "a{}"}, false},
      {"only switched on", "s7.test", Boost{true, "", "", "  \n"}, std::nullopt, true},
      {"no site", " ", Boost{true, "", "", "b{}"}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    app.settings.boosts.clear();
    // The table is refilled for each row, because a row may alter or drop an entry and the limit
    // is only met at exactly 300.
    fill_boosts(300);
    services.calls.clear();
    app.settings_dirty = false;
    run(ipc::cmd::SetBoost{c.host, c.boost});
    // The entry is looked up under the normalized host, as in " S5.test " for s5.test. A host of
    // blanks gives no key, which is treated as nothing stored.
    const std::optional<std::string> key = normalize_site_host(c.host);
    const auto found = key ? app.settings.boosts.find(*key) : app.settings.boosts.end();
    EXPECT_EQ(found != app.settings.boosts.end() ? std::optional(found->second) : std::nullopt, c.stored) << c.name;
    EXPECT_EQ(app.settings_dirty, c.changed) << c.name;
    EXPECT_EQ(services.calls, c.changed ? std::vector<std::string>{"push_settings"} : std::vector<std::string>{})
        << c.name;
  }
}

TEST_F(SiteStyle, TheSitesOpenPagesInEveryWindowFollowAChange) {
  const uint64_t here = open("https://www.news.test/a");
  const uint64_t elsewhere_site = open("https://other.test/");
  app.windows.push_back(make_window(1, WindowKind::Normal));
  // Both windows must be known to the focus order before switching. Window 1 is brought to the
  // front to open its page, then window 0 returns, which leaves that page in a window that is not
  // active.
  app.focus_order = {1, 0};
  ASSERT_TRUE(switch_to_window(app, 1));
  const uint64_t there = open("https://news.test/b");
  ASSERT_TRUE(switch_to_window(app, 0));
  desktop.clear_journal();

  run(ipc::cmd::SetBoost{"news.test", Boost{true, "", "", "p{color:red}"}});
  run(ipc::cmd::RemoveBoost{"news.test"});
  run(ipc::cmd::RemoveBoost{"news.test"});  // nothing left to remove

  // Three commands give two scripts per page: the style, then an empty string that clears it. The
  // second removal finds no entry, so it sends no script and pushes no settings.
  for (const uint64_t tab : {here, there}) {
    const auto scripts = boost_scripts(tab);
    ASSERT_EQ(scripts.size(), 2u) << tab;
    EXPECT_NE(scripts[0].find("p{color:red}"), std::string::npos) << scripts[0];
    EXPECT_EQ(scripts[1], R"(evaluate_helper window.__orvelBoost && window.__orvelBoost("");)");
  }
  EXPECT_TRUE(boost_scripts(elsewhere_site).empty());
  // Reaching the page in the other window must not leave that window as the active one.
  EXPECT_EQ(app.win.id, 0u);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"push_settings", "push_settings"}));
}

TEST_F(SiteStyle, ForgettingRemovedElementsFindsTheSiteAsTheZapperKeyedIt) {
  struct Case {
    std::string host;
    std::string key;  // the entry that goes
  };
  const Case cases[] = {
      {" WWW.Example.com ", "www.example.com"},
      {"www.www.example.com", "example.com"},
      {"Example.com", "example.com"},
  };
  const uint64_t active = open("https://www.example.com/page");
  for (const Case& c : cases) {
    // Both entries are put back for each row, so a size of 1 afterwards shows that the other
    // site's entry was left alone.
    app.settings.hidden_elements = {{"www.example.com", {".a"}}, {"example.com", {".b"}}};
    desktop.clear_journal();
    services.calls.clear();
    run(ipc::cmd::ZapReset{c.host});
    EXPECT_FALSE(app.settings.hidden_elements.contains(c.key)) << c.host;
    EXPECT_EQ(app.settings.hidden_elements.size(), 1u) << c.host;
    // Only the active page of the site forgotten shows its elements again.
    const auto reloads = ops("view tab-" + std::to_string(active));
    EXPECT_EQ(std::count(reloads.begin(), reloads.end(), "reload"), c.key == "example.com" ? 1 : 0) << c.host;
    EXPECT_EQ(services.calls, std::vector<std::string>{"push_settings"});
  }
  services.calls.clear();
  // A site with no entry changes nothing, so the settings are not pushed.
  run(ipc::cmd::ZapReset{"unknown.test"});
  EXPECT_TRUE(services.calls.empty());
}

TEST_F(SiteStyle, TheBoostPanelIsAskedOfTheChromePage) {
  run(ipc::cmd::OpenBoost{}, ipc::IpcSource::popup());
  EXPECT_EQ(shell_messages(R"({"type":"openBoost"})"), 1u);
}

}  // namespace
}  // namespace orvel::win::testing
