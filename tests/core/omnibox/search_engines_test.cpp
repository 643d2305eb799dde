/*
 * Checks the fixed table of search engines and the addresses that search_url builds from an engine
 * id and a query.
 */
#include "core/omnibox/search_engines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/url/url.h"

namespace orvel::omnibox {
namespace {

TEST(SearchEngines, SixEnginesEachSearchingOverHttps) {
  std::vector<std::string_view> ids;
  for (const SearchEngine& engine : kSearchEngines) {
    ids.push_back(engine.id);
    const auto address = url::parse(search_url(engine.id, "x"));
    ASSERT_TRUE(address.ok()) << engine.id;
    EXPECT_EQ(address->scheme(), "https") << engine.id;
    // Looks for the value alone, because the parameter's name differs: "q" for Google, "query" for
    // coccoc.
    EXPECT_NE(address->query().find("=x"), std::string_view::npos) << engine.id;
  }
  // Compares ids and order together, so adding or moving an engine means changing this list.
  EXPECT_EQ(ids, (std::vector<std::string_view>{"google", "bing", "duckduckgo", "brave", "startpage", "coccoc"}));
  EXPECT_EQ(search_engine("coccoc").name, "Cốc Cốc");
}

TEST(SearchEngines, SearchUrlEncodesTheTrimmedQuery) {
  struct Case {
    std::string engine, query, address;
  };
  // Encoding follows web forms: a blank becomes "+" and "~" becomes %7E, while "*", "-", "." and
  // "_" stay. Ids match exactly, so "Bing" falls back to Google just as an empty id does.
  for (const Case& c : std::vector<Case>{
           {"google", "a b&c", "https://www.google.com/search?q=a+b%26c"},
           {"google", "  a  ", "https://www.google.com/search?q=a"},
           {"google", "\xE3\x80\x80x\xC2\xA0", "https://www.google.com/search?q=x"},
           {"google", "*-._~+#?/", "https://www.google.com/search?q=*-._%7E%2B%23%3F%2F"},
           {"bing", "phở", "https://www.bing.com/search?q=ph%E1%BB%9F"},
           {"startpage", "{q}", "https://www.startpage.com/do/search?q=%7Bq%7D"},
           {"coccoc", "a", "https://coccoc.com/search?query=a"},
           {"", "a", "https://www.google.com/search?q=a"},
           {"Bing", "a", "https://www.google.com/search?q=a"},
       }) {
    EXPECT_EQ(search_url(c.engine, c.query), c.address) << c.engine << " " << c.query;
  }
}

}  // namespace
}  // namespace orvel::omnibox
