/*
 * Builds tab records in the active window's store and checks what the UI is told about them: the
 * page and tabs parts of the JSON from state(), the preview card from tab_ui_json, and the id list
 * from tab_order_rows. Tests change the live App or a tab reached through edit(), then ask for the
 * output again, because JSON fetched earlier does not follow later changes. Tables that open a tab
 * per case first put an empty store in place, so the page object describes that case's tab and not
 * one left from the case before.
 */
#include "win/app/tab_records.h"

#include <gtest/gtest.h>

#include "ui_state_fixture.h"
#include "win/app/tab_order_rows.h"

namespace orvel::win {
namespace {

using testing::StateWindow;

// The lookup is dereferenced unchecked, so `id` must belong to a tab of the active window. The
// result refers to the stored record itself, which is why the tests take it only after their last
// add_tab.
tabs::Tab& edit(App& app, uint64_t id) {
  return *tabs::tab_by_id(app.win.tabs, id);
}

// Only the whole host counts as internal. "localhost.evil" merely starts with it and
// "localhost:8080" adds a port, so a prefix comparison would wrongly accept both. A path, a query
// or nothing at all may follow the host.
TEST_F(StateWindow, InternalOriginIsTheExactHost) {
  struct Case {
    const char* url;
    bool internal;
    const char* card_host;
    const char* security;
  };
  const Case cases[] = {
      {"orvel://localhost:8080/x", false, "localhost", "unknown"},
      {"orvel://localhost?a", true, "Orvel", "internal"},
      {"orvel://localhost/settings", true, "Orvel", "internal"},
      {"orvel://localhost", true, "Orvel", "internal"},
      {"orvel://localhost.evil/x", false, "localhost.evil", "unknown"},
      {"https://example.com/a", false, "example.com", "secure"},
      {"http://example.com/a", false, "example.com", "insecure"},
      {"file:///tmp/a.html", false, "", "local"},
      {"about:blank", false, "", "unknown"},
  };
  for (const auto& c : cases) {
    app.win.tabs = tabs::empty_tab_store(0);
    const uint64_t id = add_tab(c.url);
    const nlohmann::json page = state()["page"];
    EXPECT_EQ(page["internal"], c.internal) << c.url;
    EXPECT_EQ(page["security"]["level"], c.security) << c.url;
    // The raw address stays as the tab has it, even for internal pages, whose "url" field is
    // shortened for display (see PageObject).
    EXPECT_EQ(page["raw"], c.url) << c.url;
    EXPECT_EQ(tab_ui_json(app, id)["host"], c.card_host) << c.url;
  }
}

TEST_F(StateWindow, PageObject) {
  app.settings.shield_exceptions = {"example.com"};
  app.settings.popup_allow = {"www.example.com"};
  app.settings.hidden_elements["example.com"] = {".ad", "#banner"};
  const uint64_t id = add_tab("https://www.www.example.com/path");
  edit(app, id).zoom = 1.25;
  nlohmann::json page = state()["page"];
  EXPECT_EQ(page["url"], "https://www.www.example.com/path");
  EXPECT_EQ(page["host"], "www.www.example.com");
  EXPECT_EQ(page["shieldsUp"], false);
  EXPECT_EQ(page["popupsAllowed"], true);
  // The count of selectors stored for the site, here ".ad" and "#banner", not the selectors
  // themselves.
  EXPECT_EQ(page["hidden"], 2);
  EXPECT_EQ(page["zoom"], 1.25);
  // Without an entry in security_infos the level comes from the address's scheme and the other
  // fields keep empty defaults. Comparing the whole object also catches a field that was added or
  // lost.
  EXPECT_EQ(page["security"], (nlohmann::json{{"level", "secure"},
                                              {"protocol", ""},
                                              {"cipher", ""},
                                              {"keyExchange", ""},
                                              {"subject", ""},
                                              {"issuer", ""},
                                              {"certError", ""},
                                              {"issues", nlohmann::json::array()},
                                              {"validFrom", 0},
                                              {"validTo", 0},
                                              {"mixedContent", false}}));

  // The engine's report wins over the address.
  app.win.security_infos[id] = {.level = tabs::SecurityLevel::Dangerous,
                                .protocol = "TLS 1.3",
                                .valid_to = std::numeric_limits<double>::infinity(),
                                .cert_error = "hết hạn",
                                .issues = {"mixed"}};
  // A new state() is needed here, since `page` is a copy made before the report was entered.
  page = state()["page"];
  EXPECT_EQ(page["security"]["level"], "dangerous");
  EXPECT_EQ(page["security"]["certError"], "hết hạn");
  EXPECT_EQ(page["security"]["issues"], nlohmann::json::array({"mixed"}));
  // JSON has no number for infinity, so a certificate end without a limit is sent as null.
  EXPECT_TRUE(page["security"]["validTo"].is_null());

  app.win.tabs = tabs::empty_tab_store(0);
  add_tab("orvel://localhost/settings");
  page = state()["page"];
  EXPECT_EQ(page["url"], "orvel://settings");
  EXPECT_EQ(page["host"], "localhost");
  EXPECT_EQ(page["shieldsUp"], true);
  add_tab("orvel://localhost/newtab");
  // The page object follows the active tab, so the second tab is made active by hand before the
  // state is read.
  app.win.tabs.active = app.win.tabs.tabs.back().id;
  EXPECT_EQ(state()["page"]["url"], "");
}

// Each case starts with every condition met and then changes what its name says, so a missing
// picture can be traced to that one condition. Floating chrome rules the picture out only with
// horizontal tabs; with vertical tabs it is still shown.
TEST_F(StateWindow, AmbientThumbnailRule) {
  struct Case {
    const char* name;
    // A plain function pointer takes lambdas without captures only, so a change reaches the app
    // and the tab through its arguments alone.
    void (*change)(App&, tabs::Tab&);
    bool shown;
  };
  const Case cases[] = {
      {"every condition holds", [](App&, tabs::Tab&) {}, true},
      {"setting off", [](App& a, tabs::Tab&) { a.settings.ambient_chrome = false; }, false},
      {"floating chrome, horizontal", [](App& a, tabs::Tab&) { a.win.float_chrome = true; }, false},
      {"floating chrome, vertical",
       [](App& a, tabs::Tab&) {
         a.win.float_chrome = true;
         a.settings.tab_layout = TabLayout::Vertical;
       },
       true},
      {"thumbnails off", [](App& a, tabs::Tab&) { a.settings.thumbnails = false; }, false},
      {"safe mode", [](App& a, tabs::Tab&) { a.safe_mode = true; }, false},
      {"no thumbnail", [](App&, tabs::Tab& t) { t.thumb = 0; }, false},
      {"sleeping", [](App&, tabs::Tab& t) { t.sleeping = true; }, false},
      {"internal page", [](App&, tabs::Tab& t) { t.url = "orvel://localhost/history"; }, false},
      {"file page", [](App&, tabs::Tab& t) { t.url = "file:///tmp/a.html"; }, false},
  };
  for (const auto& c : cases) {
    // Fresh settings undo the previous case's switches and bring back defaults under which the
    // picture is shown. Safe mode and floating chrome are kept outside Settings, so they need
    // their own reset.
    app.settings = Settings{};
    app.safe_mode = false;
    app.win.float_chrome = false;
    app.win.tabs = tabs::empty_tab_store(0);
    tabs::Tab& tab = edit(app, add_tab("https://example.com/"));
    // The number is both a flag and a version: 0 means no picture, and 3 ends up as "?v=3" in the
    // picture's address.
    tab.thumb = 3;
    c.change(app, tab);
    const nlohmann::json ambient = state()["page"]["ambient"];
    if (c.shown)
      EXPECT_EQ(ambient, "/thumb/" + std::to_string(tab.id) + "?v=3") << c.name;
    else
      EXPECT_TRUE(ambient.is_null()) << c.name;
  }
}

TEST_F(StateWindow, TabRecordCarriesEveryField) {
  const uint64_t id = add_tab("https://example.com/");
  tabs::Tab& tab = edit(app, id);
  tab.title = "Ví dụ";
  tab.security = tabs::SecurityLevel::Warning;
  tab.popups = {"https://pop.example/"};
  tab.theme = "#112233";
  tab.memory_mb = 120;
  // One file with one variant is enough to check that the nested list is converted too.
  tab.media_files = {{.url = "https://cdn.example/v.mp4",
                      .kind = "video",
                      .name = "v.mp4",
                      .duration = 12.5,
                      .variants = {{.url = "https://cdn.example/v720.mp4", .label = "720p", .height = 720}}}};
  const nlohmann::json record = state()["tabs"][0];
  EXPECT_EQ(record["id"], id);
  EXPECT_EQ(record["title"], "Ví dụ");
  EXPECT_EQ(record["security"], "warning");
  EXPECT_TRUE(record["group"].is_null());
  EXPECT_EQ(record["popups"], nlohmann::json::array({"https://pop.example/"}));
  EXPECT_EQ(record["theme"], "#112233");
  EXPECT_EQ(record["memoryMb"], 120);
  EXPECT_EQ(record["mediaFiles"][0]["variants"][0],
            (nlohmann::json{{"url", "https://cdn.example/v720.mp4"}, {"label", "720p"}, {"height", 720}}));
  EXPECT_EQ(record["mediaFiles"][0]["duration"], 12.5);
  // `record` keeps the old colour, so the state is built again. An unset theme is sent as null, as
  // the unset group above is.
  tab.theme.reset();
  EXPECT_TRUE(state()["tabs"][0]["theme"].is_null());
}

TEST_F(StateWindow, PreviewCard) {
  const uint64_t id = add_tab("orvel://localhost/settings");
  tabs::Tab& tab = edit(app, id);
  nlohmann::json card = tab_ui_json(app, id);
  // A tab without a title is named by its display address, in the same shortened form the page
  // object uses.
  EXPECT_EQ(card["title"], "orvel://settings");
  EXPECT_TRUE(card["thumb"].is_null());
  EXPECT_TRUE(card["favicon"].is_null());
  EXPECT_TRUE(card["media"].is_null());
  EXPECT_EQ(card["thumbsOff"], false);
  // Pins the number of fields: adding one to the card or dropping one means changing this line as
  // well.
  EXPECT_EQ(card.size(), 13u);

  tab.title = "Cài đặt";
  tab.thumb = 2;
  // The largest 32-bit unsigned value. Passing through a signed 32-bit int on the way would print
  // it as -1.
  tab.favicon = 4294967295u;
  tab.media_title = "Bài hát";
  tab.muted = true;
  // Safe mode alone sets "thumbsOff", while the card still carries the picture's address.
  app.safe_mode = true;
  card = tab_ui_json(app, id);
  EXPECT_EQ(card["title"], "Cài đặt");
  EXPECT_EQ(card["thumb"], "/thumb/" + std::to_string(id) + "?v=2");
  EXPECT_EQ(card["favicon"], "/favicon/" + std::to_string(id) + "?v=4294967295");
  EXPECT_EQ(card["thumbsOff"], true);
  // A media title is enough for a media entry; "playing" follows `audible`, so a silent tab with a
  // title counts as paused.
  EXPECT_EQ(card["media"], (nlohmann::json{{"title", "Bài hát"}, {"playing", false}, {"muted", true}}));

  // The other way round, sound without a title gives an entry too. Sleep then removes it, although
  // `audible` is still set on the record.
  tab.media_title.clear();
  tab.audible = true;
  EXPECT_EQ(tab_ui_json(app, id)["media"], (nlohmann::json{{"title", ""}, {"playing", true}, {"muted", true}}));
  tab.sleeping = true;
  EXPECT_TRUE(tab_ui_json(app, id)["media"].is_null());

  // An id no tab has gives null rather than an empty card.
  EXPECT_TRUE(tab_ui_json(app, id + 100).is_null());
}

TEST_F(StateWindow, TabOrderRows) {
  profiles::create_profile(app.profiles, "Công việc", std::nullopt);  // p1
  const uint64_t work = add_tab("https://w.example/", "p1");
  const uint64_t home = add_tab("https://h.example/", "default");
  const uint64_t other_space = add_tab("https://s.example/", "default");
  const uint64_t incognito = add_tab("https://i.example/", "default", true);
  edit(app, other_space).space = 7;
  // The space shown for a profile is its newest tab's.
  app.win.tabs.activation_order = {work, home};

  app.win.tabs.active = home;
  app.settings.profile_spaces = false;
  // With profile spaces off, tabs of both profiles and the private tab are listed. other_space is
  // left out: the default profile shows home's space, and this tab lies in space 7.
  EXPECT_EQ(tab_order_rows(app), (std::vector<uint64_t>{home, work, incognito}));

  // With profile spaces on, the rows narrow to the active tab's own profile, and a private active
  // tab lists private tabs only.
  app.settings.profile_spaces = true;
  EXPECT_EQ(tab_order_rows(app), (std::vector<uint64_t>{home}));
  app.win.tabs.active = incognito;
  EXPECT_EQ(tab_order_rows(app), (std::vector<uint64_t>{incognito}));

  // With other_space in the activation order instead of home, the default profile now shows space
  // 7, so home drops out of the rows.
  app.win.tabs.activation_order = {work, other_space};
  app.win.tabs.active = other_space;
  EXPECT_EQ(tab_order_rows(app), (std::vector<uint64_t>{other_space}));
}

}  // namespace
}  // namespace orvel::win
