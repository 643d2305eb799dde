#pragma once

// The page a tab or side app shows in place of a load that failed.

#include <string>
#include <string_view>

#include "core/net/net_error.h"

namespace orvel::win {

// The page's title and its sentence for a kind of failure.
struct LoadErrorWords {
  std::string_view title;
  std::string_view sentence;
};
LoadErrorWords load_error_words(net::NetError error);

// The whole page, self-contained (its styles inline, nothing fetched): the
// failure in plain words, the address as text, and a button that loads
// the address again. Empty when the page's files are missing.
std::string load_error_page(std::string_view url, net::NetError error);

}  // namespace orvel::win
