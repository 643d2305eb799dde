/*
 * Checks how a page's head is turned into card fields, without any network. expect_card parses the
 * text against a page address and compares the whole result, so an unexpected field fails as well.
 * The cases cover the order in which tags are preferred, the cleaning and cutting of texts, the
 * picture addresses accepted, and the time taken by very large heads.
 */
#include "core/linkcard/card_html.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace orvel::linkcard {
namespace {

struct Expected {
  std::string title, description, site;
  // Empty when the head names no usable picture address.
  std::optional<std::string> image_url;
};

void expect_card(const std::string& html, const Expected& e, const std::string& page = "https://www.example.vn/a/b") {
  const LinkCardData card = parse_link_card_html(html, *url::parse(page));
  EXPECT_EQ(card.url, page) << html;
  EXPECT_EQ(card.title, e.title) << html;
  EXPECT_EQ(card.description, e.description) << html;
  EXPECT_EQ(card.site, e.site) << html;
  EXPECT_EQ(card.image_url, e.image_url) << html;
  // Parsing yields only the picture's address; the bytes are fetched elsewhere.
  EXPECT_FALSE(card.image);
}

TEST(ParseLinkCardHtml, OpenGraphTagsWinAndAreCleaned) {
  // The line break and spaces inside the title shrink to one space. From /a/b, ../img/ leads to
  // /img/.
  expect_card(R"(<!doctype html><html><head>
      <title>Plain title</title>
      <meta property="og:title" content="  Tin &amp; bài
          viết  ">
      <meta property="og:description" content="Mô tả &quot;ngắn&quot;">
      <meta property="og:image" content="../img/pic.png?v=1">
      <meta property="og:site_name" content="Báo Mẫu">
      </head><body>)",
              {"Tin & bài viết", "Mô tả \"ngắn\"", "Báo Mẫu", "https://www.example.vn/img/pic.png?v=1"});
}

TEST(ParseLinkCardHtml, FallsBackKeyByKeyOverBlankContents) {
  // A content of blanks counts as missing, so the next key is tried instead of giving an empty
  // title.
  expect_card(R"(<meta property="og:title" content="  "><meta name="twitter:title" content="From Twitter">)",
              {"From Twitter", "", "example.vn", std::nullopt});
  // The title element comes last, after og:title and twitter:title, even though it stands first in
  // the text.
  expect_card(R"(<title>Element &#39;title&#39;</title><meta property="og:title" content="">
                 <meta name="twitter:title" content=" ">)",
              {"Element 'title'", "", "example.vn", std::nullopt});
  // Preference goes by key and not by position: twitter:description beats the plain description
  // written before it.
  expect_card(R"(<meta name="description" content="plain"><meta name="twitter:description" content="tw">)",
              {"", "tw", "example.vn", std::nullopt});
  expect_card(R"(<meta name="application-name" content="App"><meta itemprop="image" content="/i.png">)",
              {"", "", "App", "https://www.example.vn/i.png"});
  // The secure address wins over og:image although it comes second.
  expect_card(R"(<meta property="og:image" content="/og.png"><meta property="og:image:secure_url" content="/s.png">)",
              {"", "", "example.vn", "https://www.example.vn/s.png"});
}

TEST(ParseLinkCardHtml, ReadsTagsAsWrittenInAnyCase) {
  // Content before name, upper-case key and attribute names, unquoted values.
  expect_card(R"(<META CONTENT="Shouted" NAME="OG:Title"><Meta Property=og:description Content=bare>)",
              {"Shouted", "bare", "example.vn", std::nullopt});
  // The first of name, property and itemprop is the key.
  expect_card(R"(<meta itemprop="og:title" name="other" content="By itemprop">)",
              {"By itemprop", "", "example.vn", std::nullopt});
}

TEST(ParseLinkCardHtml, OnlyTheHeadCounts) {
  // The body tag ends the reading in any letter case, so the og:title after it cannot replace the
  // title.
  expect_card(R"(<title>Head</title><BODY><meta property="og:title" content="In body"><title>Late</title>)",
              {"Head", "", "example.vn", std::nullopt});
}

// Tags written inside a script, a style sheet or a comment are text, not tags.
TEST(ParseLinkCardHtml, TagsInScriptsAndCommentsAreNotRead) {
  expect_card(R"(<script>document.write('<meta property="og:title" content="From script">')</script>
                 <!-- <meta property="og:description" content="Commented"> -->
                 <style>/* <link rel=image_src href=/s.png> */</style><title>Real</title>)",
              {"Real", "", "example.vn", std::nullopt});
}

TEST(ParseLinkCardHtml, PicturesMustBeHttpAddresses) {
  // A data: picture gives none, and later candidates are not tried.
  expect_card(R"(<meta property="og:image" content="data:image/png;base64,AAAA">
                 <meta name="twitter:image" content="https://cdn.example/x.png">)",
              {"", "", "example.vn", std::nullopt});
  expect_card(R"(<meta property="og:image" content=" javascript:alert(1) ">)", {"", "", "example.vn", std::nullopt});
  // The rel value is matched in any case and the stylesheet link is passed over. An address
  // starting with // takes the page's scheme, here https.
  expect_card(R"(<link rel="stylesheet" href="/a.css"><link REL="Image_Src" href="//cdn.example/p.jpg">)",
              {"", "", "example.vn", "https://cdn.example/p.jpg"});
  expect_card(R"(<meta property="og:image" content="  /trimmed.png  ">)",
              {"", "", "example.vn", "https://www.example.vn/trimmed.png"});
}

TEST(ParseLinkCardHtml, CutsToTheCaps) {
  const std::string long_title(200, 't');
  const std::string long_site(70, 's');
  // Titles keep 160 characters and site names 60; the ellipsis is added on top of that.
  expect_card("<title>" + long_title + "</title><meta property=\"og:site_name\" content=\"" + long_site + "\">",
              {std::string(160, 't') + "\u2026", "", std::string(60, 's') + "\u2026", std::nullopt});
  // An unclosed title gives none, whereas an empty one lets the next title count.
  expect_card("<title>x", {"", "", "example.vn", std::nullopt});  // never closed
  expect_card("<title></title><title>Second</title>", {"Second", "", "example.vn", std::nullopt});
  expect_card("", {"", "", "vn", std::nullopt}, "http://www.www.vn/");  // every leading "www."
}

// Heads built to hurt: each is read in time proportional to its length.
TEST(ParseLinkCardHtml, HostileHeadsParseInLinearTime) {
  constexpr size_t kHead = 512 * 1024;
  std::vector<std::pair<const char*, std::string>> heads;
  std::string titles;
  while (titles.size() < kHead) titles += "<title>";
  heads.emplace_back("unclosed titles", titles);
  std::string metas;
  // Ten names repeated 5,000 times each, so the head has many tags but few different keys.
  for (int i = 0; i < 50'000; ++i) metas += "<meta name=x" + std::to_string(i % 10) + " content=y>";
  heads.emplace_back("50,000 meta tags", metas);
  heads.emplace_back("one long attribute", "<meta property=\"og:title\" content=\"" + std::string(kHead, 'a') + "\">");
  std::string ampersands = "<meta property=og:title content=\"";
  while (ampersands.size() < kHead) ampersands += "&#1234567";
  heads.emplace_back("ampersands", ampersands + "\">");
  // An opening bracket that starts no tag must not cause a search through the remaining text.
  std::string opens(kHead, '<');
  heads.emplace_back("lone angle brackets", opens);

  const auto page = *url::parse("https://example.com/");
  for (const auto& [name, html] : heads) {
    const auto start = std::chrono::steady_clock::now();
    const LinkCardData card = parse_link_card_html(html, page);
    const auto took = std::chrono::steady_clock::now() - start;
    // Far above what a linear reading takes even with sanitizers; a
    // quadratic one takes minutes.
    EXPECT_LT(took, std::chrono::seconds(2)) << name;
    // 160 characters of at most 4 UTF-8 bytes each, plus 3 bytes for the ellipsis: 643 bytes.
    EXPECT_LE(card.title.size(), 160u * 4 + 3) << name;
  }
}

}  // namespace
}  // namespace orvel::linkcard
