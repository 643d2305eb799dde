/*
 * Calls the handlers for a tab's events one by one and checks what they leave in the tab, the page
 * state, the image store, the history and the messages to the chrome. A navigation passes through
 * several of them, starting, source changed, title, completed, and some tests keep that order
 * because a later step depends on what an earlier one stored. Two dirty flags run through it all:
 * one for the window's state, one for the saved session. The last tests cover texts and new-tab
 * requests from documents, where the address of the asking document decides what is allowed.
 */
#include "win/mod/tab_events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/history/history_queries.h"
#include "win/app/history_stores.h"
#include "win/app/popup_layer.h"
#include "win/app/tab_fixture.h"
#include "win/app/tab_records.h"
#include "win/content/view_ops.h"

namespace orvel::win {
namespace {

using tabs::SecurityLevel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TabEvents : public testing::TabWindow {
 protected:
  // The tab has to be open: the lookup result is used without a check.
  tabs::Tab& edit(uint64_t id) { return *tabs::tab_by_id(app.win.tabs, id); }
  // Counts whole lines equal to `line`, over the log so far; callers compare it before and after a
  // step.
  size_t info_count(const std::string& line) const {
    const auto all = infos();
    return std::count(all.begin(), all.end(), line);
  }
  void clear_dirty() {
    app.win.state_dirty = false;
    app.session_dirty = false;
  }
};

TEST_F(TabEvents, ThemeStaysWhileTheSiteStays) {
  struct Case {
    std::string from, to;
    bool kept;
  };
  // Just the host decides: the second row changes the scheme, the letter case and adds a trailing
  // dot, and still counts as the same site. Two addresses without a host also count as the same.
  const Case cases[] = {
      {"https://a.example/x", "https://a.example/y?q", true},
      {"https://a.example/", "http://A.Example./other", true},  // hosts compare as the browser compares them
      {"https://a.example/", "https://b.example/", false},
      {"https://a.example/", "about:blank", false},  // to an address without a host
      {"about:blank", "https://a.example/", false},
      {"about:blank", "data:text/html,x", true},  // one hostless address to another
  };
  for (const auto& c : cases) {
    const uint64_t id = add_tab(c.from);
    // Set directly and not through a page message, so the navigation is the only thing that can
    // remove it.
    edit(id).theme = "#112233";
    on_nav_starting(app, {.url = c.to, .tab = id});
    EXPECT_EQ(tab(id).theme.has_value(), c.kept) << c.from << " → " << c.to;
  }
}

TEST_F(TabEvents, NavStartingResetsThePageStateOfTheTab) {
  const uint64_t id = add_tab("https://a.example/");
  tabs::Tab& t = edit(id);
  // Every field below gets a value that differs from its reset state; otherwise the checks after
  // the navigation would pass without any reset.
  t.https_failed = "https://a.example/";
  t.crashed = t.reader = t.reader_open = true;
  t.popups = {"https://pop.example/"};
  t.media_files.resize(2);
  t.security = SecurityLevel::Dangerous;
  app.page_states[id] = tabs::new_page_state("https://a.example/");

  on_nav_starting(app, {.url = "http://b.example/", .tab = id});

  EXPECT_EQ(tab(id).url, "http://b.example/");
  EXPECT_TRUE(tab(id).loading);
  // The level comes from the new address at once: http gives Insecure, and the Dangerous of the
  // old page does not linger.
  EXPECT_EQ(tab(id).security, SecurityLevel::Insecure);
  EXPECT_TRUE(tab(id).https_failed.empty());
  EXPECT_FALSE(tab(id).crashed || tab(id).reader || tab(id).reader_open);
  EXPECT_THAT(tab(id).popups, IsEmpty());
  EXPECT_THAT(tab(id).media_files, IsEmpty());
  // The stored page state is removed as a whole, not merely reset, so nothing of the old page's
  // certificate details can be read for the new one.
  EXPECT_FALSE(app.page_states.contains(id));
  EXPECT_TRUE(app.win.state_dirty);
}

TEST_F(TabEvents, ALoadThatDoesNotKnowItsAddressLeavesTheTabsOwn) {
  const uint64_t id = add_tab("https://a.example/");
  edit(id).security = SecurityLevel::Secure;

  // An empty address must not overwrite the tab's own or its security level, yet the tab still has
  // to show that it is loading.
  on_nav_starting(app, {.url = "", .tab = id});

  EXPECT_EQ(tab(id).url, "https://a.example/");
  EXPECT_EQ(tab(id).security, SecurityLevel::Secure);
  EXPECT_TRUE(tab(id).loading);
}

TEST_F(TabEvents, SourceChangedKeepsACertificateErrorOnlyAgainstSecure) {
  struct Case {
    SecurityLevel before;
    std::string url;
    SecurityLevel after;
  };
  // The level normally follows the address. The exception is the first row: https would give
  // Secure, and that may not cover up a known certificate error. Http and internal addresses
  // replace Dangerous as usual.
  const Case cases[] = {
      {SecurityLevel::Dangerous, "https://a.example/", SecurityLevel::Dangerous},
      {SecurityLevel::Dangerous, "http://a.example/", SecurityLevel::Insecure},
      {SecurityLevel::Dangerous, "orvel://localhost/settings", SecurityLevel::Internal},
      {SecurityLevel::Insecure, "https://a.example/", SecurityLevel::Secure},
  };
  for (const auto& c : cases) {
    const uint64_t id = add_tab("https://a.example/");
    edit(id).security = c.before;
    on_source_changed(app, {.url = c.url, .tab = id});
    EXPECT_EQ(tab(id).url, c.url);
    EXPECT_EQ(tab(id).security, c.after) << c.url;
  }
}

TEST_F(TabEvents, IconRevisionSkipsZeroWhenItWraps) {
  struct Case {
    uint32_t before, after;
  };
  // The largest 32-bit value plus one wraps to 0, and the handler must then go on to 1. Zero is
  // also the value a tab has before its first picture, so a wrapped revision would look like no
  // picture.
  const Case cases[] = {{0, 1}, {1, 2}, {std::numeric_limits<uint32_t>::max(), 1}};
  for (const auto& c : cases) {
    const uint64_t id = add_tab("https://a.example/");
    edit(id).favicon = c.before;
    edit(id).thumb = c.before;
    on_favicon(app, {.image = {1, 2, 3}, .tab = id});
    on_thumbnail(app, {.image = {4, 5}, .tab = id});
    EXPECT_EQ(tab(id).favicon, c.after) << c.before;
    EXPECT_EQ(tab(id).thumb, c.after) << c.before;
    // The revision and the image have to move together: the handler stores the bytes under the
    // tab's id as well as raising the number.
    ASSERT_TRUE(app.images->icon(id));
    EXPECT_THAT(*app.images->icon(id), ElementsAre(1, 2, 3));
    ASSERT_TRUE(app.images->thumb(id));
    EXPECT_THAT(*app.images->thumb(id), ElementsAre(4, 5));
  }
}

TEST_F(TabEvents, ANewPictureReachesTheOpenPreviewOfItsTabOnly) {
  add_popup_layer();
  const uint64_t hovered = add_tab("https://a.example/");
  const uint64_t other = add_tab("https://b.example/");
  // The popup starts with the hovered tab's data. popup_tab below records whose preview it is,
  // which is how a new picture can be matched to it.
  open_popup(app, "preview", {0, 0, 10, 10}, tab_ui_json(app, hovered), false, "below");
  app.win.popup_tab = hovered;
  // Counts the update scripts sent to the popup that also carry the hovered tab's thumbnail
  // address, so an update about another tab would not be counted.
  const auto updates = [&] {
    size_t n = 0;
    for (const std::string& op : ops("view popup"))
      if (op.find("__popupUpdate") != std::string::npos &&
          op.find("/thumb/" + std::to_string(hovered)) != std::string::npos)
        ++n;
    return n;
  };
  desktop.clear_journal();
  on_thumbnail(app, {.image = {1}, .tab = other});
  EXPECT_EQ(updates(), 0u);
  on_thumbnail(app, {.image = {1}, .tab = hovered});
  EXPECT_EQ(updates(), 1u);
  // The data kept for the popup has to follow as well as the page shown in it, or the two would
  // name different revisions of the picture.
  EXPECT_EQ(app.win.popup->data.at("thumb"), tab_ui_json(app, hovered).at("thumb"));
}

TEST_F(TabEvents, EventsOfAClosedTabStillMarkTheWindowAndSession) {
  // An id that no tab here has, as when an event arrives after its tab was closed.
  constexpr uint64_t gone = 987654;
  struct Case {
    std::string name;
    std::function<void(App&)> run;
    bool state, session;
  };
  // The last two columns are the dirty flags expected for the window's state and the session.
  // Source, completion and title mark both, since they concern what a session keeps; the other
  // events mark the window alone, even though no tab was found to change.
  const Case cases[] = {
      {"NavStarting", [](App& a) { on_nav_starting(a, {.url = "https://a.example/", .tab = gone}); }, true, false},
      {"SourceChanged", [](App& a) { on_source_changed(a, {.url = "https://a.example/", .tab = gone}); }, true, true},
      {"NavCompleted", [](App& a) { on_nav_completed(a, {.tab = gone}); }, true, true},
      {"TitleChanged", [](App& a) { on_title_changed(a, {.title = "A", .tab = gone}); }, true, true},
      {"HistoryChanged", [](App& a) { on_history_changed(a, {.tab = gone, .can_back = true}); }, true, false},
      {"Audio", [](App& a) { on_audio(a, {.tab = gone, .playing = true}); }, true, false},
      {"Zoom", [](App& a) { on_zoom(a, {.tab = gone, .factor = 2}); }, true, false},
      {"Favicon", [](App& a) { on_favicon(a, {.image = {1}, .tab = gone}); }, true, false},
      {"Thumbnail", [](App& a) { on_thumbnail(a, {.image = {1}, .tab = gone}); }, true, false},
      // Only a found tab changes here.
      {"HttpsBlocked", [](App& a) { on_https_blocked(a, {.url = "https://a.example/", .tab = gone}); }, false, false},
  };
  const uint64_t live = add_tab("https://live.example/");
  // A full copy of the store. Comparing it after the loop shows that no event for the missing tab
  // landed on the live one.
  const tabs::TabStore before = app.win.tabs;
  for (const auto& c : cases) {
    // Both flags are only ever raised by the handlers, so they are lowered before each event.
    clear_dirty();
    c.run(app);
    EXPECT_EQ(app.win.state_dirty, c.state) << c.name;
    EXPECT_EQ(app.session_dirty, c.session) << c.name;
  }
  EXPECT_EQ(app.win.tabs, before);
  EXPECT_EQ(tab(live).favicon, 0u);
}

TEST_F(TabEvents, TitleHistoryAudioAndZoomLandOnTheTab) {
  const uint64_t id = add_tab("https://a.example/");
  // Stands in for a media report from the page. Starting the sound keeps the title; the sound
  // stopping clears it.
  edit(id).media_title = "Bài hát";
  on_title_changed(app, {.title = "Trang A", .tab = id});
  on_history_changed(app, {.tab = id, .can_back = true, .can_forward = false});
  on_audio(app, {.tab = id, .playing = true});
  EXPECT_EQ(tab(id).media_title, "Bài hát");
  on_audio(app, {.tab = id, .playing = false});
  on_zoom(app, {.tab = id, .factor = 1.25});
  EXPECT_EQ(tab(id).title, "Trang A");
  EXPECT_TRUE(tab(id).can_back);
  EXPECT_FALSE(tab(id).audible);
  EXPECT_TRUE(tab(id).media_title.empty());
  EXPECT_EQ(tab(id).zoom, 1.25);
}

TEST_F(TabEvents, LoadedActiveTabIsCapturedSoon) {
  const uint64_t background = add_tab("https://a.example/");
  const uint64_t active = add_tab("https://b.example/");
  activate_tab(app, active);
  // Activating a tab may have asked for a capture already; what is found below must come from the
  // completed load.
  app.win.capture_due.clear();
  edit(background).loading = edit(active).loading = true;
  on_nav_completed(app, {.tab = background});
  on_nav_completed(app, {.tab = active});
  EXPECT_FALSE(tab(background).loading);
  EXPECT_FALSE(tab(active).loading);
  EXPECT_FALSE(app.win.capture_due.contains(background));
  ASSERT_TRUE(app.win.capture_due.contains(active));
  // The picture is due 900 ms after the load ended, on the desktop's clock. The deadline must be
  // no later than that, or the loop would sleep past it.
  EXPECT_EQ(app.win.capture_due[active], desktop.now() + std::chrono::milliseconds(900));
  EXPECT_LE(app.win.deadline, app.win.capture_due[active]);
}

TEST_F(TabEvents, LoadsAndTitlesGoIntoTheProfilesHistoryExceptForPrivateTabs) {
  const uint64_t normal = add_tab("https://a.example/");
  const uint64_t secret = add_tab("https://b.example/", "default", true);
  // The title has to be in place before the load completes, because the visit is recorded at that
  // moment with what the tab then holds.
  edit(normal).title = "Trang A";
  const auto before = static_cast<int64_t>(now_ms());
  on_nav_completed(app, {.tab = normal});
  on_nav_completed(app, {.tab = secret});
  on_title_changed(app, {.title = "Trang B", .tab = secret});
  // A title that arrives after the visit updates the row already written: the new text appears,
  // and the visit count stays at 1.
  on_title_changed(app, {.title = "Trang A mới", .tab = normal});

  history::HistoryStore* store = open_history_store(app, "default");
  ASSERT_NE(store, nullptr);
  const auto rows = history::history_page(*store, "", 0).value();
  // One row from two loaded tabs: the private tab leaves neither its visit nor its title.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].url, "https://a.example/");
  EXPECT_EQ(rows[0].title, "Trang A mới");
  EXPECT_EQ(rows[0].visit_count, 1);
  EXPECT_GE(rows[0].last_visit, before);
}

// A load that failed is no visit: an earlier visit of the address keeps its
// title, the failure's page gets no picture, and the tab shows no padlock;
// a certificate error stays dangerous.
TEST_F(TabEvents, AFailedLoadIsNoVisitAndShowsNoPadlock) {
  const uint64_t id = add_tab("https://a.example/");
  activate_tab(app, id);
  edit(id).title = "Trang A";
  // A good load first, so that there is a history row and title for the failed load to damage.
  on_nav_completed(app, {.tab = id});
  // That good load scheduled a picture. Without clearing it, the check that the failure schedules
  // none would find the old entry.
  app.win.capture_due.clear();

  edit(id).loading = true;
  on_source_changed(app, {.url = "https://a.example/", .tab = id});
  // Marked as failed, so the tab shows the error page's title while the history row keeps "Trang
  // A".
  on_title_changed(app, {.title = "Không tìm thấy trang web", .tab = id, .failed = true});
  on_nav_completed(app, {.tab = id, .failed = net::NetError::NoSuchSite});
  EXPECT_FALSE(tab(id).loading);
  EXPECT_EQ(tab(id).title, "Không tìm thấy trang web");
  // The source change above was to an https address, so it is the failed completion that has to
  // take the level back to Unknown.
  EXPECT_EQ(tab(id).security, tabs::SecurityLevel::Unknown);
  EXPECT_EQ(tab_security_info(app, tab(id)).level, tabs::SecurityLevel::Unknown);
  EXPECT_FALSE(app.win.capture_due.contains(id));

  history::HistoryStore* store = open_history_store(app, "default");
  ASSERT_NE(store, nullptr);
  const auto rows = history::history_page(*store, "", 0).value();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, "Trang A");
  EXPECT_EQ(rows[0].visit_count, 1);

  const uint64_t bad = add_tab("https://bad.example/");
  on_nav_completed(app, {.tab = bad, .failed = net::NetError::Certificate});
  // The certificate report comes after the failed completion here, and its Dangerous must win over
  // the Unknown left by the failure.
  on_cert_error(app, {.url = "https://bad.example/", .tab = bad, .code = 2});
  EXPECT_EQ(tab(bad).security, tabs::SecurityLevel::Dangerous);
  EXPECT_EQ(tab_security_info(app, tab(bad)).cert_error, "Chứng chỉ đã hết hạn");
  // Still the one row from the first tab: the certificate failure is no visit either.
  EXPECT_EQ(history::history_page(*store, "", 0).value().size(), 1u);
}

TEST_F(TabEvents, FindResultReachesTheChromeOnlyForTheActiveTab) {
  const uint64_t background = add_tab("https://a.example/");
  const uint64_t active = add_tab("https://b.example/");
  activate_tab(app, active);
  // The same event from the background tab is dropped, since the find bar's count belongs to the
  // page in view.
  on_find_result(app, {.tab = background, .count = 3});
  EXPECT_EQ(shell_messages("findResult"), 0u);
  on_find_result(app, {.tab = active, .count = 7});
  EXPECT_EQ(shell_messages(R"("count":7)"), 1u);
}

TEST_F(TabEvents, SecurityReportsAndCertificateErrors) {
  const uint64_t web = add_tab("https://a.example/");
  const uint64_t own = add_tab("orvel://localhost/settings");
  const std::string secure = R"({"visibleSecurityState":{"securityState":"secure"}})";
  on_security_report(app, {.state = secure, .tab = web});
  // The same report goes to both tabs, so the different levels below come from the tabs'
  // addresses.
  on_security_report(app, {.state = secure, .tab = own});
  EXPECT_EQ(tab(web).security, SecurityLevel::Secure);
  EXPECT_EQ(tab(own).security, SecurityLevel::Internal);  // our pages are internal whatever the engine says
  EXPECT_EQ(app.page_states[own].level, SecurityLevel::Internal);

  clear_dirty();
  // A text that cannot be read as a report changes nothing, and so must not mark the window for a
  // refresh.
  on_security_report(app, {.state = "not a report", .tab = web});
  EXPECT_FALSE(app.win.state_dirty);

  struct Case {
    uint32_t code;
    std::string message;
  };
  // Codes 1 to 5 have messages of their own; 0 and a number outside the list such as 99 share the
  // general one.
  const Case cases[] = {{1, "Tên miền trên chứng chỉ không khớp"},
                        {2, "Chứng chỉ đã hết hạn"},
                        {3, "Chứng chỉ máy khách có lỗi"},
                        {4, "Chứng chỉ đã bị thu hồi"},
                        {5, "Chứng chỉ không hợp lệ"},
                        {0, "Lỗi chứng chỉ bảo mật"},
                        {99, "Lỗi chứng chỉ bảo mật"}};
  for (const auto& c : cases) {
    on_cert_error(app, {.url = "https://a.example/", .tab = web, .code = c.code});
    EXPECT_EQ(app.page_states[web].cert_error, c.message) << c.code;
    // The level is held in two places, the page state and the tab, and a certificate error has to
    // raise it in both.
    EXPECT_EQ(app.page_states[web].level, SecurityLevel::Dangerous);
    EXPECT_EQ(tab(web).security, SecurityLevel::Dangerous);
  }
}

TEST_F(TabEvents, OnlyDocumentsOnTheInternalOriginSendCommands) {
  // The order mirrors the alternatives of ContentRoute, because the value is compared with the
  // variant's index. Reordering either one breaks the comparison.
  enum Kind { None, Command, Message };
  struct Case {
    std::string url, text;
    Kind kind;
  };
  const std::string new_tab = R"({"cmd":"newTab"})";
  const Case cases[] = {
      {"orvel://localhost/settings", new_tab, Command},
      {"orvel://localhost", new_tab, Command},
      {"orvel://localhost?a", new_tab, Command},
      {"http://127.0.0.1:8080/a", new_tab, None},
      {"orvel://localhost:8080/x", new_tab, None},
      {"orvel://localhost.evil/x", new_tab, None},
      {"orvel://localhost/settings", R"({"cmd":"ready"})", None},  // the chrome page's own
      {"orvel://localhost/settings", R"({"cmd":"window","action":"close"})", None},
      {"orvel://localhost/settings", R"({"cmd":"hoverEnd"})", None},
      {"orvel://localhost/settings", R"({"cmd":"popupKey","key":"Enter"})", None},
      {"orvel://localhost/settings", "not json", None},
      {"http://127.0.0.1:8080/a", R"({"t":"scroll"})", Message},
      // The page scripts run on the browser's own pages too.
      {"orvel://localhost/settings", R"({"t":"scroll"})", Message},
      {"orvel://localhost/settings", R"({"t":"readerState","open":false})", Message},
      {"orvel://localhost/settings", R"({"t":"nosuch"})", None},
  };
  for (const auto& c : cases) {
    ContentRoute route = route_content_ipc({.url = c.url, .text = c.text, .tab = 1});
    EXPECT_EQ(route.index(), static_cast<size_t>(c.kind)) << c.url << " " << c.text;
  }
}

TEST_F(TabEvents, AnInternalPagesPageMessagesAreHandledAndOnlyFailedCommandsWarn) {
  const std::string settings = "orvel://localhost/settings";
  const uint64_t id = add_tab(settings);
  std::vector<ipc::IpcSource> ran;
  // Notes just the source of a command and runs nothing, so `ran` stays empty as long as no text
  // is taken for a command.
  CommandRunner runner = [&](App&, ipc::Cmd, ipc::IpcSource source) { ran.push_back(source); };
  auto post = [&](const std::string& text) {
    on_content_ipc(app, {.url = settings, .text = text, .tab = id, .from_helper = true}, runner);
  };
  post(R"({"t":"readerState","open":true})");
  EXPECT_TRUE(tab(id).reader_open);
  // "t" comes second here: a page message is recognised wherever the key stands in the object.
  post(R"({"open":false,"t":"readerState"})");
  EXPECT_FALSE(tab(id).reader_open);
  // Page messages the handler refuses, without a word as from any page.
  post(R"({"t":"nosuch"})");
  // The type is known but "open" is no boolean, so the whole message is refused and the flag keeps
  // its value.
  post(R"({"t":"readerState","open":"yes"})");
  EXPECT_FALSE(tab(id).reader_open);
  EXPECT_THAT(ran, IsEmpty());
  EXPECT_THAT(logs.messages(log::Level::Warn), IsEmpty());

  // Anything else is a command: run, or refused with the decoder's warning.
  post(R"({"cmd":"newTab"})");
  EXPECT_THAT(ran, ElementsAre(ipc::IpcSource::page(id)));
  // Four texts, each refused for its own reason: an unknown command, an object without "cmd", an
  // array, and no JSON. Each gives one warning, and none reaches the runner.
  for (const std::string text : {R"({"cmd":"nosuch"})", R"({"x":1})", "[1]", "not json"}) post(text);
  const std::vector<std::string> warned = logs.messages(log::Level::Warn);
  ASSERT_EQ(warned.size(), 4u);
  for (const std::string& line : warned) EXPECT_TRUE(line.starts_with("IPC không hợp lệ (")) << line;
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(TabEvents, AWebDocumentInATabStillShowingAnInternalAddressSendsNoCommand) {
  // The poll has not yet seen the tab leave the settings page.
  const uint64_t id = add_tab("orvel://localhost/settings");
  std::vector<ipc::IpcSource> ran;
  CommandRunner runner = [&](App&, ipc::Cmd, ipc::IpcSource source) { ran.push_back(source); };
  // The tab's address would allow the command; the address of the document that posted it does
  // not, and that is the one that counts.
  on_content_ipc(app, {.url = "http://127.0.0.1:8080/a", .text = R"({"cmd":"newTab"})", .tab = id}, runner);
  EXPECT_THAT(ran, IsEmpty());
  // The same text in the same tab, now from the internal document, runs. That rules out the
  // command itself as the reason for the refusal.
  on_content_ipc(app, {.url = "orvel://localhost/settings", .text = R"({"cmd":"newTab"})", .tab = id}, runner);
  EXPECT_THAT(ran, ElementsAre(ipc::IpcSource::page(id)));
}

TEST_F(TabEvents, PagesOpenTabsOnlyWhereTheirOriginAllows) {
  // The info line logged for a refused address. Counting it shows that a request was turned down
  // on purpose and not simply lost.
  const std::string refused = "trang web định mở một địa chỉ không phải web trong tab mới: bỏ qua";
  struct Case {
    std::string opener_url;
    std::optional<std::string> initiator;
    std::string url;
    bool opens;
  };
  const std::string web = "http://127.0.0.1:8080/a";
  const std::string own = "orvel://localhost/newtab";
  // A web page may open http, https, about:blank and an empty address, while the browser's own
  // pages may open the others as well. The rule is read from the initiator and not from the opener
  // tab, as the last two rows show: both have an internal opener and are refused.
  const Case cases[] = {
      {web, web, "javascript:alert(1)", false},
      {own, own, "javascript:alert(1)", true},
      {web, web, "https://b.example/", true},
      {web, web, "http://b.example/", true},
      {web, web, "", true},
      {web, web, "about:blank", true},
      {web, web, "file:///etc/passwd", false},
      {web, web, "orvel://localhost/settings", false},
      {own, own, "orvel://localhost/settings", true},
      // The tab still names the internal page it showed before: the
      // document that asked decides.
      {own, web, "file:///etc/passwd", false},
      // Nothing known about the document: a web page.
      {own, std::nullopt, "javascript:alert(1)", false},
  };
  for (const auto& c : cases) {
    // The opener is private, so that an opened tab can be seen to inherit this.
    const uint64_t opener = add_tab(c.opener_url, "default", true);
    const size_t tabs_before = app.win.tabs.tabs.size();
    const size_t refusals_before = info_count(refused);
    on_open_in_new_tab(app, {.url = c.url, .tab = opener, .initiator = c.initiator});
    const size_t refusals = info_count(refused) - refusals_before;
    EXPECT_EQ(app.win.tabs.tabs.size(), tabs_before + (c.opens ? 1 : 0)) << c.url;
    EXPECT_EQ(refusals, c.opens ? 0u : 1u) << c.url;
    // After a refusal there is no new tab, and the active one would be left over from an earlier
    // row.
    if (!c.opens) continue;
    // An opened tab becomes the active one, which is how it is found here.
    const tabs::Tab& opened = tab(*app.win.tabs.active);
    EXPECT_EQ(opened.opener, opener) << c.url;
    EXPECT_TRUE(opened.incognito) << c.url;  // the opener's private profile
  }
}

}  // namespace
}  // namespace orvel::win
