#include "core/sideapps/unread.h"

#include <gtest/gtest.h>

#include <string>

#include "core/sideapps/presets.h"

namespace orvel {
namespace {

constexpr UnreadBadge kNone{0, false};
constexpr UnreadBadge kDot{0, true};
constexpr UnreadBadge count(uint32_t n) {
  return {n, false};
}

struct Case {
  std::string title;
  UnreadBadge badge;
};

void expect_badges(const Case* begin, const Case* end, const std::string& address) {
  for (const Case* c = begin; c != end; ++c) {
    const UnreadBadge got = unread_from_title(c->title, address);
    EXPECT_EQ(got.count, c->badge.count) << c->title << " at " << address;
    EXPECT_EQ(got.dot, c->badge.dot) << c->title << " at " << address;
  }
}

TEST(UnreadFromTitle, CountsAndDotsOfAnyApp) {
  const Case cases[] = {
      // a count in front
      {"(3) Hộp thư", count(3)},
      {"(99+) Bảng tin", count(100)},
      {"(12 tin mới) Zalo", count(12)},
      {"(5+)", count(6)},
      {"(3 Tin)", count(3)},
      {"(7)", count(7)},
      {"(99999+) X", count(100000)},
      {"(00012) X", count(12)},
      {"  (3) X \n", count(3)},
      {"(0) X", kNone},
      {"(123456) X", kNone},
      {"(3tin) X", kNone},
      {"( 3) X", kNone},
      {"(3++) X", kNone},
      {"(3 a(b) X", kNone},
      {"(3 tin 2) X", kNone},
      {"(3 " + std::string(20, 'a') + ") X", count(3)},  // 21 bytes after the digits
      {"(3 " + std::string(21, 'a') + ") X", kNone},
      {"(3 tin", kNone},
      // a count at the end
      {"Trò chuyện (5)", count(5)},
      {"Hộp thư (7)", count(7)},
      {"(abc) (4)", count(4)},
      {"Hộp thư (1234567)", kNone},
      {"Hộp thư (0)", kNone},
      {"Hộp thư ()", kNone},
      {"Hộp thư (5 )", kNone},
      {"Hộp thư (5) ", count(5)},
      // the mail app's form counts only for the mail app
      {"Hộp thư đến (12) - Gmail", kNone},
      // a dot
      {"• Tin nhắn", kDot},
      {"* Mới", kDot},
      {"\u25CF Mới", kDot},
      {"\U0001F534 Mới", kDot},
      {"•Tin", kNone},
      {"•", kNone},
      {"• ", kNone},
      {"•\u00A0Tin", kNone},
      {"Tin • mới", kNone},
      // nothing
      {"", kNone},
      {" \t\u3000 ", kNone},
      {"Zalo", kNone},
  };
  expect_badges(std::begin(cases), std::end(cases), "https://chat.example.com/");
}

TEST(UnreadFromTitle, TheMailAppsCountBeforeADash) {
  const Case cases[] = {
      {"Hộp thư đến (1.234) - Gmail", count(1234)},
      {"Hộp thư đến (12) - Gmail", count(12)},
      {"Hộp thư đến (12) – Gmail", count(12)},
      {"Hộp thư đến (12)\u00A0— Gmail", count(12)},
      {"Hộp thư đến (12) -", count(12)},
      {"Hộp thư đến (999.999) - Gmail", count(999999)},
      {"Hộp thư đến (1.000.000) - Gmail", kNone},
      {"Hộp thư đến (0) - Gmail", kNone},
      {"Hộp thư đến (không) - Gmail", kNone},
      {"Hộp thư đến (12) Gmail", kNone},
      {"Hộp thư đến (12)", count(12)},  // the count at the end still counts
      {"Hộp thư ) (12) - Gmail", kNone},
      {"(3) Hộp thư - Gmail", count(3)},
  };
  const std::string mail(side_app_preset("gmail")->url);
  expect_badges(std::begin(cases), std::end(cases), mail);
  expect_badges(std::begin(cases), std::begin(cases) + 1, mail + "mail/u/0/#inbox");
}

}  // namespace
}  // namespace orvel
