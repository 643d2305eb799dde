/*
 * Turns the fixed site table into completion candidates whose small scores fall with the position.
 */
#include "core/omnibox/popular_sites.h"

#include <fmt/format.h>

namespace orvel::omnibox {
namespace {

// At least two characters, counting a UTF-8 sequence as one.
bool has_two_characters(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a sequence and are not counted: "đ" is two bytes but one
  // character.
  std::size_t characters = 0;
  for (const char byte : text)
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80 && ++characters == 2) return true;
  return false;
}

}  // namespace

history::CompletionCandidate popular_site_candidate(std::size_t index) {
  constexpr double kSites = kPopularSites.size();
  // Index 1 gives 46 * 0.05 / 47, about 0.0489, just under the first site's 0.05.
  return {.url = fmt::format("https://{}/", kPopularSites[index]),
          .score = (kSites - static_cast<double>(index)) * 0.05 / kSites};
}

std::vector<history::CompletionCandidate> popular_site_candidates(std::string_view typed) {
  std::vector<history::CompletionCandidate> out;
  if (!has_two_characters(typed)) return out;
  out.reserve(kPopularSites.size());
  for (std::size_t i = 0; i < kPopularSites.size(); ++i) out.push_back(popular_site_candidate(i));
  return out;
}

}  // namespace orvel::omnibox
