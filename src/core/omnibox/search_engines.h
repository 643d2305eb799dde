#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvel::omnibox {

// One built-in web-search engine. `id` is the value of the `searchEngine`
// setting; `url_template` is an https address whose query holds `{q}` where
// the encoded search text goes.
struct SearchEngine {
  std::string_view id;
  std::string_view name;
  std::string_view url_template;
};

// Every engine the browser offers, in the order it offers them.
inline constexpr std::array<SearchEngine, 6> kSearchEngines{{
    {"google", "Google", "https://www.google.com/search?q={q}"},
    {"bing", "Bing", "https://www.bing.com/search?q={q}"},
    {"duckduckgo", "DuckDuckGo", "https://duckduckgo.com/?q={q}"},
    {"brave", "Brave Search", "https://search.brave.com/search?q={q}"},
    {"startpage", "Startpage", "https://www.startpage.com/do/search?q={q}"},
    {"coccoc", "Cốc Cốc", "https://coccoc.com/search?query={q}"},
}};

// The engine with this id; an unknown or empty id selects the first one.
const SearchEngine& search_engine(std::string_view id);

// The address that searches the engine for `query`, trimmed of Unicode
// white space and form-encoded ("a b&c" gives "a+b%26c").
std::string search_url(std::string_view engine_id, std::string_view query);

}  // namespace orvel::omnibox
