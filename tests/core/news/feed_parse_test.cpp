/*
 * Feeds hand-written XML to parse_feed() and checks which items survive and what their title,
 * link, picture, time and summary become. rss() and item() build the documents, and titles() or
 * titles_and_links() reduce the result to the part a test compares. Several tests are tables run
 * by one loop, with the case's name or input in the failure message. Between them they fix two
 * rules: damage inside one item leaves its neighbours readable, while a text that is too long or
 * not valid UTF-8 gives an empty list.
 */
#include "core/news/feed_parse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace orvel::news {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The prolog lands between the XML declaration and the root element, where XML allows a document
// type, so a test can declare entities there. The root declares the media prefix used by the
// picture cases.
std::string rss(const std::string& items, const std::string& prolog = "") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>)" + prolog +
         R"(<rss version="2.0" xmlns:media="http://search.yahoo.com/mrss/"><channel><title>Kênh</title>)" + items +
         "</channel></rss>";
}

// Title and link go in unescaped, so entities, CDATA sections and stray bytes given by a case
// reach the parser exactly as written.
std::string item(const std::string& title, const std::string& link) {
  return "<item><title>" + title + "</title><link>" + link + "</link></item>";
}

// Keeps the order of the items, so a test checks sequence as well as selection.
// news_fetch_test.cpp has a function of the same name and signature; the unnamed namespaces keep
// the two apart.
std::vector<std::string> titles(const std::vector<NewsItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) out.push_back(item.title);
  return out;
}

using TitleAndLink = std::pair<std::string, std::string>;

// Leaves out source, picture, time and summary, so the table of damaged feeds fails on a title or
// link alone.
std::vector<TitleAndLink> titles_and_links(const std::vector<NewsItem>& items) {
  std::vector<TitleAndLink> out;
  for (const auto& item : items) out.emplace_back(item.title, item.link);
  return out;
}

// The document padded with spaces to exactly `size` bytes.
std::string padded(const std::string& doc, size_t size) {
  // `size` must not be below doc.size(): the subtraction is unsigned and would wrap to a huge
  // count instead of going negative.
  return doc + std::string(size - doc.size(), ' ');
}

std::string read_file(const std::filesystem::path& path) {
  // Binary mode keeps the stored bytes unchanged. A file that cannot be opened reads as an empty
  // string, so a wrong path shows up as missing titles rather than as an error here.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ParseFeed, BuildsAnArticleFromEachItem) {
  // The first item passes through every clean-up step: entities are decoded even inside CDATA,
  // tags go, outer spaces are trimmed, and the picture is taken from the img tag that the summary
  // then loses.
  const auto items = parse_feed(rss(R"(
      <item>
        <title><![CDATA[ Giá vàng &amp; <b>USD</b> ]]></title>
        <link> https://vnexpress.net/a-1.html </link>
        <description><![CDATA[<a href="https://vnexpress.net/a-1.html"><img src="https://i.vnecdn.net/a.jpg"></a>Tóm tắt &amp; thêm]]></description>
        <pubDate>Tue, 02 Jan 24 07:00:00 +0700</pubDate>
      </item>
      <item><title>Hai</title><link>https://vnexpress.net/a-2.html</link></item>)"),
                                "VnExpress");
  // ASSERT and not EXPECT: the lines below index into the list, so the test has to stop if an item
  // is missing.
  ASSERT_EQ(items.size(), 2u);
  // The year 24 counts as 2024, and 07:00 at +0700 is midnight UTC on 2 January. That is
  // 1,704,153,600 seconds after 1970, held here in milliseconds.
  EXPECT_EQ(items[0], (NewsItem{.title = "Giá vàng & USD",
                                .link = "https://vnexpress.net/a-1.html",
                                .image = "https://i.vnecdn.net/a.jpg",
                                .source = "VnExpress",
                                .published = 1'704'153'600'000,
                                .summary = "Tóm tắt & thêm"}));
  // The fields not named keep their defaults, so the comparison also shows that the second item
  // takes over no picture, date or summary from the first.
  EXPECT_EQ(items[1], (NewsItem{.title = "Hai", .link = "https://vnexpress.net/a-2.html", .source = "VnExpress"}));
}

// The feeds as the sites write them: HTML entities the XML never declared,
// ampersands left bare, items cut off. Each case gives the articles kept.
TEST(ParseFeed, KeepsEveryItemItCanRead) {
  // An intact item set beside the damaged one. Finding `after` in the result shows that the damage
  // stayed within its own item.
  const std::string next = item("Sau", "https://a.vn/sau");
  const TitleAndLink after{"Sau", "https://a.vn/sau"};
  // Each level refers ten times to the level below, so &lol9; would stand for 10^9 copies of
  // "lol", about 3 GB, if the declarations were honoured.
  const std::string lol_prolog = [] {
    std::string prolog = R"(<!DOCTYPE rss [<!ENTITY lol0 "lol">)";
    for (int i = 1; i <= 9; ++i) {
      prolog += "<!ENTITY lol" + std::to_string(i) + " \"";
      for (int j = 0; j < 10; ++j) prolog += "&lol" + std::to_string(i - 1) + ";";
      prolog += "\">";
    }
    return prolog + "]>";
  }();
  // The smallest useful feed, used for the two size cases. Trailing spaces after the root change
  // its length but not its items.
  const std::string small = rss(item("Một", "https://a.vn/1"));
  // Text is decoded exactly once, so &amp;amp; comes out as &amp; and not as a bare ampersand. A
  // number that is no valid character, such as the surrogate &#xD800;, stays as written. The two
  // cut feeds lose their closing channel and rss tags as well, yet the item completed before the
  // cut is kept. The limit is inclusive: kMaxFeedBytes passes, one byte more gives nothing. A
  // single bad byte in the first title costs the whole feed, including the sound item after it.
  const struct {
    const char* name;
    std::string text;
    std::vector<TitleAndLink> items;
  } cases[] = {
      {"&nbsp; in a title",
       rss(item("Giá&nbsp;vàng&nbsp; tăng", "https://a.vn/1") + next),
       {{"Giá vàng tăng", "https://a.vn/1"}, after}},
      {"bare ampersands",
       rss(item("AT&T & đối tác", "https://a.vn/?a=1&b=2") + next),
       {{"AT&T & đối tác", "https://a.vn/?a=1&b=2"}, after}},
      {"escaped once decoded once",
       rss(item("A &amp;amp; B &amp;lt;i&amp;gt;", "https://a.vn/?a=1&amp;amp;b=2") + next),
       {{"A &amp; B &lt;i&gt;", "https://a.vn/?a=1&amp;b=2"}, after}},
      {"numeric entities",
       rss(item("&#8220;Tin&#8221; &#x1F600; &#39;x&#39; &#xD800;", "https&#x3A;//a.vn/&#49;") + next),
       {{"\u201CTin\u201D \U0001F600 'x' &#xD800;", "https://a.vn/1"}, after}},
      {"CDATA titles and links",
       rss(item("<![CDATA[ Giá vàng &amp; <b>USD</b> ]]>", "<![CDATA[ https://a.vn/1 ]]>") +
           item("  <![CDATA[&lt;p&gt;Hai&lt;/p&gt;]]>\n", "https://a.vn/2") + next),
       {{"Giá vàng & USD", "https://a.vn/1"}, {"Hai", "https://a.vn/2"}, after}},
      // An item without a link never takes the next item's.
      {"an item without a link",
       rss("<item><title>Không liên kết</title><description>x</description></item>" + next),
       {after}},
      {"a misspelt closing tag",
       rss("<item><title>Hỏng</title><link>https://a.vn/1</link></itm></item>" + next),
       {{"Hỏng", "https://a.vn/1"}, after}},
      {"cut in the middle of an item",
       rss(next).substr(0, rss(next).find("</channel>")) + "<item><title>Cắt</title><link>https://a.vn/cut",
       {after}},
      {"cut inside a CDATA title",
       rss(next).substr(0, rss(next).find("</channel>")) + "<item><title><![CDATA[Cắt",
       {after}},
      // No document type is read, so the entities stay as written and
      // nothing grows.
      {"billion laughs",
       rss(item("&lol9;", "https://a.vn/lol") + next, lol_prolog),
       {{"&lol9;", "https://a.vn/lol"}, after}},
      {"exactly 4 MiB", padded(small, kMaxFeedBytes), {{"Một", "https://a.vn/1"}}},
      {"4 MiB and one byte", padded(small, kMaxFeedBytes + 1), {}},
      {"not UTF-8", rss(item("Gi\xE1", "https://a.vn/1") + next), {}},
  };
  // The loop uses EXPECT, so one failing case does not hide the ones after it; the name tells
  // which row failed.
  for (const auto& c : cases) EXPECT_EQ(titles_and_links(parse_feed(c.text, "S")), c.items) << c.name;
}

TEST(ParseFeed, ReadsARealFeedWithAnHtmlEntityWhole) {
  // ORVEL_SOURCE_DIR has to be defined by the build, which lets the test find the fixture whatever
  // directory it is run from.
  const auto items = parse_feed(
      read_file(std::filesystem::path(ORVEL_SOURCE_DIR) / "tests/fixtures/news/tin-moi-nhat.rss"), "VnExpress");
  // Lists every title in order, so an item lost, added or moved by the entity in the fixture is
  // visible at once.
  EXPECT_THAT(titles(items), ElementsAre("Giá vàng miếng lập đỉnh mới", "Hà Nội rét đậm, nhiệt độ thấp nhất 9 độ C",
                                         "Đội tuyển Việt Nam chốt danh sách dự Asian Cup",
                                         "Lịch nghỉ Tết Nguyên đán 2024 của học sinh cả nước"));
  // Guards the indexing below, since a failed EXPECT_THAT above does not end the test.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].image, "https://i1-kinhdoanh.vnecdn.net/2024/01/02/vang-1704157012.jpg?w=1200&h=0&q=100");
  // The published value is 23:45 UTC on 1 January 2024.
  EXPECT_EQ(items[1], (NewsItem{.title = "Hà Nội rét đậm, nhiệt độ thấp nhất 9 độ C",
                                .link = "https://vnexpress.net/ha-noi-ret-dam-4695020.html",
                                .image = "https://i1-vnexpress.vnecdn.net/2024/01/02/ret-1704156900.jpg",
                                .source = "VnExpress",
                                .published = 1'704'152'700'000,
                                .summary = "Không khí lạnh tăng cường khiến miền Bắc rét đậm từ sáng nay."}));
  EXPECT_EQ(items[2].image, "https://i1-vnexpress.vnecdn.net/2024/01/02/dtvn-1704156500.jpg");
}

TEST(ParseFeed, KeepsOnlyItemsWithATitleAndAWebLink) {
  // Both tests apply to the cleaned text. A title of `<p> </p>` or &nbsp; has nothing left after
  // stripping and trimming, so its item goes, while https&#58; becomes a proper https: once
  // decoded, so its item stays. Relative and ftp links do not count as web links.
  const auto items = parse_feed(rss(R"(
      <item><title>kept</title><link>http://a.vn/1</link></item>
      <item><title><![CDATA[<p> </p>]]></title><link>http://a.vn/2</link></item>
      <item><title></title><link>http://a.vn/3</link></item>
      <item><link>http://a.vn/4</link></item>
      <item><title>no link</title></item>
      <item><title>ftp link</title><link>ftp://a.vn/6</link></item>
      <item><title>blank link</title><link> </link></item>
      <item><title>relative link</title><link>/tin/8</link></item>
      <item><title>&nbsp;</title><link>http://a.vn/9</link></item>
      <item/>
      <item><title>also kept</title><link>https&#58;//a.vn/10</link></item>)"),
                                "S");
  EXPECT_THAT(titles(items), ElementsAre("kept", "also kept"));
}

// The order matters for escaped markup: `&lt;p&gt;Hi&lt;/p&gt;` holds no tag until it is decoded,
// so stripping first would leave `<p>Hi</p>` in the summary.
TEST(ParseFeed, DecodesEntitiesBeforeStrippingTags) {
  const struct {
    const char* description;
    const char* summary;
  } cases[] = {
      {"<![CDATA[<p>A &amp; B</p>]]>", "A & B"},
      {"&lt;p&gt;Hi&lt;/p&gt;", "Hi"},
      {"&lt;p&gt;A &amp;amp; B&lt;/p&gt;", "A &amp; B"},  // decoded once
      {"  Một   hai\n ba  ", "Một hai ba"},
  };
  for (const auto& c : cases) {
    const auto items = parse_feed(rss(std::string("<item><title>T</title><link>http://a.vn/</link><description>") +
                                      c.description + "</description></item>"),
                                  "S");
    // Stops before items[0] is read; an empty list would make that access undefined.
    ASSERT_EQ(items.size(), 1u) << c.description;
    EXPECT_EQ(items[0].summary, c.summary) << c.description;
  }
}

TEST(ParseFeed, SummaryHoldsTheFirst220Characters) {
  std::string text;
  // This letter takes three bytes in UTF-8, so the text is 900 bytes long and the summary must be
  // 660. A limit counted in bytes would keep 73 letters and cut the next one apart.
  for (int i = 0; i < 300; ++i) text += "ộ";
  const auto items = parse_feed(
      rss("<item><title>T</title><link>http://a.vn/</link><description>" + text + "</description></item>"), "S");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].summary.size(), 220u * std::string("ộ").size());
}

TEST(ParseFeed, ThePictureComesFromTheFirstUsableSourceInOrder) {
  // The img tag is escaped, so it can be found only after the description has been decoded. It is
  // appended to most cases as the last choice, to show that an earlier source wins over it.
  const std::string img = R"(<description>&lt;img src="https://a.vn/desc.jpg"&gt;</description>)";
  // Rank decides, not position: in the first case the thumbnail is written first and the enclosure
  // last, yet the enclosure is taken. A relative address makes the search move on to the next kind
  // of source, but a second element of the same kind is not tried, so an enclosure without a url
  // hides the good one behind it.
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
      {"entities in the address decoded", R"(<enclosure url="https://a.vn/p?a=1&amp;b=2"/>)", "https://a.vn/p?a=1&b=2"},
      {"none", "", ""},
  };
  for (const auto& c : cases) {
    const auto items = parse_feed(rss("<item><title>T</title><link>http://a.vn/</link>" + c.inner + "</item>"), "S");
    // An item without a picture is still an item; only its image field is empty.
    ASSERT_EQ(items.size(), 1u) << c.name;
    EXPECT_EQ(items[0].image, c.image) << c.name;
  }
}

TEST(ParseFeed, TakesTheFirstElementOfEachNameInsideTheItem) {
  // Near misses surround the wanted elements: a prefixed name, a longer name and an empty
  // `<title/>` are passed over, and the first title with content wins over the second.
  const auto items = parse_feed(rss(R"(
      <item>
        <media:title>not this</media:title>
        <title/>
        <titles>nor this</titles>
        <title type="text">Một &amp; hai <em>ba</em></title>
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
  // An empty pubDate gives 0, the same value as an item with no date at all.
  EXPECT_EQ(items[0].published, 0);
}

TEST(ParseFeed, TextThatIsNotAFeedGivesNothing) {
  // \xC3 announces a two-byte character, but "(" cannot continue it, so the text is not valid
  // UTF-8. The unclosed item is complete except for its end tag and is still dropped.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"not UTF-8", rss("<item><title>\xC3(</title><link>http://a.vn/</link></item>")},
      {"item never closed", "<rss><channel><item><title>T</title><link>http://a.vn/</link>"},
      {"no items", rss("")},
      {"empty", ""},
  };
  for (const auto& c : cases) EXPECT_THAT(parse_feed(c.text, "S"), IsEmpty()) << c.name;
}

TEST(ParseFeed, EntitiesTheDocumentDeclaresAreNeverExpanded) {
  // Every prolog but the last declares x, so an expanded reference would change the title. With
  // the last one x is undeclared, and the result must be the same.
  const std::string doc_item = item("T &x;", "http://a.vn/");
  const struct {
    const char* name;
    std::string prolog;
  } cases[] = {
      {"internal entity", R"(<!DOCTYPE rss [<!ENTITY x "y">]>)"},
      {"parameter entity", R"(<!DOCTYPE rss [<!ENTITY % p "<!ENTITY x 'y'>"> %p;]>)"},
      {"nested entities", R"(<!DOCTYPE rss [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
           <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY x "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>)"},
      {"no entities", R"(<!DOCTYPE rss [<!ELEMENT rss ANY>]>)"},
  };
  for (const auto& c : cases) {
    const auto items = parse_feed(rss(doc_item, c.prolog), "S");
    ASSERT_EQ(items.size(), 1u) << c.name;
    EXPECT_EQ(items[0].title, "T &x;") << c.name;
    EXPECT_EQ(items[0].summary, "") << c.name;
  }
}

}  // namespace
}  // namespace orvel::news
