#include "core/news/feed_parse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel::news {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string rss(const std::string& items, const std::string& prolog = "") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>)" + prolog +
         R"(<rss version="2.0" xmlns:media="http://search.yahoo.com/mrss/"><channel><title>Kênh</title>)" + items +
         "</channel></rss>";
}

std::vector<std::string> titles(const std::vector<NewsItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) out.push_back(item.title);
  return out;
}

TEST(ParseFeed, BuildsAnArticleFromEachItem) {
  const auto items = parse_feed(rss(R"(
      <item>
        <title><![CDATA[ Giá vàng &amp; <b>USD</b> ]]></title>
        <link> https://vnexpress.net/a-1.html </link>
        <description><![CDATA[<a href="https://vnexpress.net/a-1.html"><img src="https://i.vnecdn.net/a.jpg"></a>Tóm tắt &amp; thêm]]></description>
        <pubDate>Tue, 02 Jan 24 07:00:00 +0700</pubDate>
      </item>
      <item><title>Hai</title><link>https://vnexpress.net/a-2.html</link></item>)"),
                                "VnExpress");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (NewsItem{.title = "Giá vàng & USD",
                                .link = "https://vnexpress.net/a-1.html",
                                .image = "https://i.vnecdn.net/a.jpg",
                                .source = "VnExpress",
                                .published = 1'704'153'600'000,
                                .summary = "Tóm tắt & thêm"}));
  EXPECT_EQ(items[1], (NewsItem{.title = "Hai", .link = "https://vnexpress.net/a-2.html", .source = "VnExpress"}));
}

TEST(ParseFeed, KeepsOnlyItemsWithATitleAndAWebLink) {
  const auto items = parse_feed(rss(R"(
      <item><title>kept</title><link>http://a.vn/1</link></item>
      <item><title><![CDATA[<p> </p>]]></title><link>http://a.vn/2</link></item>
      <item><title></title><link>http://a.vn/3</link></item>
      <item><link>http://a.vn/4</link></item>
      <item><title>no link</title></item>
      <item><title>ftp link</title><link>ftp://a.vn/6</link></item>
      <item><title>blank link</title><link> </link></item>
      <item><title>relative link</title><link>/tin/8</link></item>
      <item/>
      <item><title>also kept</title><link>https&#58;//a.vn/9</link></item>)"),
                                "S");
  EXPECT_THAT(titles(items), ElementsAre("kept", "also kept"));
}

TEST(ParseFeed, DecodesEntitiesBeforeStrippingTags) {
  const struct {
    const char* description;
    const char* summary;
  } cases[] = {
      {"<![CDATA[<p>A &amp; B</p>]]>", "A & B"},
      {"&lt;p&gt;Hi&lt;/p&gt;", "Hi"},
      {"&lt;p&gt;A &amp;amp; B&lt;/p&gt;", "A & B"},
      {"  Một   hai\n ba  ", "Một hai ba"},
  };
  for (const auto& c : cases) {
    const auto items = parse_feed(rss(std::string("<item><title>T</title><link>http://a.vn/</link><description>") +
                                      c.description + "</description></item>"),
                                  "S");
    ASSERT_EQ(items.size(), 1u) << c.description;
    EXPECT_EQ(items[0].summary, c.summary) << c.description;
  }
}

TEST(ParseFeed, SummaryHoldsTheFirst220Characters) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "ộ";
  const auto items = parse_feed(
      rss("<item><title>T</title><link>http://a.vn/</link><description>" + text + "</description></item>"), "S");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].summary.size(), 220u * std::string("ộ").size());
}

TEST(ParseFeed, ThePictureComesFromTheFirstUsableSourceInOrder) {
  const std::string img = R"(<description>&lt;img src="https://a.vn/desc.jpg"&gt;</description>)";
  const struct {
    const char* name;
    std::string inner;
    std::string image;
  } cases[] = {
      {"enclosure first",
       R"(<media:thumbnail url="https://a.vn/thumb.jpg"/><media:content url="https://a.vn/content.jpg"/>
          <enclosure url="https://a.vn/enc.jpg" type="image/jpeg"/>)" +
           img,
       "https://a.vn/enc.jpg"},
      {"media content before thumbnail",
       R"(<media:thumbnail url="https://a.vn/thumb.jpg"/><media:content url="https://a.vn/content.jpg"/>)" + img,
       "https://a.vn/content.jpg"},
      {"thumbnail before the description", R"(<media:thumbnail url="https://a.vn/thumb.jpg"/>)" + img,
       "https://a.vn/thumb.jpg"},
      {"the description's picture", img, "https://a.vn/desc.jpg"},
      {"unusable enclosure skipped", R"(<enclosure url="/rel.jpg"/>)" + img, "https://a.vn/desc.jpg"},
      {"only the first enclosure counts", R"(<enclosure type="image/jpeg"/><enclosure url="https://a.vn/second.jpg"/>)",
       ""},
      {"entities in the address decoded", R"(<enclosure url="https://a.vn/p?a=1&amp;amp;b=2"/>)",
       "https://a.vn/p?a=1&b=2"},
      {"none", "", ""},
  };
  for (const auto& c : cases) {
    const auto items = parse_feed(rss("<item><title>T</title><link>http://a.vn/</link>" + c.inner + "</item>"), "S");
    ASSERT_EQ(items.size(), 1u) << c.name;
    EXPECT_EQ(items[0].image, c.image) << c.name;
  }
}

TEST(ParseFeed, TakesTheFirstNonEmptyElementOfEachNameInsideTheItem) {
  const auto items = parse_feed(rss(R"(
      <item>
        <media:title>not this</media:title>
        <title/>
        <title type="text">Một <![CDATA[& hai]]> <em>ba</em></title>
        <title>second title</title>
        <atom:link xmlns:atom="http://www.w3.org/2005/Atom" href="https://x.vn/feed"/>
        <link>https://a.vn/1</link>
        <link>https://a.vn/2</link>
        <pubDate></pubDate>
      </item>)"),
                                "S");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].title, "Một & hai ba");
  EXPECT_EQ(items[0].link, "https://a.vn/1");
  EXPECT_EQ(items[0].published, 0);
}

TEST(ParseFeed, AFaultEndsTheWalkKeepingTheItemsBeforeIt) {
  // The fault lies well past the first item, beyond what the reader takes
  // in at once.
  const std::string filler = "<item><title>x</title></item>\n";
  std::string items = "<item><title>first</title><link>http://a.vn/1</link></item>";
  for (int i = 0; i < 200; ++i) items += filler;
  items += "<item><title>broken</title><link>http://a.vn/2</link></itm></item>";
  items += "<item><title>after</title><link>http://a.vn/3</link></item>";
  EXPECT_THAT(titles(parse_feed(rss(items), "S")), ElementsAre("first"));
}

TEST(ParseFeed, TextThatIsNotAFeedGivesNothing) {
  const std::string item = "<item><title>T</title><link>http://a.vn/</link></item>";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"not UTF-8", rss("<item><title>\xC3(</title><link>http://a.vn/</link></item>")},
      {"undeclared entity", rss("<item><title>&nbsp;</title><link>http://a.vn/</link></item>")},
      {"item never closed", "<rss><channel><item><title>T</title><link>http://a.vn/</link>"},
      {"empty", ""},
  };
  for (const auto& c : cases) EXPECT_THAT(parse_feed(c.text, "S"), IsEmpty()) << c.name;
}

TEST(ParseFeed, ADocumentDeclaringEntitiesGivesNothing) {
  const std::string item = "<item><title>T &x;</title><link>http://a.vn/</link></item>";
  const struct {
    const char* name;
    std::string prolog;
  } cases[] = {
      {"internal entity", R"(<!DOCTYPE rss [<!ENTITY x "y">]>)"},
      {"parameter entity", R"(<!DOCTYPE rss [<!ENTITY % p "<!ENTITY x 'y'>"> %p;]>)"},
      {"nested entities", R"(<!DOCTYPE rss [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
           <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY x "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>)"},
  };
  for (const auto& c : cases) EXPECT_THAT(parse_feed(rss(item, c.prolog), "S"), IsEmpty()) << c.name;

  // A document type without entities is no obstacle.
  EXPECT_THAT(titles(parse_feed(rss("<item><title>T</title><link>http://a.vn/</link></item>",
                                    R"(<!DOCTYPE rss [<!ELEMENT rss ANY>]>)"),
                                "S")),
              ElementsAre("T"));
}

}  // namespace
}  // namespace orvel::news
