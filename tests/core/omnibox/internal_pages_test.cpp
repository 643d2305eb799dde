#include "core/omnibox/internal_pages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvel::omnibox {
namespace {

TEST(InternalPages, RecognisesOnlyTheInternalOrigin) {
  struct Case {
    std::string address;
    std::optional<std::string_view> page;
  };
  // The origin has to be followed by a slash, '?', '#' or the end, so localhostx and
  // localhost.evil do not pass. Any name after it is returned, known or not, and no name means
  // newtab.
  for (const Case& c : std::vector<Case>{
           {"orvel://localhost", "newtab"},
           {"orvel://localhost/", "newtab"},
           {"orvel://localhost?x=1", "newtab"},
           {"orvel://localhost#top", "newtab"},
           {"orvel://localhost/settings", "settings"},
           {"orvel://localhost//history/day?q=a#b", "history"},
           {"orvel://localhost/whatever", "whatever"},
           {"orvel://localhostx/settings", std::nullopt},
           {"orvel://localhost.evil/settings", std::nullopt},
           {"orvel://settings", std::nullopt},
           {"https://localhost/settings", std::nullopt},
           {"http://localhost/settings", std::nullopt},
           {"ORVEL://localhost/settings", std::nullopt},
           {"", std::nullopt},
       }) {
    EXPECT_EQ(is_internal_page_url(c.address), c.page.has_value()) << c.address;
    EXPECT_EQ(internal_page_name(c.address), c.page) << c.address;
  }
}

TEST(InternalPages, ShortFormsAndNamesBecomeInternalAddresses) {
  for (const auto& [text, address] : std::vector<std::pair<std::string, std::string>>{
           {"settings", "orvel://localhost/settings"},
           {"/downloads", "orvel://localhost/downloads"},
           {"orvel://orvel:///tasks", "orvel://localhost/tasks"},
           {"orvel://history/day?q=a#b", "orvel://localhost/history/day?q=a#b"},
           {"orvel://?q", "orvel://localhost/newtab?q"},
           {"orvel://bogus#x", "orvel://localhost/newtab#x"},
           {"", "orvel://localhost/newtab"},
       }) {
    EXPECT_EQ(internal_page_url(text), address) << text;
  }
}

TEST(InternalPages, TellsShortFormsFromTheInternalOrigin) {
  for (const auto& [address, short_form] : std::vector<std::pair<std::string, bool>>{
           {"orvel://settings#privacy", true},
           {"ORVEL://Settings", true},
           {"orvel://", true},
           {"orvel://localhostx/settings", true},
           {"orvel://localhost/settings#privacy", false},
           {"orvel://localhost", false},
           {"Orvel://localhost?x", false},
           {"orvel:settings", false},
           {"https://settings/", false},
           {"", false},
       }) {
    EXPECT_EQ(is_internal_short_form(address), short_form) << address;
  }
}

TEST(InternalPages, DisplayFormsRoundTripForEveryPage) {
  // Runs over the list itself, so a page added later is tested without a change here.
  for (const std::string_view name : kInternalPageNames) {
    const std::string shown = "orvel://" + std::string(name) + "/x?q=1#f";
    const std::string address = internal_page_url(shown);
    EXPECT_EQ(internal_page_name(address), name);
    // The new tab page shows an empty text even with a path, query and fragment, so it is the one
    // page whose short form does not come back.
    EXPECT_EQ(display_url(address), name == "newtab" ? "" : shown);
  }
}

TEST(InternalPages, DisplayUrl) {
  // about:blank is hidden only as an exact match; with a fragment it is shown, as are addresses
  // that are not internal.
  for (const auto& [address, shown] : std::vector<std::pair<std::string, std::string>>{
           {"orvel://localhost/newtab", ""},
           {"orvel://localhost", ""},
           {"orvel://localhost/?x", ""},
           {"about:blank", ""},
           {"orvel://localhost/history?q=a", "orvel://history?q=a"},
           {"orvel://localhost//settings#imports", "orvel://settings#imports"},
           {"about:blank#x", "about:blank#x"},
           {"https://example.com/", "https://example.com/"},
           {"orvel://localhostx/a", "orvel://localhostx/a"},
       }) {
    EXPECT_EQ(display_url(address), shown) << address;
  }
}

TEST(InternalPages, SplitPathSuffix) {
  // The cut is at whichever of '/', '?' and '#' comes first, and that character stays with the
  // rest, so head and rest joined give the text again.
  for (const auto& [text, head, rest] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"a/b?c", "a", "/b?c"}, {"a?b/c", "a", "?b/c"}, {"a#/", "a", "#/"}, {"abc", "abc", ""}, {"", "", ""}}) {
    const PathSplit split = split_path_suffix(text);
    EXPECT_EQ(split.head, head) << text;
    EXPECT_EQ(split.rest, rest) << text;
  }
}

}  // namespace
}  // namespace orvel::omnibox
