/*
 * Plays the hover-to-card path with nothing fetched: the fixture swaps the fetch starter for one
 * that writes down the address and tab, and a test supplies the answer itself as an event for the
 * browser's handler. Results are read from the state that hover, answer and popup share: the
 * current hover, the addresses being fetched, the kept answers, the pictures and the open popup.
 * The usual order is hover, answer, look at the popup, end the hover. An address answered before
 * shows its card at the hover itself, so cases in a loop either take a new link or clear what the
 * last one left behind.
 */
#include "win/app/link_cards.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/adblock/engine.h"
#include "core/adblock/filter_set.h"
#include "core/linkcard/link_image_key.h"
#include "win/app/internal_routes.h"
#include "win/app/popup_layer.h"
#include "win/app/split_layout.h"
#include "win/cmd/command_fixture.h"
#include "win/mod/handle_user_event.h"
#include "win/mod/tab_events.h"

namespace orvel::win {
namespace {

using namespace std::chrono_literals;

// Each ordered comparison with NaN is false, so a check that only rejects values below or above a
// limit would let it through; the box cases below need it refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The length 8 takes exactly the signature bytes; the 24 bytes after them are filler, which makes
// 32 in all.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(24, '\x02');

// A link's box in CSS pixels of its page, and the page's pixel ratio.
struct Box {
  // The defaults form a box that is accepted, so a case such as {.dpr = 0.2} is wrong in one
  // number only.
  double x = 10, y = 20, w = 100, h = 20, dpr = 1;
};

// The card's own address is separate from the address hovered: the popup displays this one, while
// fetches and kept answers go by the hovered one.
LinkCardData card(std::string title, std::string url = "https://site.example/a") {
  LinkCardData c;
  c.url = std::move(url);
  c.title = std::move(title);
  c.description = "Mô tả";
  c.site = "Trang";
  return c;
}

// The picture's address is made from the card's, so two cards given the same `url` also name the
// same picture.
LinkCardData with_picture(LinkCardData c, const std::string& bytes = kPng) {
  c.image_url = c.url + ".png";
  c.image = LinkCardImage{"image/png", {bytes.begin(), bytes.end()}};
  return c;
}

// The key comes from the link's address, not the picture's, so the path can be worked out before
// any picture has arrived.
std::string picture_path(const std::string& url) {
  return fmt::format("/linkimg/{}", linkcard::link_image_key(url));
}

std::string link(int n) {
  return fmt::format("https://site.example/bai-{}", n);
}

class LinkCards : public testing::CommandWindow {
 protected:
  // Two tabs with the first one active: `page` is on screen, and `other` is in the background
  // until a test splits the window or switches tabs.
  LinkCards() {
    add_popup_layer();
    page = add_tab("https://page.example/");
    other = add_tab("https://other.example/");
    app.win.tabs.active = page;
    // Returning true reports a started fetch, so the address stays in link_cards_fetching until
    // answer() ends it. A test that hovers without answering uses up one of the four places.
    app.start_link_card_fetch = [this](const std::string& url, uint64_t tab) {
      fetches.push_back(fmt::format("{} {}", url, tab));
      return true;
    };
  }

  // Calls the hover handler directly, without the page message; the tests that care who sent the
  // message, or from which page, go through on_content_ipc instead.
  void hover(const std::string& url, uint64_t tab, Box b = {}) {
    on_link_hover(app, tab, url, b.x, b.y, b.w, b.h, b.dpr);
  }
  void hover(const std::string& url) { hover(url, page); }

  // The fetch of `url` ends, as the loop hands its event over.
  void answer(const std::string& url, std::optional<LinkCardData> found, uint64_t tab = 0) {
    // Tab 0 stands for the first tab. Without `found` the event's card pointer stays null, which
    // is how a fetch that found no card is reported.
    AppEvent::LinkCard event{.url = url, .tab = tab ? tab : page};
    if (found) event.card = std::make_shared<const LinkCardData>(std::move(*found));
    (void)handle_user_event(app, services, std::move(event));
  }

  // The card the popup layer shows; null when it shows none.
  json::Value shown() const {
    // A popup of another kind also gives null, so a test that must tell a menu from no popup looks
    // at app.win.popup itself.
    if (!app.win.popup || app.win.popup->kind != "link") return nullptr;
    return app.win.popup->data;
  }

  uint64_t page = 0, other = 0;
  // One entry per fetch started, as "address tab", so a comparison also proves which tab the fetch
  // was for.
  std::vector<std::string> fetches;
};

TEST_F(LinkCards, RefusedHoversFetchNothingAndLeaveThePreviousHover) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::string url = link(1);
    Box box{};
    bool fetched = false;
    bool on_other = false;  // hovered in the second tab
  };
  // Both tabs are on screen, half the width each. The three split cases start from this same
  // state, so only the setting or the overview decides between them.
  const auto split = [this] { app.win.tabs.split = tabs::SplitState{page, other, 0.5}; };
  // Limits are tried on both sides: 0.25 and 8 are still accepted, 0.2 and 8.5 are not. An open
  // menu refuses the hover, but an open card does not, since the pointer may go straight from one
  // link to the next.
  const Case cases[] = {
      {"link previews off", [this] { app.settings.link_previews = false; }},
      {"safe mode", [this] { app.safe_mode = true; }},
      {"private tab", [this] { tabs::tab_by_id(app.win.tabs, page)->incognito = true; }},
      {"tab in the background", [] {}, link(1), {}, false, true},
      {"the other pane of a split", split, link(1), {}, true, true},
      {"split view switched off",
       [&, this] {
         split();
         app.settings.split_view = false;
       },
       link(1),
       {},
       false,
       true},
      {"split hidden under the overview",
       [&, this] {
         split();
         app.win.overview_open = true;
       },
       link(1),
       {},
       false,
       true},
      {"pixel ratio 0.2", {}, link(1), {.dpr = 0.2}},
      {"pixel ratio 8.5", {}, link(1), {.dpr = 8.5}},
      {"pixel ratio NaN", {}, link(1), {.dpr = kNaN}},
      {"pixel ratio 0.25", {}, link(1), {.dpr = 0.25}, true},
      {"pixel ratio 8", {}, link(1), {.dpr = 8}, true},
      {"x NaN", {}, link(1), {.x = kNaN}},
      {"y infinite", {}, link(1), {.y = -kInf}},
      {"width infinite", {}, link(1), {.w = kInf}},
      {"height NaN", {}, link(1), {.h = kNaN}},
      {"local name", {}, "http://printer.local/"},
      {"loopback", {}, "http://127.0.0.1:8080/a"},
      {"an acting link", {}, "https://site.example/account/LogOut"},
      {"a file", {}, "https://site.example/report.pdf"},
      {"a menu open", [this] { open_popup(app, "menu", {}, nullptr, true, "below"); }},
      {"a card open", [this] { open_popup(app, "link", {}, nullptr, false, "below"); }, link(1), {}, true},
  };
  // An address and box that no case uses, so a refused hover that changed even part of the stored
  // hover would show.
  const LinkHover before{.url = "https://before.example/", .tab = page, .rect = {1, 2, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one window, so each setting an earlier case touched goes back first. Most
    // hover link 1, and a link still listed in link_cards_fetching would not be fetched a second
    // time.
    app.settings = Settings{};
    app.safe_mode = false;
    app.win.popup.reset();
    app.win.overview_open = false;
    app.win.tabs.split.reset();
    tabs::tab_by_id(app.win.tabs, page)->incognito = false;
    app.link_cards_fetching.clear();
    fetches.clear();
    app.link_hover = before;
    // Cases written with {} hold an empty function, and calling one would throw.
    if (c.setup) c.setup();
    // Taken after the setup and before the hover: accepted or refused, the hover alone must
    // neither open, close nor replace a popup.
    const std::optional<std::string> kind = app.win.popup ? std::optional(app.win.popup->kind) : std::nullopt;

    const uint64_t tab = c.on_other ? other : page;
    hover(c.url, tab, c.box);
    if (c.fetched) {
      EXPECT_EQ(fetches, std::vector{fmt::format("{} {}", c.url, tab)});
      ASSERT_TRUE(app.link_hover);
      EXPECT_EQ(app.link_hover->url, c.url);
    } else {
      EXPECT_EQ(fetches, std::vector<std::string>{});
      ASSERT_TRUE(app.link_hover);
      EXPECT_EQ(app.link_hover->url, before.url);
      EXPECT_EQ(app.link_hover->rect, before.rect);
    }
    EXPECT_EQ(app.win.popup ? std::optional(app.win.popup->kind) : std::nullopt, kind);
  }
}

// The box goes from the page's CSS pixels to window points (pixel ratio
// over the window's scale), moves with the tab's pane, and ends in the
// chrome page's zoomed pixels.
TEST_F(LinkCards, TheAnchorIsTheLinkBoxOnTheChromePage) {
  struct Case {
    const char* what;
    double zoom, scale;
    Box box;
    ipc::Rect rect;
  };
  // The page area starts 90 points down, below the toolbar.
  const Case cases[] = {
      {"zoomed chrome, doubled page and window", 1.25, 2, {10, 20, 100, 20, 2}, {8, 88, 80, 16}},
      {"page at twice the window's scale", 1, 1, {10, 20, 100, 20, 2}, {20, 130, 200, 40}},
      {"no chrome zoom counts as 1", 0, 2, {10, 20, 100, 20, 1}, {5, 100, 50, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.win.ui_scale = c.zoom;
    native().set_scale(c.scale);
    // Link 1 is still being fetched from the first case on, yet each hover must store its new box:
    // the anchor is renewed even when no fetch starts.
    hover(link(1), page, c.box);
    ASSERT_TRUE(app.link_hover);
    EXPECT_EQ(app.link_hover->rect, c.rect);
  }

  // In a split the right pane's page starts where that pane does.
  app.win.ui_scale = 1;
  native().set_scale(1);
  app.win.tabs.split = tabs::SplitState{page, other, 0.5};
  // The frame is in window points and already counts the space above the pane, so the 90 points
  // are not added again below.
  const platform::RectPt pane = split_pane_frame(app, other);
  // Makes sure the frame is the right-hand pane's; with an x near 0 the next check could not tell
  // the two panes apart.
  ASSERT_GT(pane.x, 600);
  hover(link(2), other, {10, 20, 100, 20, 1});
  ASSERT_TRUE(app.link_hover);
  EXPECT_EQ(app.link_hover->rect, (ipc::Rect{pane.x + 10, pane.y + 20, 100, 20}));
  EXPECT_EQ(app.link_hover->tab, other);
}

TEST_F(LinkCards, ACardOpensBelowTheLinkWithoutTheFocusAndTheHoverEndClosesIt) {
  hover(link(1), page, {10, 20, 100, 20, 1});
  EXPECT_EQ(fetches, std::vector{fmt::format("{} {}", link(1), page)});
  EXPECT_TRUE(app.link_cards_fetching.contains(link(1)));
  // The answer's address differs from the hovered one, which shows that the fetch is ended by the
  // event's address while the popup displays the card's.
  answer(link(1), card("Tiêu đề", "https://site.example/a?x=1"));

  EXPECT_FALSE(app.link_cards_fetching.contains(link(1)));
  ASSERT_TRUE(app.win.popup);
  EXPECT_EQ(app.win.popup->kind, "link");
  EXPECT_EQ(app.win.popup->placement, "below");
  EXPECT_FALSE(app.win.popup->focus);
  // The link is 20 points down its page and the page starts at 90, hence 110.
  EXPECT_EQ(app.win.popup->anchor, (ipc::Rect{10, 110, 100, 20}));
  EXPECT_EQ(shown(), (json::Value{{"title", "Tiêu đề"},
                                  {"description", "Mô tả"},
                                  {"site", "Trang"},
                                  {"display", "https://site.example/a?x=1"},
                                  {"image", nullptr}}));

  // Another tab's hover end is not this hover's.
  on_link_hover_end(app, other);
  EXPECT_TRUE(app.link_hover);
  EXPECT_FALSE(shown().is_null());

  on_link_hover_end(app, page);
  EXPECT_FALSE(app.link_hover);
  EXPECT_FALSE(app.win.popup);
}

// A hover end leaves any other popup open.
TEST_F(LinkCards, AHoverEndClosesOnlyACard) {
  hover(link(1));
  // The menu takes the popup's place while the hover is still stored, so the hover end has to look
  // at the popup's kind before closing it.
  open_popup(app, "menu", {}, nullptr, true, "below");
  on_link_hover_end(app, page);
  EXPECT_FALSE(app.link_hover);
  ASSERT_TRUE(app.win.popup);
  EXPECT_EQ(app.win.popup->kind, "menu");
}

TEST_F(LinkCards, WhatAnAnswerNeedsToBeACard) {
  struct Case {
    const char* what;
    std::optional<LinkCardData> answer;
    bool card;
  };
  // card("") still carries a description and a site, so the second case also shows that those two
  // alone do not make a card.
  LinkCardData untitled_picture = with_picture(card(""));
  LinkCardData untitled_picture_address = card("");
  untitled_picture_address.image_url = "https://site.example/p.png";
  const Case cases[] = {
      {"no answer", std::nullopt, false},
      {"no title, no picture", card(""), false},
      {"a title", card("Tin"), true},
      {"no title, a picture", untitled_picture, true},
      {"no title, a picture address without the picture", untitled_picture_address, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new link each time, since an answer kept from the case before would be shown at the hover,
    // ahead of this case's own.
    const std::string url = link(++n);
    hover(url);
    answer(url, c.answer);
    // A fetch that found nothing is kept too, as a null payload; otherwise each hover of such a
    // link would fetch it again.
    ASSERT_TRUE(app.link_card_cache.contains(url));
    EXPECT_EQ(app.link_card_cache.at(url).json.is_null(), !c.card);
    EXPECT_EQ(shown().is_null(), !c.card);
    on_link_hover_end(app, page);
  }
}

// Answers, cards or none, are kept for 600 seconds: a hover within that
// time neither fetches nor asks again.
TEST_F(LinkCards, AnswersAreKeptForTenMinutes) {
  for (const bool has_card : {true, false}) {
    SCOPED_TRACE(has_card ? "card" : "no card");
    const std::string url = link(has_card ? 1 : 2);
    fetches.clear();
    hover(url);
    answer(url, has_card ? std::optional(card("Tin")) : std::nullopt);
    on_link_hover_end(app, page);

    // The desktop's clock is moved by hand. At 599 seconds the answer still serves; one second
    // later, at exactly 600, it is too old, so the limit itself no longer counts as fresh.
    desktop.advance(599s);
    hover(url);
    EXPECT_EQ(fetches.size(), 1u);
    EXPECT_EQ(shown().is_null(), !has_card);
    on_link_hover_end(app, page);

    desktop.advance(1s);
    hover(url);
    EXPECT_EQ(fetches.size(), 2u);
    // The outdated card is not shown while its replacement is being fetched.
    EXPECT_TRUE(shown().is_null());
    answer(url, has_card ? std::optional(card("Tin mới")) : std::nullopt);
    EXPECT_EQ(shown().is_null(), !has_card);
    on_link_hover_end(app, page);
  }
}

TEST_F(LinkCards, AtMostFourFetchesAndNeverTwoForOneAddress) {
  for (int n = 1; n <= 4; ++n) hover(link(n));
  // Link 1 is already being fetched, so this hover adds no fetch; link 5 adds none because all
  // four places are taken.
  hover(link(1));
  EXPECT_EQ(fetches.size(), 4u);
  hover(link(5));
  EXPECT_EQ(fetches.size(), 4u);
  EXPECT_EQ(app.link_hover->url, link(5));  // the hover counts; only the fetch waits

  // An answer without a card frees a place just as a card does, so link 5, hovered again, can now
  // start.
  answer(link(2), std::nullopt);
  hover(link(5));
  ASSERT_EQ(fetches.size(), 5u);
  EXPECT_EQ(fetches.back(), fmt::format("{} {}", link(5), page));
  EXPECT_EQ(app.link_cards_fetching, (LinkCardFetching{link(1), link(3), link(4), link(5)}));
}

// An answer is shown only while the pointer still rests on its link in a
// tab on screen; otherwise it is only kept, and the next hover shows it.
TEST_F(LinkCards, AnAnswerThatComesTooLateIsOnlyKept) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    bool shown;
  };
  const Case cases[] = {
      {"still resting on it", [] {}, true},
      {"moved to another link", [this] { hover(link(99)); }, false},
      {"left the link", [this] { on_link_hover_end(app, page); }, false},
      {"switched to another tab", [this] { app.win.tabs.active = other; }, false},
      {"a menu opened", [this] { open_popup(app, "menu", {}, nullptr, true, "below"); }, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have left another tab active or a popup open, and either would keep this
    // hover from being accepted.
    app.win.tabs.active = page;
    app.win.popup.reset();
    const std::string url = link(++n);
    hover(url);
    c.meanwhile();
    answer(url, card("Tin"));
    EXPECT_EQ(shown().is_null(), !c.shown);

    // Takes back what `meanwhile` did, so that the second hover is accepted; with no new answer
    // given, the title it shows can only come from the kept one.
    app.win.tabs.active = page;
    app.win.popup.reset();
    hover(url);
    EXPECT_EQ(shown()["title"], "Tin");
    on_link_hover_end(app, page);
  }
}

TEST_F(LinkCards, TheLast40PicturesAreKeptUnderTheirLinksKeys) {
  // Two links to one picture keep it twice.
  for (int n = 1; n <= 2; ++n) {
    hover(link(n));
    // Both cards carry the same address and so the same picture address, yet each link gets a
    // picture under its own key.
    answer(link(n), with_picture(card("Tin", "https://site.example/same")));
  }
  const std::string first = linkcard::link_image_key(link(1));
  EXPECT_EQ(shown()["image"], picture_path(link(2)));
  ASSERT_TRUE(app.images->link(first));
  EXPECT_EQ(std::string(app.images->link(first)->begin(), app.images->link(first)->end()), kPng);
  EXPECT_TRUE(app.images->link(linkcard::link_image_key(link(2))));

  // A link answered again keeps one place, the newest.
  answer(link(1), with_picture(card("Tin")));
  EXPECT_EQ(app.link_image_order, (LinkImageOrder{linkcard::link_image_key(link(2)), first}));

  // 39 more: the 41st picture drops the oldest, link 2's.
  for (int n = 3; n <= 41; ++n) {
    // Links 3 to 41 bring the pictures to 41. Link 1 was stored first but renewed since, so link
    // 2's is the oldest and goes.
    hover(link(n));
    answer(link(n), with_picture(card("Tin")));
  }
  EXPECT_EQ(app.link_image_order.size(), 40u);
  EXPECT_FALSE(app.images->link(linkcard::link_image_key(link(2))));
  EXPECT_TRUE(app.images->link(first));
  EXPECT_EQ(memory_image_response(app.images.get(), picture_path(link(2))).status, 404);
  EXPECT_EQ(memory_image_response(app.images.get(), picture_path(link(1))).status, 200);

  // Its card still names the picture; the popup page drops a picture that
  // does not load.
  hover(link(2));
  EXPECT_EQ(shown()["image"], picture_path(link(2)));
}

TEST_F(LinkCards, EightyAnswersAreKeptAndTheOldestStoredMakesRoom) {
  for (int n = 1; n <= 80; ++n) {
    answer(link(n), card("Tin"));
    // Gives each answer its own time, so that one is clearly the oldest. The 80 seconds in all
    // stay far below 600, so link 1 goes for lack of room and not for its age.
    desktop.advance(1s);
  }
  // Still fresh, and oldest: it goes.
  answer(link(81), card("Tin"));
  EXPECT_EQ(app.link_card_cache.size(), 80u);
  EXPECT_FALSE(app.link_card_cache.contains(link(1)));
  EXPECT_TRUE(app.link_card_cache.contains(link(2)));

  // A new answer for a link kept replaces it without dropping another.
  answer(link(2), std::nullopt);
  EXPECT_EQ(app.link_card_cache.size(), 80u);
  EXPECT_TRUE(app.link_card_cache.at(link(2)).json.is_null());
  EXPECT_TRUE(app.link_card_cache.contains(link(3)));
  // The new answer gave link 2 a new time as well, which leaves link 3 the oldest and the next to
  // go.
  answer(link(82), card("Tin"));
  EXPECT_FALSE(app.link_card_cache.contains(link(3)));
  EXPECT_TRUE(app.link_card_cache.contains(link(2)));
}

// A page's texts are data all the way: the popup page gets exactly them in
// a payload that parses back, never markup or script.
TEST_F(LinkCards, HostileTextsReachThePopupAsTheirOwnText) {
  // Between them the texts try to end an HTML tag, a script element, a quoted string and a
  // template literal; U+2028 and U+2029 count as line ends in JavaScript source.
  LinkCardData hostile = card("<img src=x onerror=alert(1)>", "https://site.example/a?q=<b>&x=\"'");
  hostile.description = "\"});alert(2);</script><script>alert(3)</script>\\";
  hostile.site = "a\u2028b\u2029c`${x}`";
  // No picture bytes come with this address, so the popup gets a null image and never the address.
  hostile.image_url = "javascript:alert(4)";
  hover(link(1));
  answer(link(1), hostile);

  const json::Value expected{{"title", hostile.title},
                             {"description", hostile.description},
                             {"site", hostile.site},
                             {"display", hostile.url},
                             {"image", nullptr}};
  EXPECT_EQ(shown(), expected);

  std::string script;
  // Keeps the last render call, the one that carries the card.
  for (const std::string& op : ops("view popup"))
    if (op.find("__popupRender(") != std::string::npos) script = op;
  ASSERT_FALSE(script.empty());
  // The payload starts at the first brace after the "link" argument. Its end is searched from the
  // back because the description itself contains "});", where a forward search would stop too
  // early.
  const size_t from = script.find('{', script.find("\"link\","));
  const size_t to = script.rfind("});");
  ASSERT_NE(from, std::string::npos);
  EXPECT_EQ(json::Value::parse(script.substr(from, to + 1 - from)), expected);
}

// With blocking on, the browser does not visit an ad's address itself.
TEST_F(LinkCards, AdvertisingLinksGetNoCard) {
  struct Case {
    const char* what;
    std::string link;
    bool adblock = true;
    bool engine = true;
    std::vector<std::string> exceptions{};
    bool fetched = false;
  };
  const Case cases[] = {
      {"an ad", "http://card.test/ad-server.html"},
      {"an ordinary link", "http://card.test/bai.html", true, true, {}, true},
      {"blocking off", "http://card.test/ad-server.html", false, true, {}, true},
      {"no engine yet", "http://card.test/ad-server.html", true, false, {}, true},
      {"the page's site excepted", "http://card.test/ad-server.html", true, true, {"page.example"}, true},
  };
  adblock::FilterSet set;
  // The rule matches the path /ad-server.html and not /bai.html, so both links can share a host.
  set.add_list("/ad-server.\n");
  const auto engine = std::make_shared<const adblock::Engine>(adblock::Engine::build(set));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fetches.clear();
    // Four cases hover the same address, which would otherwise count as still being fetched and
    // start nothing.
    app.link_cards_fetching.clear();
    app.settings.adblock = c.adblock;
    app.content->shared.engine = c.engine ? engine : nullptr;
    app.content->shared.shields.exceptions = {c.exceptions.begin(), c.exceptions.end()};
    const nlohmann::json message{{"t", "linkHover"}, {"url", c.link}, {"x", 1},  {"y", 2},
                                 {"w", 30},          {"h", 10},       {"dpr", 1}};
    on_content_ipc(app, {.url = "https://www.page.example/", .text = message.dump(), .tab = page, .from_helper = true},
                   nullptr);
    EXPECT_EQ(fetches.size(), c.fetched ? 1u : 0u);
  }
}

// Page messages reach the hover and its end; the page's own scripts
// cannot send them.
TEST_F(LinkCards, OnlyThePageHelperReportsHovers) {
  const std::string hover_text =
      nlohmann::json{{"t", "linkHover"}, {"url", link(1)}, {"x", 1}, {"y", 2}, {"w", 30}, {"h", 10}, {"dpr", 1}}.dump();
  // Both messages have the same text, page address and tab; only `from_helper` differs, so that
  // flag alone decides.
  on_content_ipc(app, {.url = "https://page.example/", .text = hover_text, .tab = page, .from_helper = false}, nullptr);
  EXPECT_TRUE(fetches.empty());
  on_content_ipc(app, {.url = "https://page.example/", .text = hover_text, .tab = page, .from_helper = true}, nullptr);
  EXPECT_EQ(fetches.size(), 1u);
  answer(link(1), card("Tin"));
  EXPECT_FALSE(shown().is_null());
  // The end message names no link: the tab it comes from is what ties it to the hover.
  on_content_ipc(app,
                 {.url = "https://page.example/", .text = R"({"t":"linkHoverEnd"})", .tab = page, .from_helper = true},
                 nullptr);
  EXPECT_FALSE(app.win.popup);
}

}  // namespace
}  // namespace orvel::win
