/*
 * Checks the functions that add, remove and look up hidden selectors per host, and the popup allow
 * list lookup. Adding and removing normalise the host they are given, while lookups strip the www
 * prefix but do not fold case, so one spelling can work in one call and miss in another. Every
 * test builds its own Settings, and later steps depend on the record left by earlier ones.
 */
#include "core/settings/host_lists.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Strings = std::vector<std::string>;

Strings listed(const Settings& s, std::string_view host) {
  auto view = hidden_elements_for_host(s, host);
  return Strings(view.begin(), view.end());
}

TEST(HostLists, HiddenElementsAreAddedUnderTheLowerCasedHost) {
  Settings s;
  EXPECT_TRUE(add_hidden_element(s, "  www.Example.com ", "  .ad  "));
  EXPECT_EQ(s.hidden_elements.at("example.com"), (Strings{".ad"}));
  EXPECT_FALSE(add_hidden_element(s, "example.com", ".ad"));  // already there
  EXPECT_EQ(listed(s, "www.example.com"), (Strings{".ad"}));
  EXPECT_EQ(listed(s, "www.www.example.com"), (Strings{".ad"}));
  EXPECT_TRUE(listed(s, "Example.com").empty());  // lookups do not fold case

  // An upper-case prefix is not stripped before lower-casing.
  EXPECT_TRUE(add_hidden_element(s, "WWW.Site.vn", ".x"));
  EXPECT_TRUE(s.hidden_elements.count("www.site.vn"));

  // A selector may hold at most 1000 characters, and a refused add must not leave an empty entry
  // for the host.
  EXPECT_FALSE(add_hidden_element(s, "big.vn", std::string(1001, 'x')));
  EXPECT_FALSE(s.hidden_elements.count("big.vn"));
  EXPECT_TRUE(add_hidden_element(s, "big.vn", std::string(1000, 'x')));
  EXPECT_FALSE(add_hidden_element(s, "www.", ".x"));
  EXPECT_FALSE(add_hidden_element(s, "a.vn", " \t "));

  // Fills a host to its cap of 200, so selector 201 is refused.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(add_hidden_element(s, "full.vn", ".s" + std::to_string(i)));
  EXPECT_FALSE(add_hidden_element(s, "full.vn", ".one-more"));
  EXPECT_EQ(s.hidden_elements.at("full.vn").size(), 200u);
}

TEST(HostLists, RemovingTheLastSelectorRemovesTheHost) {
  Settings s;
  // Removal drops both copies of .x, not just the first match.
  s.hidden_elements["a.vn"] = {".x", ".y", ".x"};
  remove_hidden_element(s, "www.A.vn", ".x");
  EXPECT_EQ(s.hidden_elements.at("a.vn"), (Strings{".y"}));
  remove_hidden_element(s, "a.vn", " .y");  // not trimmed: nothing matches
  EXPECT_EQ(s.hidden_elements.at("a.vn"), (Strings{".y"}));
  remove_hidden_element(s, "a.vn", ".y");
  EXPECT_FALSE(s.hidden_elements.count("a.vn"));
  remove_hidden_element(s, "unknown.vn", ".y");
  EXPECT_TRUE(s.hidden_elements.empty());
}

TEST(HostLists, PopupsAllowedCompareWithoutTheWwwPrefix) {
  Settings s;
  s.popup_allow = {"www.a.vn", "b.vn"};
  struct Case {
    const char* host;
    bool allowed;
  };
  const Case cases[] = {
      {"a.vn", true},  {"www.a.vn", true}, {"www.b.vn", true}, {"b.vn", true},
      {"B.vn", false}, {"", false},        {"www.", false},    {"c.vn", false},
  };
  for (const auto& c : cases) EXPECT_EQ(popups_allowed_for_host(s, c.host), c.allowed) << c.host;
  // Both this entry and the host below shrink to nothing without their prefixes, and two empty
  // hosts must not count as a match.
  s.popup_allow.push_back("www.www.");
  EXPECT_FALSE(popups_allowed_for_host(s, "www.www.www."));
}

}  // namespace
}  // namespace orvel
