/*
 * Brings a boost to values the style builder knows: a font or look outside its list becomes empty,
 * which stands for no choice, and the CSS is held to a size limit.
 */
#include "core/filters/boost_rules.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/text/utf8.h"

namespace orvel {
namespace {

constexpr std::array<std::string_view, 3> kFonts{"serif", "sans", "mono"};
constexpr std::array<std::string_view, 3> kLooks{"dark", "warm", "gray"};
constexpr std::size_t kMaxCssBytes = 20000;

template <std::size_t N>
void keep_if_offered(std::string& choice, const std::array<std::string_view, N>& offered) {
  if (!choice.empty() && std::find(offered.begin(), offered.end(), choice) == offered.end()) choice.clear();
}

}  // namespace

void normalize_boost(Boost& boost) {
  keep_if_offered(boost.font, kFonts);
  keep_if_offered(boost.look, kLooks);
  // The limit counts bytes, so text with multi-byte characters reaches it before 20000 characters.
  if (boost.css.size() > kMaxCssBytes) boost.css.resize(text::utf8_prefix(boost.css, kMaxCssBytes).size());
}

}  // namespace orvel
