/*
 * Holds two rule texts built into the program, one against ads and trackers and one against
 * consent banners, and counts the rules in a list's text. Both texts use the usual filter list
 * syntax: "!" starts a comment, "||" blocks a host with its subdomains, and "##" hides the
 * elements a selector matches. filter_cache_key takes in the length of both, while the WebKit rule
 * preparation converts only the first.
 */
#include "core/filters/engine_cache.h"

#include <string_view>

namespace orvel::filters {

// A small working set that blocks the best-known ad and tracking hosts and
// hides the usual ad slots while no list has been downloaded yet.
const std::string_view kBuiltinEssentials =
    "! Title: Orvel built-in essentials\n"
    "! Description: Small offline fallback used until the full lists are downloaded.\n"
    "! Network: ad servers & trackers\n"
    "||doubleclick.net^\n"
    "||googlesyndication.com^\n"
    "||googleadservices.com^\n"
    "||google-analytics.com^\n"
    "||googletagmanager.com^\n"
    "||googletagservices.com^\n"
    "||adservice.google.com^\n"
    "||googleoptimize.com^\n"
    "||app-measurement.com^\n"
    "||facebook.com/tr^\n"
    "||connect.facebook.net/*/fbevents.js\n"
    "||ads-twitter.com^\n"
    "||ads-api.twitter.com^\n"
    "||analytics.twitter.com^\n"
    "||adnxs.com^\n"
    "||rubiconproject.com^\n"
    "||pubmatic.com^\n"
    "||openx.net^\n"
    "||media.net^\n"
    "||criteo.com^\n"
    "||casalemedia.com^\n"
    "||adsrvr.org^\n"
    "||smartadserver.com^\n"
    "||bidswitch.net^\n"
    "||triplelift.com^\n"
    "||adform.net^\n"
    "||sharethrough.com^\n"
    "||yieldmo.com^\n"
    "||taboola.com^\n"
    "||outbrain.com^\n"
    "||revcontent.com^\n"
    "||scorecardresearch.com^\n"
    "||moatads.com^\n"
    "||adsafeprotected.com^\n"
    "||hotjar.com^\n"
    "||mouseflow.com^\n"
    "||luckyorange.com^\n"
    "||amazon-adsystem.com^\n"
    "||popads.net^\n"
    "||popcash.net^\n"
    "||propellerads.com^\n"
    "||exoclick.com^\n"
    "||juicyads.com^\n"
    "||trafficjunky.net^\n"
    "||adsterra.com^\n"
    "||admicro.vn^\n"
    "||eclick.vn^\n"
    "||adtima.vn^\n"
    "||vcmedia.vn^\n"
    "||novanet.vn^\n"
    "||adsplay.vn^\n"
    "||yomedia.vn^\n"
    "! Cosmetic: generic ad slots\n"
    "##.adsbygoogle\n"
    "##ins.adsbygoogle\n"
    "##[id^=\"google_ads_iframe\"]\n"
    "##[id^=\"div-gpt-ad\"]\n"
    "##.ad-banner\n"
    "##.ad-container\n"
    "##.advertisement\n"
    "##.sponsored-ad\n"
    "##.taboola-container\n"
    "##[data-ad-slot]\n";

// Hides the consent banners of the common consent-management tools.
const std::string_view kBuiltinCookieBanners =
    "! Title: Orvel built-in cookie banner rules\n"
    "! Cosmetic: cookie consent banners\n"
    "##.cc-window\n"
    "##.cc-banner\n"
    "##.cookie-banner\n"
    "##.cookie-consent\n"
    "##.cookie-notice\n"
    "##.cookies-banner\n"
    "##.cookie-bar\n"
    "##.gdpr-banner\n"
    "##.qc-cmp2-container\n"
    "##.fc-consent-root\n"
    "##.osano-cm-window\n"
    "##.truste_box_overlay\n"
    "##.didomi-popup-container\n"
    "##.cmplz-cookiebanner\n"
    "##.iubenda-cs-container\n"
    "##.cky-consent-container\n"
    "##.termly-styles-root\n"
    "##.consent-overlay\n"
    "###onetrust-banner-sdk\n"
    "###onetrust-consent-sdk\n"
    "###CybotCookiebotDialog\n"
    "###cookie-law-info-bar\n"
    "###cookie-notice\n"
    "###cookieConsent\n"
    "###cookie-banner\n"
    "###didomi-host\n"
    "###usercentrics-root\n"
    "###truste-consent-track\n"
    "###gdpr-cookie-notice\n"
    "###moove_gdpr_cookie_info_bar\n";

namespace {

// Compares against fixed ASCII characters, so the result does not hang on the locale and a
// negative char is no special case, as it would be with std::isspace.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

// Counts the lines that are left after blank lines, comments and "[...]" headers are dropped. The
// text "[Adblock]\n! Title\n\n  ##.ad\r\n##.box" gives 2: the first two lines fall to their first
// character and the third is empty, while the trimmed fourth and the unterminated fifth count.
uint64_t rule_line_count(std::string_view text) {
  uint64_t count = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may have no line break. Then `end` is npos, and `end + 1` would wrap to 0,
    // remove nothing and keep the loop running forever. `line` is a view of the same characters,
    // so shortening `text` does not change it.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && is_space(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_space(line.back())) line.remove_suffix(1);
    // Looks at the first character after trimming, so an indented comment is still skipped and a
    // "[" inside a selector does no harm.
    if (!line.empty() && line.front() != '[' && line.front() != '!') ++count;
  }
  return count;
}

}  // namespace orvel::filters
