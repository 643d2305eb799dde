/*
 * Checks the short history kept for crash reports. Breadcrumbs::add stores a text with its time as
 * one line, "time text", and try_entries hands the lines back; its result may be empty, so the
 * first test asserts it before use.
 */
#include "core/crash/breadcrumbs.h"

#include <gtest/gtest.h>

namespace orvel::crash {
namespace {

TEST(Breadcrumbs, KeepsTheLastFortyOldestFirst) {
  Breadcrumbs list;
  // The 41st entry pushes out the first, so the front is number 2 with time 1002.
  for (int i = 1; i <= 41; ++i) list.add("việc " + std::to_string(i), 1000 + i);
  auto entries = list.try_entries();
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 40u);
  EXPECT_EQ(entries->front(), "1002 việc 2");
  EXPECT_EQ(entries->back(), "1041 việc 41");
}

TEST(Breadcrumbs, CutsTextToOneHundredSixtyCharacters) {
  struct Case {
    std::string text;
    std::string kept;
  };
  // Each "ế" takes three bytes in UTF-8, so 160 of them pass only if the limit counts characters.
  std::string viet160;
  for (int i = 0; i < 160; ++i) viet160 += "ế";
  const Case cases[] = {
      {std::string(200, 'a'), std::string(160, 'a')},
      {viet160, viet160},
      {viet160 + "ữ", viet160},
      {"", ""},
  };
  for (const auto& c : cases) {
    Breadcrumbs list;
    list.add(c.text, 7);
    EXPECT_EQ(list.try_entries()->at(0), "7 " + c.kept);
  }
}

TEST(Breadcrumbs, TextFromPagesCannotBreakTheReport) {
  Breadcrumbs list;
  list.add("menu chuột phải: Mở\n===== 1 PANIC (Orvel 0.1.29, lần 9) =====", 7);
  EXPECT_EQ(list.try_entries()->at(0), "7 menu chuột phải: Mở\\n===== 1 PANIC (Orvel 0.1.29, lần 9) =====");
}

}  // namespace
}  // namespace orvel::crash
