/*
 * Checks how file paths are taken from a manifest and how one icon is picked from its size table.
 * Surrounding blanks and leading slashes are stripped; a path with "..", a colon or a backslash is
 * refused.
 */
#include "core/extensions/manifest_path.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace orvel::extensions {
namespace {

TEST(ManifestPath, TakesPlainPathsInsideTheFolder) {
  const struct {
    json::Value value;
    std::optional<std::string> path;
  } cases[] = {
      {"popup.html", "popup.html"},
      {"/popup.html", "popup.html"},
      {"  //ui/popup.html \n", "ui/popup.html"},
      {"../x.html", std::nullopt},
      {"a/..b.html", std::nullopt},
      {"c:/x.html", std::nullopt},
      {"ui\\x.html", std::nullopt},
      {"", std::nullopt},
      {" / ", std::nullopt},
      {5, std::nullopt},
      {json::Value::object(), std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(manifest_path(&c.value), c.path) << c.value.dump();
  // A null pointer gives no path, just as a JSON null does in the table.
  EXPECT_EQ(manifest_path(nullptr), std::nullopt);
}

TEST(ChooseIcon, LargestUpTo128ElseTheSmallest) {
  // Sizes 16, 48 and 256 give 48, the largest not above 128; 256 and 512 give 256. "+128" equals
  // "128", and the greater path, z.png, wins the tie. A size over 32 bits, or an entry whose path
  // is refused, is ignored.
  const struct {
    json::Value icons;
    std::optional<std::string> icon;
  } cases[] = {
      {{{"16", "a.png"}, {"48", "b.png"}, {"256", "c.png"}, {"big", "d.png"}}, "b.png"},
      {{{"256", "c.png"}, {"512", "e.png"}}, "c.png"},
      {{{"128", "z.png"}, {"+128", "y.png"}, {"129", "x.png"}}, "z.png"},  // same size: by path
      {{{"0128", "a.png"}, {"16", "b.png"}}, "a.png"},
      {{{"4294967295", "max.png"}, {"4294967296", "over.png"}}, "max.png"},
      {{{"-16", "a.png"}, {"16 ", "b.png"}, {"+", "c.png"}, {"", "d.png"}}, std::nullopt},
      {{{"16", "../a.png"}, {"32", 7}, {"48", "/ok.png"}}, "ok.png"},
      {json::Value::object(), std::nullopt},
      {json::Value::array({"a.png"}), std::nullopt},
      {"a.png", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(choose_icon(c.icons), c.icon) << c.icons.dump();
}

}  // namespace
}  // namespace orvel::extensions
