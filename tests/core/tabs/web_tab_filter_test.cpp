#include "core/tabs/web_tab_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel::tabs {
namespace {

TEST(WebTabFilter, PassesOnlyNonEmptyIconsOfNormalTabsOnHttpAddresses) {
  const struct {
    std::string name;
    std::string url;
    bool incognito;
    size_t icon;
    bool passes;
  } cases[] = {
      {"https", "https://a.vn/", false, 10, true},
      {"http", "http://a.vn/x", false, 1, true},
      {"upper-case scheme", "HTTP://a.vn/", false, 10, false},
      {"private tab", "https://a.vn/", true, 10, false},
      {"empty icon", "https://a.vn/", false, 0, false},
      {"file address", "file:///tmp/a.html", false, 10, false},
      {"internal page", "orvel://localhost/history", false, 10, false},
      {"shorter than the scheme", "htt", false, 10, false},
      {"no address", "", false, 10, false},
  };
  for (const auto& c : cases) {
    Tab tab = new_tab_record(7, "default", c.incognito, c.url, 0);
    // Comparing pointers rather than contents shows that the tab itself comes back and not a copy.
    EXPECT_EQ(web_tab_filter(&tab, c.icon), c.passes ? &tab : nullptr) << c.name;
  }
  EXPECT_EQ(web_tab_filter(nullptr, 10), nullptr) << "tab not in the window";
}

}  // namespace
}  // namespace orvel::tabs
