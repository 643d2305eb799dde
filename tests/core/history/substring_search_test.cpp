#include "core/history/substring_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace orvel::history {
namespace {

ByteCounts counts_of(std::string_view text) {
  ByteCounts counts{};
  for (const char c : text) ++counts[static_cast<unsigned char>(c)];
  return counts;
}

// Small alphabets make many near misses; lengths around the 16-place
// blocks put matches in blocks, across them and in the tail.
TEST(SubstringSearch, FindsWhatStringFindFindsFromEveryPlace) {
  std::mt19937 random(7);
  const std::string alphabet = "aab.w\xC3\xA1";
  auto text = [&](std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) out += alphabet[random() % alphabet.size()];
    return out;
  };
  for (int round = 0; round < 300; ++round) {
    const std::string haystack = text(random() % 70);
    const std::string needle = text(random() % 5);
    const SubstringSearch search(haystack, needle, counts_of(haystack));
    for (std::size_t from = 0; from <= haystack.size() + 1; ++from)
      ASSERT_EQ(search.find(from), std::string_view(haystack).find(needle, from))
          << '"' << haystack << "\" \"" << needle << "\" " << from;
  }
}

}  // namespace
}  // namespace orvel::history
