/*
 * Checks the style text built from a site's Boost and the key under which a site's settings are
 * filed. build_boost_css joins up to three parts, font, look and the user's own CSS, and the tests
 * compare the whole text, so spacing and line ends count. normalize_boost works in place and
 * empties choices that are not offered. The key tests derive a host from an address and expect
 * nothing for an address that has no usable web host.
 */
#include "core/filters/boost_css.h"

#include <gtest/gtest.h>

#include "core/filters/boost_rules.h"
#include "core/filters/site_host.h"
#include "core/helpers/helpers.h"

namespace orvel {
namespace {

// Elements with icon-like classes are left out because their glyphs exist only in their own font.
// Code and math keep theirs too. The rule stops before its font list, which each case appends.
const std::string kFontRule =
    R"(:where(body, body *):not(i, [class*="icon" i], [class*="fa-" i], [class*="material" i], [class*="glyph" i], )"
    R"([class*="symbol" i], code, pre, kbd, samp, tt, svg, svg *, math, math *) { font-family: )";
// The whole page is inverted, then media is inverted once more to undo it. White in a picture goes
// to 0 and then, through invert(.9), to 0.9; black ends at 0.1. The two hue turns add up to a full
// circle.
const std::string kDark =
    "html { background: #fff !important; filter: invert(.9) hue-rotate(180deg) !important; }\n"
    R"(:where(img, picture, video, canvas, iframe, embed, object, svg image, [style*="background-image"]) )"
    "{ filter: invert(1) hue-rotate(180deg) !important; }\n";
const std::string kGray = "html { filter: grayscale(1) !important; }\n";

TEST(BoostCss, BuildsFontLookAndOwnCss) {
  struct Case {
    Boost boost;
    std::string css;
  };
  // A Boost that is switched off gives nothing, whatever it holds. The parts come in the order
  // font, look, own CSS. The own CSS is trimmed and ends in one newline, and when only whitespace
  // is left its heading goes too.
  const Case cases[] = {
      {{false, "serif", "dark", "a{}"}, ""},
      {{true, "", "", " \n\t "}, ""},
      {{true, "", "", "  a{}  "}, "/* CSS riêng */\na{}\n"},
      {{true, "serif", "", ""},
       kFontRule + R"(Charter, "Iowan Old Style", Cambria, Georgia, "Times New Roman", serif !important; })" + "\n"},
      {{true, "sans", "", ""},
       kFontRule +
           R"("Segoe UI Variable Text", "Segoe UI", "Inter", Roboto, "Helvetica Neue", Arial, sans-serif !important; })" +
           "\n"},
      {{true, "", "dark", ""}, kDark},
      {{true, "", "warm", ""}, "html { filter: sepia(.3) saturate(1.08) brightness(.98) !important; }\n"},
      {{true, "", "gray", ""}, kGray},
      {{true, "mono", "gray", "\nbody { margin: 0 }\n\n"},
       kFontRule + R"("Cascadia Code", "JetBrains Mono", Consolas, "SF Mono", Menlo, monospace !important; })" + "\n" +
           kGray + "/* CSS riêng */\nbody { margin: 0 }\n"},
      // Choices the page script does not offer add nothing.
      {{true, "Serif", "grey", ""}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(build_boost_css(c.boost), c.css) << c.boost.font << "|" << c.boost.look << "|" << c.boost.css;
}

TEST(BoostCss, NormaliseKeepsOnlyExactChoices) {
  struct Case {
    std::string font;
    std::string look;
    std::string kept_font;
    std::string kept_look;
  };
  // The comparison is exact, so another case or a stray space empties the field. Font and look are
  // judged separately.
  const Case cases[] = {
      {"serif", "dark", "serif", "dark"}, {"Serif", "Dark", "", ""},        {"MONO", "grey", "", ""},
      {"sans ", " warm", "", ""},         {"sans", "gray", "sans", "gray"},
  };
  for (const auto& c : cases) {
    Boost b{true, c.font, c.look, ""};
    normalize_boost(b);
    EXPECT_EQ(b.font, c.kept_font) << c.font;
    EXPECT_EQ(b.look, c.kept_look) << c.look;
  }
}

TEST(SiteKey, ForWebAddressesOnly) {
  struct Case {
    std::string address;
    std::optional<std::string> key;
  };
  const Case cases[] = {
      {"https://WWW.Example.COM./a?b#c", "example.com"},
      {"http://example.com", "example.com"},
      {"https://www.www.tuoitre.vn/", "www.tuoitre.vn"},
      {"https://bücher.de/", "xn--bcher-kva.de"},
      {"http://192.168.1.1/", "192.168.1.1"},
      {"https://[::1]/", std::nullopt},
      {"https://a_b.vn/", std::nullopt},
      {"file:///home/u/a.html", std::nullopt},
      {"file://server/share", std::nullopt},
      {"ftp://example.com/", std::nullopt},
      {"about:blank", std::nullopt},
      {"data:text/html,x", std::nullopt},
      {"example.com", std::nullopt},
      {"https://", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(site_key_for_url(c.address), c.key) << c.address;
}

// The key a page's start-up request finds its style under (the host without
// its port) is the key under which its style is re-sent.
TEST(SiteKey, AgreesWithTheKeyOfTheAddressHost) {
  // Both addresses carry a port, which must not reach the key. Otherwise a style saved for the
  // site would not be found by its host.
  for (std::string_view address : {"http://localhost:8080/app", "https://WWW.vnexpress.net:8443/"}) {
    const auto host = url_host(address);
    ASSERT_TRUE(host) << address;
    EXPECT_EQ(site_key_for_url(address), normalize_site_host(*host)) << address;
  }
}

}  // namespace
}  // namespace orvel
