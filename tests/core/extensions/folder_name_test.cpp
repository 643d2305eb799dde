/*
 * Covers the two halves of folder naming: which stored names are accepted as a single folder under
 * Extensions/, and which name a new install gets. The names generated here contain no separators
 * and no leading dot, so they meet the first rule.
 */
#include "core/extensions/folder_name.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel::extensions {
namespace {

TEST(ExtensionFolderName, OnlyOnePlainComponentNamesAFolder) {
  struct Case {
    std::string dir;
    bool plain;
  };
  // Dots inside a name are fine, but a leading dot is refused, which also shuts out the
  // installer's working folders. The NUL case passes its length so that the byte is kept.
  const Case cases[] = {
      {"abcdefghijklmnopabcdefghijklmnop", true},
      {"ti-n-ch-2-cfe56800", true},
      {"t..x", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../victim", false},
      {"a/b", false},
      {"/etc", false},
      {"a\\b", false},
      {std::string("a\0b", 3), false},
      {".hidden", false},
      {".installing-5", false},
      {".replaced-5", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_plain_folder_name(c.dir), c.plain) << c.dir;
}

TEST(ExtensionFolderName, AnIdNamesItsFolderAndANameGivesACleanedSlugAndTheTime) {
  const std::string id = "abcdefghijklmnopabcdefghijklmnop";
  constexpr std::uint64_t kNow = 1'700'000'000'000;  // low 32 bits: 0xcfe56800
  struct Case {
    std::string id;
    std::string name;
    std::uint64_t now;
    std::string folder;
  };
  // "__A__b." loses its outer separators, and the inner run becomes one "-", giving a-b; of
  // 0x1000000ff only the low 32 bits remain, 000000ff. A blank name falls back to tien-ich.
  const Case cases[] = {
      {"", "Tiện ích 2", kNow, "ti-n-ch-2-cfe56800"},
      {"", "   ", kNow, "tien-ich-cfe56800"},
      {"", "", 0, "tien-ich-00000000"},
      {"", "__A__b.", 0x1'0000'00ffULL, "a-b-000000ff"},
      {"", "Trình chặn quảng cáo và theo dõi cho mọi trang web", kNow,
       "tr-nh-ch-n-qu-ng-c-o-v-theo-d-i-cho-m-i--cfe56800"},  // the cut at 40 may end on "-"
      {"", std::string(45, 'A'), kNow, std::string(40, 'a') + "-cfe56800"},
      {id, "Tiện ích 2", kNow, id},
      {id, "", kNow, id},
      {"tu-lam", "Tự làm", kNow, "t-l-m-cfe56800"},  // an id that is no extension id is a name's business
      {"ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP", "X", 1, "x-00000001"},
  };
  for (const Case& c : cases) {
    Extension record;
    record.id = c.id;
    record.name = c.name;
    EXPECT_EQ(extension_folder_name(record, c.now), c.folder) << c.name;
  }
}

}  // namespace
}  // namespace orvel::extensions
