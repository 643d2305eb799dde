/*
 * Types texts into one fixed profile and checks the suggestion rows and the inline completion that
 * come back. Typing stands in for the window: its constructor picks the matching visits and
 * bookmarks, hands them to suggest together with the tabs, and keeps the result for the tests to
 * read. Later tests call the parts directly: the scores of popular sites, the choice among hosts,
 * and the filter that sorts out addresses before completion. The fixture's scores, order and
 * titles are tuned to the expected rows, so a change to one entry can shift many cases.
 */
#include "core/omnibox/suggestions.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "core/omnibox/inline_completion.h"
#include "core/omnibox/popular_sites.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace orvel::omnibox {
namespace {

// One profile's history, bookmarks and window of tabs that every case below
// types into.
struct Visit {
  std::string url;
  std::string title;
  double score;  // what the prefix statement would make of its visits
};

// The order matters, since history rows are gathered and shown in it. The first two scores differ
// by 5e-10, less than the 1e-9 that counts as a difference, so for "vnexpress.net/th" the shorter
// "/the-thao" wins over the slightly higher "/the-thao/bong-da". The two sach.vn visits add up to
// 2.4 for their host.
const std::vector<Visit> kVisits{
    {"https://vnexpress.net/the-thao/bong-da", "Bóng đá", 3.0000000005},
    {"https://vnexpress.net/the-thao", "Thể thao", 3.0},
    {"https://vnexpress.net/thoi-su", "Thời sự", 2.0},
    {"https://sach.vn/a", "Sách A", 1.2},
    {"https://sach.vn/b?trang=2#cuoi", "", 1.2},
    {"https://www.wikipedia.org/wiki/Hà_Nội", "Hà Nội – Wikipedia", 0.5},
    {"http://tu-nhien.vn/", "Tự nhiên", 0.4},
    {"https://sao.vn/", "Sao – trang chủ", 0.1},
};

// "Mua bán" stands before "Mua" on purpose: the rows keep this order while the completion for "mu"
// still picks the shorter mua.vn. Bookmark 4 has the same address as a visit, which lets the "sao"
// case show that such a page gets one row and not two.
const std::vector<bookmarks::FlatBookmark> kBookmarks{
    {.id = 1, .title = "Tin nhanh", .url = "https://tin-nhanh.vn/", .folder = ""},
    {.id = 2, .title = "Mua bán", .url = "https://muaban.vn/", .folder = ""},
    {.id = 3, .title = "Mua", .url = "https://mua.vn/", .folder = "Chợ"},
    {.id = 4, .title = "Sao", .url = "https://sao.vn/", .folder = ""},
};

// In display order; tab 1 is active.
const std::vector<OpenTab> kTabs{
    {.id = 1, .title = "VnExpress", .url = "https://vnexpress.net/", .incognito = false, .profile = "default"},
    {.id = 2, .title = "Góc nhìn", .url = "https://goc-nhin.vn/", .incognito = true, .profile = "default"},
    {.id = 3, .title = "Tiki shop", .url = "https://tikivn.shop/", .incognito = false, .profile = "default"},
    {.id = 4, .title = "Zing khác", .url = "https://zing-other.vn/", .incognito = false, .profile = "p1"},
    {.id = 5, .title = "Tiệm bánh", .url = "https://tiem-banh.vn/", .incognito = false, .profile = "default"},
    {.id = 6, .title = "Cài đặt", .url = "orvel://localhost/settings", .incognito = false, .profile = "default"},
};

// Folds ASCII letters only; others are compared byte by byte, so "À" does not find "à" here.
bool contains_ignoring_case(std::string_view text, std::string_view part) {
  return text::ascii_lower(text).find(text::ascii_lower(part)) != std::string::npos;
}

// The fixture's answer to one text, the way the window gathers it: every
// visit as a candidate (the completion filters by prefix itself), the first
// six visits and three bookmarks whose address or title hold the text.
class Typing {
 public:
  Typing(std::string_view text, std::string_view engine = "google") {
    // Only the gathering uses the trimmed text, and suggest gets it as typed. That is why " vn"
    // finds the same visits and bookmarks as "vn" yet gets no completion. For blank text this is
    // empty and matches everything, so the empty list expected for " \t " has to come from suggest
    // itself.
    const std::string_view trimmed = text::trim_unicode_space(text);
    for (const Visit& v : kVisits) {
      candidates_.push_back({.url = v.url, .score = v.score});
      // The limit of six sits in the condition and does not end the loop, because later visits
      // must still become candidates.
      if (rows_.size() < 6 && (contains_ignoring_case(v.url, trimmed) || contains_ignoring_case(v.title, trimmed)))
        rows_.push_back({.url = v.url, .title = v.title, .visit_count = 1, .last_visit = 0});
    }
    // For "vn" all four bookmarks match and the last one, sao.vn, is cut off.
    for (const bookmarks::FlatBookmark& mark : kBookmarks)
      if (matches_.size() < kMaxBookmarkSuggestions &&
          (contains_ignoring_case(mark.url, trimmed) || contains_ignoring_case(mark.title, trimmed)))
        matches_.push_back(mark);
    // All tabs go in unfiltered, so leaving out the active and the private one is up to suggest.
    // Tab 4 of profile "p1" may still show as a row but must not complete, as the "zi" case
    // expects.
    result_ = suggest(text, {.engine_id = engine,
                             .profile = "default",
                             .tabs = kTabs,
                             .active_tab = 1,
                             .history_candidates = candidates_,
                             .history_rows = rows_,
                             .bookmarks = kBookmarks,
                             .bookmark_matches = matches_});
  }

  // The reference points into this object, so it must not outlive it. A temporary Typing is fine
  // within a single expectation.
  const Suggestions& result() const { return result_; }

  // Each row as its kind and what it opens: "url https://a.vn/", "tab 3".
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    // Titles and details are left out to keep the case table short; RowsCarryTheirTitlesAndDetails
    // compares whole rows.
    for (const Suggestion& row : result_.rows)
      out.push_back(std::string(suggestion_kind_name(row.kind)) + " " +
                    (row.kind == SuggestionKind::Tab ? std::to_string(row.tab_id) : row.input));
    return out;
  }

 private:
  std::vector<history::CompletionCandidate> candidates_;
  std::vector<history::HistoryRow> rows_;
  std::vector<bookmarks::FlatBookmark> matches_;
  Suggestions result_;
};

TEST(Suggestions, TypedTextGivesItsRowsAndCompletion) {
  struct Case {
    const char* why;
    std::string text;
    // The whole completed text and not just the added part. It begins with what was typed,
    // capitals included: "VNe" gives "VNexpress.net".
    std::optional<std::string> completion;
    // Kinds come in a fixed order: url, search, tab, bookmark, history, internal. In these cases a
    // url row leads when there is a completion or when the text is an address by itself, and in
    // the latter case the search row is missing.
    std::vector<std::string> rows;
  };
  // Full lists are cut at nine rows, the pages of the browser first; tab
  // rows stop once the list holds three.
  const std::vector<std::string> rest_of_nine{"tab 3",
                                              "tab 4",
                                              "bookmark https://tin-nhanh.vn/",
                                              "bookmark https://muaban.vn/",
                                              "bookmark https://mua.vn/",
                                              "history https://vnexpress.net/the-thao/bong-da",
                                              "history https://vnexpress.net/the-thao",
                                              "history https://vnexpress.net/thoi-su"};
  // Serves texts such as "h" and "https:/" that are part of every https address, so only the
  // search row differs. That row and the eight others make nine. Tab 5 matches too, but search,
  // tab 3 and tab 4 already fill the three places after which no tab row is added.
  auto search_then = [&](std::string text) {
    std::vector<std::string> rows{fmt::format("search {}", text)};
    rows.insert(rows.end(), rest_of_nine.begin(), rest_of_nine.end());
    return rows;
  };
  // Rows and completion match differently. "s" occurs in "https" and so brings up nearly every
  // page as a row, while the completion wants it at the start of the host, where sach.vn wins with
  // 1.2 + 1.2 = 2.4. For "sach.vn/b" the address without "?trang=2#cuoi" equals the typed text, so
  // nothing is left to complete.
  const Case cases[] = {
      {"one letter could be the scheme", "h", std::nullopt, search_then("h")},
      {"the scheme half typed", "http", std::nullopt, search_then("http")},
      {"the scheme nearly typed", "https:/", std::nullopt, search_then("https:/")},
      {"a bare scheme", "http://", std::nullopt, {"search http://", "history http://tu-nhien.vn/"}},
      {"a leading question mark", "?vn", std::nullopt, {"search ?vn"}},
      {"two letters of the most visited host, no room for a second tab row",
       "vn",
       "vnexpress.net",
       {"url https://vnexpress.net/", "search vn", "tab 3", "bookmark https://tin-nhanh.vn/",
        "bookmark https://muaban.vn/", "bookmark https://mua.vn/", "history https://vnexpress.net/the-thao/bong-da",
        "history https://vnexpress.net/the-thao", "history https://vnexpress.net/thoi-su"}},
      {"a blank around the text: no completion, the same rows otherwise",
       " vn",
       std::nullopt,
       {"search vn", "tab 3", "tab 4", "bookmark https://tin-nhanh.vn/", "bookmark https://muaban.vn/",
        "bookmark https://mua.vn/", "history https://vnexpress.net/the-thao/bong-da",
        "history https://vnexpress.net/the-thao", "history https://vnexpress.net/thoi-su"}},
      {"capitals stay as typed",
       "VNe",
       "VNexpress.net",
       {"url https://vnexpress.net/", "search VNe", "history https://vnexpress.net/the-thao/bong-da",
        "history https://vnexpress.net/the-thao", "history https://vnexpress.net/thoi-su"}},
      {"a typed http scheme never reaches the https popular sites", "http://tuo", std::nullopt, {"url http://tuo/"}},
      {"the https scheme does", "https://tuo", "https://tuoitre.vn", {"url https://tuoitre.vn/"}},
      {"an http candidate completes a typed http scheme",
       "http://tu",
       "http://tu-nhien.vn",
       {"url http://tu-nhien.vn/", "history http://tu-nhien.vn/"}},
      {"a whole host with nothing longer: its own address comes first, the active tab is no row",
       "vnexpress.net",
       std::nullopt,
       {"url https://vnexpress.net/", "history https://vnexpress.net/the-thao/bong-da",
        "history https://vnexpress.net/the-thao", "history https://vnexpress.net/thoi-su"}},
      {"two visited addresses of one host outweigh a bookmark",
       "sa",
       "sach.vn",
       {"url https://sach.vn/", "search sa", "bookmark https://sao.vn/", "history https://sach.vn/a",
        "history https://sach.vn/b?trang=2#cuoi"}},
      {"a bookmark outweighs open tabs and popular sites",
       "ti",
       "tin-nhanh.vn",
       {"url https://tin-nhanh.vn/", "search ti", "tab 3", "bookmark https://tin-nhanh.vn/"}},
      {"an open tab outweighs popular sites",
       "tik",
       "tikivn.shop",
       {"url https://tikivn.shop/", "search tik", "tab 3"}},
      {"a tab of another profile does not complete", "zi", std::nullopt, {"search zi", "tab 4"}},
      {"a private tab neither completes nor shows", "go", "google.com", {"url https://google.com/", "search go"}},
      {"equal sums go to the shorter host",
       "mu",
       "mua.vn",
       {"url https://mua.vn/", "search mu", "bookmark https://muaban.vn/", "bookmark https://mua.vn/"}},
      {"a bookmarked visit is shown once",
       "sao",
       "sao.vn",
       {"url https://sao.vn/", "search sao", "bookmark https://sao.vn/"}},
      {"scores within 1e-9 are equal and the shorter address wins",
       "vnexpress.net/th",
       "vnexpress.net/the-thao",
       {"url https://vnexpress.net/the-thao", "history https://vnexpress.net/the-thao/bong-da",
        "history https://vnexpress.net/the-thao", "history https://vnexpress.net/thoi-su"}},
      {"query and fragment are cut before comparing",
       "sach.vn/b",
       std::nullopt,
       {"url https://sach.vn/b", "history https://sach.vn/b?trang=2#cuoi"}},
      {"w may be the start of www.",
       "w",
       "www.wikipedia.org",
       {"url https://www.wikipedia.org/", "search w", "history https://www.wikipedia.org/wiki/Hà_Nội",
        "internal orvel://whatsnew"}},
      {"past www. the prefix goes",
       "wi",
       "wikipedia.org",
       {"url https://wikipedia.org/", "search wi", "history https://www.wikipedia.org/wiki/Hà_Nội"}},
      {"a page name of the browser",
       "orvel://set",
       std::nullopt,
       {"url orvel://localhost/newtab", "internal orvel://settings"}},
      {"a page title of the browser, any case",
       "CÀI",
       std::nullopt,
       {"search CÀI", "tab 6", "internal orvel://settings"}},
      {"one letter completes from history and leaves room for one tab row",
       "s",
       "sach.vn",
       {"url https://sach.vn/", "search s", "tab 3", "bookmark https://tin-nhanh.vn/", "bookmark https://muaban.vn/",
        "bookmark https://mua.vn/", "history https://vnexpress.net/the-thao/bong-da",
        "history https://vnexpress.net/the-thao", "history https://vnexpress.net/thoi-su"}},
      {"blank", " \t ", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    // Adds the reason to each failure message, since the typed text alone rarely tells which rule
    // broke.
    SCOPED_TRACE(c.why);
    const Typing typing(c.text);
    EXPECT_EQ(typing.result().completion, c.completion) << c.text;
    EXPECT_EQ(typing.rows(), c.rows) << c.text;
  }
}

TEST(Suggestions, RowsCarryTheirTitlesAndDetails) {
  // Builds the row for opening a page, whose detail is the same text for every address.
  const auto url = [](std::string title, std::string input) {
    return Suggestion{.kind = SuggestionKind::Url, .title = std::move(title), .detail = "Mở trang", .input = input};
  };
  // Compares every field of the rows. The chosen engine shows only in the detail of the search
  // row, by its display name; the completion to sach.vn is the same as with Google.
  EXPECT_EQ(
      Typing("sa", "coccoc").result().rows,
      (std::vector<Suggestion>{
          url("sach.vn", "https://sach.vn/"),
          {.kind = SuggestionKind::Search, .title = "sa", .detail = "Tìm với Cốc Cốc", .input = "sa"},
          {.kind = SuggestionKind::Bookmark, .title = "Sao", .detail = "https://sao.vn/", .input = "https://sao.vn/"},
          {.kind = SuggestionKind::History,
           .title = "Sách A",
           .detail = "https://sach.vn/a",
           .input = "https://sach.vn/a"},
          // No title: the address stands for it.
          {.kind = SuggestionKind::History,
           .title = "https://sach.vn/b?trang=2#cuoi",
           .detail = "https://sach.vn/b?trang=2#cuoi",
           .input = "https://sach.vn/b?trang=2#cuoi"},
      }));
  // An unknown page opens the new-tab page, whose address shows as nothing.
  EXPECT_EQ(Typing("orvel://set").result().rows.front(), url("", "orvel://localhost/newtab"));
  // A search of another engine than the chosen one is still a search.
  EXPECT_EQ(Typing("https://www.bing.com/search?q=a", "google").rows().front(),
            "search https://www.bing.com/search?q=a");
}

TEST(Suggestions, TheChromePageReadsTabRowsByIdAndOthersByInput) {
  EXPECT_EQ(suggestions_json(Typing("Cài").result().rows).dump(),
            R"([{"detail":"Tìm với Google","input":"Cài","kind":"search","title":"Cài"},)"
            R"({"detail":"orvel://settings","kind":"tab","tabId":6,"title":"Cài đặt"},)"
            R"({"detail":"orvel://settings","input":"orvel://settings","kind":"internal","title":"Cài đặt"}])");
}

TEST(PopularSites, ScoresFallFromTheFirstSiteToTheLast) {
  // One letter is too short for popular sites, which is why the completion of "s" above can come
  // only from the profile's own pages.
  EXPECT_TRUE(popular_site_candidates("v").empty());
  EXPECT_TRUE(popular_site_candidates("").empty());
  // The full list comes back whatever the two characters are, even though none of its addresses
  // need begin with them; matching the prefix is left to the completion.
  const auto all = popular_site_candidates("đa");  // two characters, four bytes
  // An ASSERT, because front() and back() below need a filled list.
  ASSERT_EQ(all.size(), kPopularSites.size());
  EXPECT_EQ(all.front().url, "https://google.com/");
  EXPECT_DOUBLE_EQ(all.front().score, 0.05);
  EXPECT_EQ(all.back().url, "https://translate.google.com/");
  EXPECT_DOUBLE_EQ(all.back().score, 0.05 / 47);
  // Strictly falling, so no two sites have equal scores and their place in the list decides
  // between them.
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i].score, all[i - 1].score) << all[i].url;
}

TEST(InlineCompletion, HostsOfEqualSumsGoToTheShorterThenTheEarlier) {
  EXPECT_EQ(best_completion({}), std::nullopt);
  // Three hosts tie at 1. "bb.vn" loses by length, and "a.vn" beats the equally long "c.vn"
  // because it stands first.
  const std::vector<HostScore> hosts{{"bb.vn", 1}, {"a.vn", 1}, {"c.vn", 1}, {"long.vn", 0.5}};
  EXPECT_EQ(best_completion(hosts), "a.vn");
  // Length counts only between equal sums: 1.5 wins although "long.vn" is the longest.
  const std::vector<HostScore> heavier{{"bb.vn", 1}, {"a.vn", 1}, {"long.vn", 1.5}};
  EXPECT_EQ(best_completion(heavier), "long.vn");

  // Each host sums its addresses' scores wherever they stand in the list;
  // of two equal sums on hosts as long, the one met first wins.
  const std::vector<history::CompletionCandidate> scattered{{.url = "https://an.vn/1", .score = 0.6},
                                                            {.url = "https://ba.vn/", .score = 1.0},
                                                            {.url = "https://www.an.vn/2", .score = 0.6},
                                                            {.url = "https://bo.vn/", .score = 0.5},
                                                            {.url = "http://bo.vn/x", .score = 0.5}};
  EXPECT_EQ(inline_completion("a", scattered), "an.vn");
  // ba.vn has 1.0 from one address and bo.vn 0.5 + 0.5 from two; both are five characters long, so
  // ba.vn wins by being met first.
  EXPECT_EQ(inline_completion("b", scattered), "ba.vn");
  // Skipping three entries leaves only the two of bo.vn.
  EXPECT_EQ(inline_completion("b", std::span(scattered).subspan(3)), "bo.vn");
  // The mirror case: bo.vn now comes first with the same sum of 1.0 and wins, which shows that the
  // tie is broken by position and not by the alphabet.
  const std::vector<history::CompletionCandidate> level{{.url = "https://bo.vn/", .score = 1.0},
                                                        {.url = "https://ba.vn/", .score = 0.5},
                                                        {.url = "https://ba.vn/y", .score = 0.5}};
  EXPECT_EQ(inline_completion("b", level), "bo.vn");
}

// The filter lets through every address the completion would take, for
// every kind of typed text, and holds back the addresses of other hosts
// and schemes.
TEST(CompletionFilter, LetsThroughEveryAddressTheCompletionTakes) {
  const std::vector<std::string> typed{"v",    "V",     "vn",  "vne",       "vnexpress.net/", "vnexpress.net/the",
                                       "www",  "www.v", "w",   "https://v", "http://vn",      "HTTPS://Vn",
                                       "http", "?v",    "v n", "đ",         "a.vn/x?q",       "ftp"};
  const std::vector<std::string> urls{"https://vnexpress.net/",
                                      "https://www.vnexpress.net/the-gioi",
                                      "http://VNexpress.net/Thoi-su",
                                      "https://vnexpress.net/?q=1#top",
                                      "https://wwwv.vn/",
                                      "https://www.w3.org/",
                                      "ftp://vnexpress.net/",
                                      "vnexpress.net",
                                      "https://a.vn/x?q=1",
                                      "https://đ.vn/",
                                      "https://xn--d-4ga.vn/",
                                      "HTTP://www.VN.vn/"};
  for (const std::string& text : typed) {
    // One filter is built for each text and asked about every address, so admits must not depend
    // on earlier calls.
    const CompletionFilter filter(text);
    for (const std::string& url : urls) {
      const std::vector<history::CompletionCandidate> one{{.url = url, .score = 1}};
      // A list of one address tells whether the completion would take it with no rival around. The
      // check goes one way only: the filter may admit an address that the completion then drops,
      // but holding back one it would take loses a completion. A filter that admitted everything
      // would pass this loop, so the table below adds the refusals.
      if (inline_completion(text, one)) {
        EXPECT_TRUE(filter.admits(url)) << text << " " << url;
      }
    }
  }
  // (typed, address, let through)
  const std::tuple<std::string, std::string, bool> cases[] = {
      {"vn", "https://tuoitre.vn/", false},       {"vn", "https://www.vnexpress.net/", true},
      {"www.v", "https://vnexpress.net/", false}, {"https://v", "http://vnexpress.net/", false},
      {"v", "ftp://vnexpress.net/", false},       {"v", "vnexpress.net", false},
      {"?v", "https://vnexpress.net/", false},    {"https://", "https://vnexpress.net/", false},
  };
  for (const auto& [text, url, through] : cases)
    EXPECT_EQ(CompletionFilter(text).admits(url), through) << text << " " << url;
}

}  // namespace
}  // namespace orvel::omnibox
