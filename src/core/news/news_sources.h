#pragma once

#include <array>
#include <string_view>

namespace orvel::news {

// A built-in news feed: the id the `newsSources` setting stores, the name
// the pages show and the feed's address.
struct NewsSource {
  std::string_view id;
  std::string_view name;
  std::string_view url;
};

// Every feed the browser knows, in the order they are fetched and merged.
inline constexpr std::array<NewsSource, 5> kNewsSources{{
    {"vnexpress", "VnExpress", "https://vnexpress.net/rss/tin-moi-nhat.rss"},
    {"tuoitre", "Tuổi Trẻ", "https://tuoitre.vn/rss/tin-moi-nhat.rss"},
    {"thanhnien", "Thanh Niên", "https://thanhnien.vn/rss/home.rss"},
    {"dantri", "Dân trí", "https://dantri.com.vn/rss/home.rss"},
    {"vietnamnet", "VietnamNet", "https://vietnamnet.vn/rss/tin-moi-nhat.rss"},
}};

}  // namespace orvel::news
