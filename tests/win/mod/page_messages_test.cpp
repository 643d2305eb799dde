/*
 * Feeds JSON texts to on_content_ipc as a document would post them, then reads the effect from the
 * tab, the settings, the counters and the scripts evaluated in the tab's view. The fixture opens
 * one tab with a view; a test posts through post() and reads the answers back with sent(), which
 * filters the headless desktop's journal. State therefore builds up within a test, and clearing
 * the journal or the dirty flags between steps is what isolates a step. The last test needs no
 * window: it calls media_found_acceptable directly.
 */
#include "win/mod/page_messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/adblock/engine.h"
#include "core/adblock/filter_set.h"
#include "win/app/tab_fixture.h"
#include "win/mod/tab_events.h"

namespace orvel::win {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kSite = "http://127.0.0.1:8080/page";

class PageMessages : public testing::TabWindow {
 protected:
  // The view must exist before a message is posted, because the answers are scripts evaluated in
  // it. Clearing the journal afterwards drops the operations that made the view. The check is an
  // EXPECT because gtest's ASSERT macros return from the function, which a constructor does not
  // allow.
  PageMessages() {
    id = add_tab(kSite);
    EXPECT_TRUE(ensure_tab_view(app, id));
    desktop.clear_journal();
  }

  // A message as the platform hands it over: posted by the document at
  // `doc`, from the helper's world unless said otherwise.
  void post(const std::string& text, const std::string& doc = kSite, bool from_helper = true) {
    // The runner is null because none of the documents used here is on the browser's internal
    // origin, so no text is expected to be routed as a command.
    on_content_ipc(app, {.url = doc, .text = text, .tab = id, .from_helper = from_helper}, nullptr);
  }

  // What the page was sent, in order; what went to the page's own world
  // rather than the helper's is marked "(page) ".
  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const std::string& op : ops("view tab-" + std::to_string(id))) {
      // The substr offsets are the lengths of the prefixes: 16 for "evaluate_helper " and 9 for
      // "evaluate ". An operation cannot match both, since the ninth character is an underscore in
      // one and a space in the other.
      if (op.starts_with("evaluate_helper ")) out.push_back(op.substr(16));
      if (op.starts_with("evaluate ")) out.push_back("(page) " + op.substr(9));
    }
    return out;
  }

  // Replaces the engine that the content side shares with one built from `list` alone. Call it
  // before posting the question whose answer should depend on the rules.
  void load_engine(std::string_view list) {
    adblock::FilterSet set;
    set.add_list(list);
    app.content->shared.engine = std::make_shared<const adblock::Engine>(adblock::Engine::build(set));
  }

  tabs::Tab& edit() { return *tabs::tab_by_id(app.win.tabs, id); }

  uint64_t id = 0;
};

TEST_F(PageMessages, WhatIsNotAMessageIsDroppedWithoutAWord) {
  // The first text is well-formed JSON whose "x" value alone holds 262,145 bytes, one more than
  // 256 KiB. The others are broken JSON, an unknown type, and a known type without its required
  // field.
  const std::string cases[] = {
      R"({"t":"zapDone","x":")" + std::string(262'145, 'a') + "\"}", "{not json", R"({"t":"somethingElse"})",
      R"({"t":"zap"})",  // malformed: no selector
  };
  // Counts records of all levels, so a warning or a debug line about a dropped message would fail
  // the test as much as an error would.
  const size_t logged = logs.records().size();
  for (const std::string& text : cases) post(text);
  EXPECT_THAT(sent(), IsEmpty());
  EXPECT_EQ(logs.records().size(), logged);
  EXPECT_FALSE(app.win.state_dirty);
  EXPECT_FALSE(app.settings_dirty);
}

// The page's own scripts can post on the same channel: from them only the
// media and pop-up reports count.
TEST_F(PageMessages, OnlyTheHelperMaySpeakForThePageBeyondItsReports) {
  post(R"({"t":"zap","selector":".ad"})", kSite, false);
  post(R"({"t":"readerPrefs","size":30,"theme":"dark","font":"sans"})", kSite, false);
  post(R"({"t":"theme","color":"#123456"})", kSite, false);
  EXPECT_TRUE(app.settings.hidden_elements.empty());
  // The refused message asked for 30, so 20 shows that the size was left as it was.
  EXPECT_EQ(app.settings.reader_size, 20u);
  EXPECT_FALSE(tab(id).theme);

  post(R"({"t":"popupBlocked","url":"https://pop.example/"})", kSite, false);
  EXPECT_THAT(tab(id).popups, ElementsAre("https://pop.example/"));

  // The same text as the first refused one, now from the helper's world. It shows that the sender
  // made the difference and not the message.
  post(R"({"t":"zap","selector":".ad"})");
  EXPECT_THAT(app.settings.hidden_elements["127.0.0.1"], ElementsAre(".ad"));
}

TEST_F(PageMessages, ACosmeticAnswerGoesOnlyToAPageOfTheSiteThatAsked) {
  // Both names have stored selectors, so an answer made for the wrong site would carry ".other"
  // instead of staying empty and going unnoticed.
  app.settings.hidden_elements["localhost"] = {".promo"};
  app.settings.hidden_elements["127.0.0.1"] = {".other"};

  // The tab has gone on to another site since the page asked.
  post(R"({"t":"cosmetic","url":"http://127.0.0.1:8080/page"})", "http://localhost:8080/next");
  EXPECT_THAT(sent(), IsEmpty());

  // The tab's address still reads the old site, but the document that asks
  // is on the new one: it is answered for its own site.
  post(R"({"t":"cosmetic","url":"http://localhost:8080/next"})", "http://localhost:8080/next");
  EXPECT_THAT(sent(), ElementsAre(R"(window.__orvelCosmeticGeneric && window.__orvelCosmeticGeneric([".promo"]);)"));
}

TEST_F(PageMessages, StyleAndRemovedElementsComeWhateverTheShieldsRulesOnlyWhereTheyApply) {
  // A hiding rule bound to the page's host. It is the one part of the answer that the shields
  // govern: the boost, the removed elements and the pop-up permission come from the settings.
  load_engine("127.0.0.1##.banner\n");
  app.settings.boosts["127.0.0.1"] = {.on = true, .font = "", .look = "gray", .css = ""};
  app.settings.hidden_elements["127.0.0.1"] = {".promo"};
  app.settings.popup_allow = {"127.0.0.1"};
  const std::string ask = R"({"t":"cosmetic","url":"http://127.0.0.1:8080/page"})";
  // The "gray" look becomes a grayscale(1) style rule; the empty font and css add nothing to it.
  const std::string boost =
      R"(window.__orvelBoost && window.__orvelBoost("html { filter: grayscale(1) !important; }\n");)";
  const std::string removed = R"(window.__orvelCosmeticGeneric && window.__orvelCosmeticGeneric([".promo"]);)";
  // Told to both worlds' pop-up guards.
  const std::string allowed = "(page) window.__orvelPopupsAllowed = true;";
  const std::string allowed_helper = "window.__orvelPopupsAllowed = true;";
  const std::string rules =
      R"(window.__orvelCosmetic && window.__orvelCosmetic({"hide":[".banner"],"generichide":false,"script":""});)";

  struct Case {
    const char* name;
    bool cosmetic;
    std::set<std::string, std::less<>> exceptions;
    std::vector<std::string> expected;
  };
  // The lists are compared in order: the pop-up permission for both worlds, then the style, the
  // removed elements and last the filter rules. Turning cosmetic filtering off and excepting the
  // site both drop just that last script.
  const Case cases[] = {
      {"shields up", true, {}, {allowed, allowed_helper, boost, removed, rules}},
      {"cosmetic filtering off", false, {}, {allowed, allowed_helper, boost, removed}},
      {"site excepted", true, {"127.0.0.1"}, {allowed, allowed_helper, boost, removed}},
  };
  for (const Case& c : cases) {
    // Without this, sent() would also return the answers of the earlier cases.
    desktop.clear_journal();
    app.content->shared.shields.cosmetic = c.cosmetic;
    app.content->shared.shields.exceptions = c.exceptions;
    post(ask);
    EXPECT_EQ(sent(), c.expected) << c.name;
  }
}

TEST_F(PageMessages, ClassAndIdQueriesTakeTheFirstTwoThousandAndLeaveTheExceptionsOut) {
  // Three hiding rules that name no site, and an exception that lifts ".spared" on this host.
  load_engine("##.late\n##.kept\n##.spared\n127.0.0.1#@#.spared\n");
  post(R"({"t":"cosmetic","url":"http://127.0.0.1:8080/page"})");
  // Drops the answer to the question above, so that what sent() returns next can come only from
  // the classIds messages.
  desktop.clear_journal();

  std::string classes;
  // Fills the list with c0 to c1999, exactly 2,000 names, so "late" becomes number 2,001. Each
  // name brings its own trailing comma, which keeps the JSON valid once "late" is appended.
  for (int i = 0; i < 2000; ++i) classes += "\"c" + std::to_string(i) + "\",";
  post(R"({"t":"classIds","classes":[)" + classes + R"("late"],"ids":[]})");
  EXPECT_THAT(sent(), IsEmpty());  // the 2,001st class is not looked at

  post(R"({"t":"classIds","classes":["kept","spared"],"ids":[]})");
  EXPECT_THAT(sent(), ElementsAre(R"(window.__orvelCosmeticGeneric && window.__orvelCosmeticGeneric([".kept"]);)"));
}

TEST_F(PageMessages, TabFlagsFollowWhatThePageReports) {
  // The tab is at kSite while this report comes from a document at a file address; neither the
  // flag nor the dirty mark may move.
  post(R"({"t":"reader","available":true})", "file:///home/a.html");
  EXPECT_FALSE(tab(id).reader);
  EXPECT_FALSE(app.win.state_dirty);
  post(R"({"t":"reader","available":true})");
  EXPECT_TRUE(tab(id).reader);
  EXPECT_TRUE(app.win.state_dirty);

  // The colour is stored in lower case, and an empty colour clears the stored one instead of being
  // kept as text.
  post(R"({"t":"theme","color":"#ABCDEF"})");
  EXPECT_EQ(tab(id).theme, "#abcdef");
  post(R"({"t":"theme","color":""})");
  EXPECT_FALSE(tab(id).theme);

  post(R"({"t":"media","playing":true,"title":"  Bài   hát ","artist":"Ca sĩ"})");
  // The title is joined to the artist with " · " and is not trimmed: its own trailing space plus
  // the separator's give two spaces before the dot.
  EXPECT_EQ(tab(id).media_title, "  Bài   hát  · Ca sĩ");
  post(R"({"t":"media","playing":false})");  // paused, no title: kept
  EXPECT_EQ(tab(id).media_title, "  Bài   hát  · Ca sĩ");
  // "none" tells a page without media from a paused one, and so clears the title that a plain
  // pause keeps.
  post(R"({"t":"media","playing":false,"none":true})");
  EXPECT_EQ(tab(id).media_title, "");

  // Each field is judged by itself: 40 is brought down to 32, the unknown theme ends as "auto",
  // and the valid font is still taken.
  post(R"({"t":"readerPrefs","size":40,"theme":"sepia?","font":"sans"})");
  EXPECT_EQ(app.settings.reader_size, 32u);
  EXPECT_EQ(app.settings.reader_theme, "auto");
  EXPECT_EQ(app.settings.reader_font, "sans");
  EXPECT_TRUE(app.settings_dirty);
}

TEST_F(PageMessages, ARemovedElementIsStoredOnceAndLoggedOnce) {
  // Counts the info lines equal to the one logged when an element is hidden. The log is read anew
  // at each call, so the count covers the whole test so far.
  const auto zaps = [&] {
    const auto all = infos();
    return std::count(all.begin(), all.end(), "ẩn một phần tử trên trang");
  };
  post(R"({"t":"zap","selector":".ad"})");
  // The first removal has set these flags. They are lowered so that the repeated removal can be
  // seen to leave them alone.
  app.settings_dirty = app.win.state_dirty = false;
  post(R"({"t":"zap","selector":".ad"})");
  EXPECT_EQ(zaps(), 1);
  EXPECT_FALSE(app.settings_dirty || app.win.state_dirty);

  post(R"({"t":"zapUndo","selector":".ad"})");
  // The index operator creates a missing entry, so this holds whether undoing leaves an empty list
  // or removes the site's entry altogether.
  EXPECT_TRUE(app.settings.hidden_elements["127.0.0.1"].empty());
  EXPECT_TRUE(app.settings_dirty);

  // A document without a host has no site to remember it for.
  post(R"({"t":"zap","selector":".x"})", "about:blank");
  EXPECT_EQ(zaps(), 1);
}

TEST_F(PageMessages, APageLoadReportsAtMostTwentyRefusedPopups) {
  // Every report has an address of its own, so the cap and not a check for duplicates is what
  // stops the count.
  for (int i = 0; i < 25; ++i) post(R"({"t":"popupBlocked","url":"https://pop.example/)" + std::to_string(i) + "\"}");
  EXPECT_EQ(app.stats.total_blocked, kPopupReportsPerLoad);

  struct Case {
    std::string url;
    bool recorded;
  };
  on_nav_starting(app, {.url = kSite, .tab = id});  // a new load counts afresh
  const Case cases[] = {
      {"https://a.example/" + std::string(4096 - 18, 'x'), false},  // 4,096 bytes
      {"https://a.example/" + std::string(4095 - 18, 'x'), true},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) {
    // Compared by difference, because the total still holds the reports from before the new load.
    const uint64_t before = app.stats.total_blocked;
    post(R"({"t":"popupBlocked","url":")" + c.url + "\"}");
    EXPECT_EQ(app.stats.total_blocked, before + (c.recorded ? 1 : 0)) << c.url.size();
  }
}

// Builds a report for the table below. Without `variant_urls` the optional list stays unset, which
// is not the same as an empty list. The strings are moved out of the parameter, which is this
// function's own copy.
ipc::content::MediaFound found(std::string url, std::string kind,
                               std::optional<std::vector<std::string>> variant_urls = std::nullopt) {
  ipc::content::MediaFound f;
  f.url = std::move(url);
  f.kind = std::move(kind);
  if (variant_urls) {
    f.variants.emplace();
    for (std::string& v : *variant_urls) f.variants->push_back({.url = std::move(v), .label = "720p"});
  }
  return f;
}

// The store bar's add button opens the install panel only from the active
// tab, and only on an item page of the store outside a private window.
TEST_F(PageMessages, TheStoreBarsPromptComesFromTheActiveStoreItemPageOfANormalTab) {
  const std::string item = "https://chromewebstore.google.com/detail/x/" + std::string(32, 'a');
  struct Case {
    std::string url;
    bool incognito;
    bool active;
    size_t prompts;
  } cases[] = {
      {item, false, true, 1},  {item, false, false, 0},
      {item, true, true, 0},   {"https://chromewebstore.google.com/category/extensions", false, true, 0},
      {kSite, false, true, 0},
  };
  for (const Case& c : cases) {
    const uint64_t tab = add_tab(c.url, "default", c.incognito);
    // The inactive rows make the fixture's tab active instead, so there is always an active tab,
    // just not the one that posts.
    app.win.tabs.active = c.active ? tab : id;
    const size_t before = shell_messages("extStorePrompt");
    // post() would name the fixture's tab as the sender; here the tab made for the row has to be
    // the one that asks.
    on_content_ipc(app, {.url = c.url, .text = R"({"t":"extStorePrompt"})", .tab = tab, .from_helper = true}, nullptr);
    EXPECT_EQ(shell_messages("extStorePrompt") - before, c.prompts) << c.url << " " << c.incognito << c.active;
  }
}

TEST(MediaFoundCheck, OnlyWebAddressesOfTheTwoKindsWithAFewSaneVariants) {
  const std::string web = "https://cdn.example/v.mp4";
  const std::vector<std::string> eight(8, web);
  const std::vector<std::string> nine(9, web);
  struct Case {
    ipc::content::MediaFound found;
    bool accepted;
  };
  // Both limits are tried on either side: addresses of 8,192 and 8,193 bytes (18 for the prefix,
  // the rest filler), and eight and nine variants. In the last row the main address is fine and a
  // single variant that is no web address is enough to refuse the report.
  const Case cases[] = {
      {found(web, "video"), true},
      {found("http://cdn.example/a.mp3", "audio"), true},
      {found("blob:https://a.example/1", "video"), false},
      {found(web, "image"), false},
      {found("https://a.example/" + std::string(8192 - 18, 'x'), "video"), true},
      {found("https://a.example/" + std::string(8193 - 18, 'x'), "video"), false},
      {found(web, "video", eight), true},
      {found(web, "video", nine), false},
      {found(web, "video", std::vector<std::string>{"data:,x"}), false},
  };
  // The address is cut to 40 characters because two of them run to over 8,000 and would swamp a
  // failure message.
  for (const Case& c : cases) EXPECT_EQ(media_found_acceptable(c.found), c.accepted) << c.found.url.substr(0, 40);
}

}  // namespace
}  // namespace orvel::win
