/*
 * Tests Result and Status, which carry either a value or an error message, and the ORVEL_TRY macro
 * that passes an error on to the caller.
 */
#include "core/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvel {
namespace {

Result<int> half(int n) {
  if (n % 2) return fail("odd");
  return n / 2;
}

// Each ORVEL_TRY returns early on an error, so out is written only when both halvings succeed: 8
// gives 4, then 2, but 6 gives 3, which fails as "odd".
Status quarter(int n, int& out) {
  auto h = half(n);
  ORVEL_TRY(h);
  auto q = half(*h);
  ORVEL_TRY(q);
  out = *q;
  return {};
}

TEST(Result, CarriesValueOrMessage) {
  EXPECT_EQ(*half(8), 4);
  EXPECT_FALSE(half(3).ok());
  EXPECT_EQ(half(3).message(), "odd");
  EXPECT_EQ(half(3).value_or(-1), -1);
}

TEST(Result, TryReturnsTheFirstError) {
  int out = 0;
  EXPECT_TRUE(quarter(8, out).ok());
  EXPECT_EQ(out, 2);
  EXPECT_EQ(quarter(6, out).message(), "odd");
}

TEST(Result, MoveOnlyValues) {
  Result<std::unique_ptr<int>> r = std::make_unique<int>(5);
  std::unique_ptr<int> p = std::move(r).value();
  EXPECT_EQ(*p, 5);
}

TEST(Result, ReadingAnErrorAsValueIsABrokenInvariant) {
  auto r = half(1);
  EXPECT_THROW((void)r.value(), BrokenInvariant);
}

}  // namespace
}  // namespace orvel
