/*
 * Checks how safe_entry_path splits an archive name at "/" and "\" and refuses names that would
 * leave the top folder.
 */
#include "core/extensions/entry_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel::extensions {
namespace {

using Parts = std::vector<std::string>;

// Both lists drop "." and empty parts, but steps keeps ".." while cleaned resolves it: "a/../b.js"
// gives a, .., b.js and just b.js. A trailing separator marks a folder, which is why "a/../" may
// resolve to nothing.
TEST(SafeEntryPath, AcceptsNamesThatStayBeneathTheTop) {
  const struct {
    std::string name;
    Parts steps;
    Parts cleaned;
    bool folder;
  } cases[] = {
      {"manifest.json", {"manifest.json"}, {"manifest.json"}, false},
      {"a/b/c.js", {"a", "b", "c.js"}, {"a", "b", "c.js"}, false},
      {"a/../b.js", {"a", "..", "b.js"}, {"b.js"}, false},
      {"a\\b.js", {"a", "b.js"}, {"a", "b.js"}, false},
      {"./a//b.js", {"a", "b.js"}, {"a", "b.js"}, false},
      {"img/", {"img"}, {"img"}, true},
      {"img\\", {"img"}, {"img"}, true},
      {"a/../", {"a", ".."}, {}, true},
      {"x/C:/y", {"x", "C:", "y"}, {"x", "C:", "y"}, false},
      {"..a/b..", {"..a", "b.."}, {"..a", "b.."}, false},
      {"T\xC3\xAAn.txt", {"T\xC3\xAAn.txt"}, {"T\xC3\xAAn.txt"}, false},
  };
  for (const auto& c : cases) {
    const auto path = safe_entry_path(c.name);
    ASSERT_TRUE(path) << c.name;
    EXPECT_EQ(path->steps, c.steps) << c.name;
    EXPECT_EQ(path->cleaned, c.cleaned) << c.name;
    EXPECT_EQ(path->folder, c.folder) << c.name;
  }
}

TEST(SafeEntryPath, RefusesNamesThatLeaveTheTop) {
  // Depth is checked at each step: "a/b/../../../x" goes 1, 2, 1, 0 and then above the top. "a/.."
  // stays inside but leaves no file name. A drive prefix is refused only at the start.
  const std::string refused[] = {
      "../evil.js",
      "/etc/x",
      "\\etc\\x",
      "..\\x",
      "a/../../x",
      "a/b/../../../x",
      std::string("a\0b.js", 6),
      "C:",
      "C:/x",
      "c:\\x",
      "C:x",
      "",
      ".",
      "a/..",
      "a/b/..",
      "../",
  };
  for (const std::string& name : refused) EXPECT_FALSE(safe_entry_path(name)) << name;
}

}  // namespace
}  // namespace orvel::extensions
