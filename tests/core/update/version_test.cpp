#include "core/update/version.h"

#include <gtest/gtest.h>

namespace orvel::update {
namespace {

struct Case {
  const char* text;
  std::optional<Version> want;
};

TEST(ParseVersion, ReadsTheDottedTripleAndRefusesTheRest) {
  const Case cases[] = {
      {"0.1.29", Version{0, 1, 29}},
      {"  v0.1.28\n", Version{0, 1, 28}},
      {"vVv2", Version{2, 0, 0}},
      {"1.2-beta.7", Version{1, 2, 0}},
      {"1.2.3+build.9", Version{1, 2, 3}},
      {"18446744073709551615.0.0", Version{18446744073709551615u, 0, 0}},
      {"18446744073709551616", std::nullopt},
      {"1.2.3.4", std::nullopt},
      {"1..3", std::nullopt},
      {"1.2.", std::nullopt},
      {"", std::nullopt},
      {"beta", std::nullopt},
      {"-1.2", std::nullopt},
      {"1.+2", std::nullopt},
      {"1. 2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_version(c.text), c.want) << c.text;
}

TEST(ParseVersion, ComparesPartByPartAsNumbers) {
  EXPECT_LT(*parse_version("0.1.28"), *parse_version("0.1.29"));
  EXPECT_LT(*parse_version("0.9.0"), *parse_version("0.10.0"));
  EXPECT_EQ(*parse_version("1"), *parse_version("1.0.0"));
}

}  // namespace
}  // namespace orvel::update
