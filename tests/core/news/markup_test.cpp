/*
 * Covers the string-level helpers for markup: stripping tags, finding an element's content and
 * reading an attribute. Each test is a table of small inputs, many of them malformed, because the
 * functions work on text that need not be well-formed. Content and attribute lookups return an
 * optional, so an empty element content differs from no match.
 */
#include "core/news/markup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvel::news {
namespace {

TEST(StripHtmlTags, DropsTagsAndFoldsWhiteSpace) {
  // White space is folded after the tags are gone, across ASCII and Unicode blanks alike, and none
  // is left at either end.
  const struct {
    std::string in, out;
  } cases[] = {
      {"<p>Hello <b>world</b></p>", "Hello world"},
      {"  a \t\n b  ", "a b"},
      {"a<br>b", "ab"},                // no space stands in for a tag
      {"x < y and more", "x"},         // an unclosed '<' drops the rest
      {"1 > 0", "1 0"},                // a lone '>' goes
      {"<a title='<x>'>t</a>", "'t"},  // a tag ends at its first '>'
      {"A\xC2\xA0\xC2\xA0"
       "B\xE3\x80\x80"
       "C",
       "A B C"},  // Unicode white space
      {"<img src=x>", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_html_tags(c.in), c.out) << c.in;
}

TEST(XmlElementText, FindsTheFirstElementOfExactlyThatName) {
  // The content comes back raw, with entities and CDATA untouched, so decoding is left to the
  // caller. It ends at the first closing tag, even if another opening tag lies in between.
  const struct {
    const char* name;
    std::string in;
    std::optional<std::string> out;
  } cases[] = {
      {"plain", "<title>Hi</title>", "Hi"},
      {"kept as written", "<title> A &amp; <![CDATA[B]]> </title>", " A &amp; <![CDATA[B]]> "},
      {"longer name passed over", "<titles>No</titles><title>Yes</title>", "Yes"},
      {"empty element passed over", "<title/><title>Yes</title>", "Yes"},
      {"empty element with space passed over", "<title /><title>Yes</title>", "Yes"},
      {"names inside an empty element passed over", "<title a='<title b'/><title>Yes</title>", "Yes"},
      {"attributes", "<title lang=\"vi\">Có</title>", "Có"},
      {"tab and line feed", "<title\ttype=x>A</title><x/>", "A"},
      {"carriage return is no separator", "<title\r>A</title>", std::nullopt},
      {"no closing tag", "<title>Open", std::nullopt},
      {"no closing tag, later element not tried", "<title>Open<x><title>Two</title>", "Open<x><title>Two"},
      {"unclosed opening tag", "<title lang=vi", std::nullopt},
      {"name at the very end", "text <title", std::nullopt},
      {"absent", "<link>x</link>", std::nullopt},
      {"empty content", "<title></title>", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(xml_element_text(c.in, "title"), c.out) << c.name;
}

TEST(XmlElementText, StaysLinearOnNamesInsideOneEmptyElement) {
  // About 150,000 openings sit inside one tag that ends at "/>". The search has to go on after
  // that end; trying each inner "<title " in turn would scan the same text again and again.
  std::string text;
  while (text.size() < 1024 * 1024) text += "<title ";
  text += "/><title>Yes</title>";
  EXPECT_EQ(xml_element_text(text, "title"), "Yes");
}

TEST(XmlAttribute, ReadsTheFirstTagOfThatNameOnly) {
  // Unlike the content lookup, this one decodes entities in the value and accepts longer names
  // such as imgs and data-src. The tag ends at its first '>', even within quotes, so `src="a>b"`
  // has no closing quote left and gives nothing.
  const struct {
    const char* name;
    std::string in;
    std::optional<std::string> out;
  } cases[] = {
      {"double quotes", R"(<img alt="x" src="https://a.vn/p.jpg?a=1&amp;b=2">)", "https://a.vn/p.jpg?a=1&b=2"},
      {"single quotes", "<img src='https://a.vn/q.png'>", "https://a.vn/q.png"},
      {"double quotes win", R"(<img src='one' src="two">)", "two"},
      {"unquoted", "<img src=https://a.vn/p.jpg>", std::nullopt},
      {"later tag not tried", R"(<img alt="x"><img src="https://a.vn/p.jpg">)", std::nullopt},
      {"longer element name matches", R"(<imgs src="s">)", "s"},
      {"longer attribute name matches", R"(<img data-src="lazy">)", "lazy"},
      {"value cut at the tag's end", R"(<img src="a>b">)", std::nullopt},
      {"no tag end", R"(<img src="x")", std::nullopt},
      {"absent", "<p>text</p>", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(xml_attribute(c.in, "img", "src"), c.out) << c.name;
}

}  // namespace
}  // namespace orvel::news
