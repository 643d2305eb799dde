/*
 * Checks four functions that deal in extension ids, each through a table of inputs and expected
 * results. is_extension_id decides whether a whole text is an id, extension_id_from_input looks
 * for one inside typed text, parse_store_url accepts only addresses of store pages, and
 * extension_page_url goes the other way and builds an address from an id. Except for the first,
 * which answers true or false, they return nullopt for input they refuse.
 */
#include "core/extensions/extension_ids.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvel::extensions {
namespace {

// The letters a to p twice over, and below the same in reverse: two different valid ids, so a test
// can tell which one was taken.
const std::string kId = "abcdefghijklmnopabcdefghijklmnop";
const std::string kOther = "ponmlkjihgfedcbaponmlkjihgfedcba";

TEST(ExtensionIds, AnIdIsThirtyTwoLettersFromAToP) {
  struct Case {
    std::string text;
    bool id;
  };
  std::string upper = kId;
  upper[5] = 'F';
  // The cases sit on the edges: lengths 31 and 33 around 32, and "q" just after the last letter
  // allowed. One capital is enough to refuse the text.
  const Case cases[] = {
      {kId, true},
      {std::string(32, 'p'), true},
      {kId.substr(0, 31), false},
      {kId + "a", false},
      {upper, false},
      {kId.substr(0, 31) + "q", false},
      {"", false},
      {kId.substr(0, 31) + "1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_extension_id(c.text), c.id) << c.text;
}

// Runs are taken whole and never cut down to 32 letters, so 40 times "a" holds no id. In an
// address, words such as "detail" are runs of the wrong length and the search moves on. Capitals
// are not lowered to make an id.
TEST(ExtensionIds, TheIdInTypedTextIsItsFirstRunOfLettersThatIsAnId) {
  std::string upper = kId;
  for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
  struct Case {
    std::string input;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {kId, kId},
      {" " + kId + " ", kId},
      {"\t\n" + kId + "\r\n", kId},
      {"https://chromewebstore.google.com/detail/ten-tien-ich/" + kId + "?hl=vi&utm_source=x", kId},
      {"https://chrome.google.com/webstore/detail/ten/" + kId, kId},
      {upper, std::nullopt},
      {std::string(40, 'a'), std::nullopt},
      {"x" + kId, std::nullopt},                      // a longer run is not taken
      {kId.substr(0, 31) + "z", std::nullopt},        // 32 letters, one past `p`
      {"id:" + kId + "9" + kOther, kId},              // the first of two
      {std::string(32, 'z') + "/" + kOther, kOther},  // a run that fails does not stop the search
      {"ệ" + kId + "ệ", kId},                         // non-ASCII letters end a run
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(extension_id_from_input(c.input), c.id) << c.input;
}

TEST(ExtensionIds, StorePagesOfEitherFormNameTheirExtension) {
  struct Case {
    std::string url;
    std::optional<std::string> id;
  };
  // The scheme must be https and the host must match as a whole, so one that merely begins with
  // the store's name fails. Each host goes with its own path form. The id is the first or second
  // segment after "detail"; when both would do, the first is taken.
  const Case cases[] = {
      {"https://chromewebstore.google.com/detail/ten/" + kId, kId},
      {"https://chromewebstore.google.com/detail/" + kId, kId},
      {"https://chromewebstore.google.com/detail/ten/" + kId + "/reviews?hl=vi#top", kId},
      {"https://CHROMEWEBSTORE.google.com/detail/ten/" + kId, kId},  // hosts are compared as parsed
      {"https://chrome.google.com/webstore/detail/ten/" + kId, kId},
      {"https://chrome.google.com/webstore/detail/" + kId + "/" + kOther, kId},
      {"http://chromewebstore.google.com/detail/ten/" + kId, std::nullopt},
      {"https://chromewebstore.google.com/category/" + kId, std::nullopt},
      {"https://chromewebstore.google.com/detail/ten/khong-phai-ma", std::nullopt},
      {"https://chromewebstore.google.com/detail", std::nullopt},
      {"https://chromewebstore.google.com/" + kId, std::nullopt},
      {"https://chromewebstore.google.com/webstore/detail/ten/" + kId, std::nullopt},  // the older form's path
      {"https://chrome.google.com/detail/ten/" + kId, std::nullopt},                   // the current form's path
      {"https://chrome.google.com/webstore/ten/" + kId, std::nullopt},
      {"https://example.com/detail/ten/" + kId, std::nullopt},
      {"https://chromewebstore.google.com.example/detail/ten/" + kId, std::nullopt},
      {"chrome-extension://" + kId + "/detail/" + kId, std::nullopt},
      {"chromewebstore.google.com/detail/ten/" + kId, std::nullopt},  // not an address
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_store_url(c.url), c.id) << c.url;
}

TEST(ExtensionIds, AnExtensionPageIsItsIdAndAPathWithoutLeadingSlashes) {
  struct Case {
    std::string id;
    std::string path;
    std::optional<std::string> url;
  };
  // All leading slashes are dropped and a single one is put back, so "///ui/options.html" and
  // "ui/options.html" would give the same address. The query stays. A ".." step is refused rather
  // than resolved, even in "ui/..", which would not climb above the top.
  const Case cases[] = {
      {kId, "/popup.html", "chrome-extension://" + kId + "/popup.html"},
      {kId, "popup.html", "chrome-extension://" + kId + "/popup.html"},
      {kId, "///ui/options.html?tab=1", "chrome-extension://" + kId + "/ui/options.html?tab=1"},
      {kId, "", "chrome-extension://" + kId + "/"},
      {kId, "/../popup.html", std::nullopt},
      {kId, "ui/..", std::nullopt},
      {kId.substr(1), "/popup.html", std::nullopt},
      {"ti-n-ch-2-cfe56800", "/popup.html", std::nullopt},  // a folder name is no id
  };
  for (const Case& c : cases) EXPECT_EQ(extension_page_url(c.id, c.path), c.url) << c.id << " " << c.path;
}

}  // namespace
}  // namespace orvel::extensions
