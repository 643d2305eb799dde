/*
 * Holds the fixed table of downloadable lists behind a single accessor, so that downloading,
 * building and lookups walk the same entries in the same order.
 */
#include "core/filters/filter_catalogue.h"

#include <array>

namespace orvel {

std::span<const FilterList> filter_catalogue() {
  using enum FilterListKind;
  // Static storage keeps the returned span valid for the whole run. Keep the count in step with
  // the entries: one too many fails to compile, but one too few leaves a blank entry at the end.
  static constexpr std::array<FilterList, 8> kCatalogue{{
      {"easylist", "EasyList", "https://easylist.to/easylist/easylist.txt", Ads, true},
      {"easyprivacy", "EasyPrivacy", "https://easylist.to/easylist/easyprivacy.txt", Privacy, true},
      {"hostwatch", "Hostwatch's Ad & Tracking",
       "https://pgl.yoyo.org/adservers/serverlist.php?hostformat=adblockplus&showintro=0&mimetype=plaintext", Ads,
       true},
      {"ublock", "uBlock filters", "https://ublockorigin.github.io/uAssets/filters/filters.txt", Ads, true},
      {"ublock-privacy", "uBlock filters – Privacy", "https://ublockorigin.github.io/uAssets/filters/privacy.txt",
       Privacy, true},
      {"abpvn", "ABPVN (Việt Nam)", "https://abpvn.com/filter/abpvn-IPl6HE.txt", Regional, true},
      {"easylist-cookie", "EasyList Cookie (banner cookie)", "https://brisko.github.io/brisko-cookiemonster.txt",
       Cookies, true},
      {"brisko-annoyance", "Brisko Annoyances", "https://brisko.github.io/brisko-annoyance.txt", Annoyances, false},
  }};
  return kCatalogue;
}

}  // namespace orvel
