/*
 * Builds the style sheet of one boost by appending up to three parts in a fixed order: the font
 * rule, the look's rules and the user's own CSS. Font and look are names looked up in the tables
 * here; an empty or unknown name matches no entry and adds nothing. The user's CSS comes last, so
 * it wins over the rules before it where importance and specificity are equal.
 */
#include "core/filters/boost_css.h"

#include <string_view>

#include "core/text/utf8.h"

namespace orvel {
namespace {

// Icon fonts, code and vector graphics keep their own fonts.
constexpr std::string_view kFontSelector =
    ":where(body, body *):not(i, [class*=\"icon\" i], [class*=\"fa-\" i], [class*=\"material\" i], "
    "[class*=\"glyph\" i], [class*=\"symbol\" i], code, pre, kbd, samp, tt, svg, svg *, math, math *)";

struct FontStack {
  std::string_view font;
  std::string_view stack;
};

// normalize_boost clears a font name missing from its own list, so a stack added here needs its
// name there too.
constexpr FontStack kFontStacks[] = {
    {"serif", "Charter, \"Iowan Old Style\", Cambria, Georgia, \"Times New Roman\", serif"},
    {"sans", "\"Segoe UI Variable Text\", \"Segoe UI\", \"Inter\", Roboto, \"Helvetica Neue\", Arial, sans-serif"},
    {"mono", "\"Cascadia Code\", \"JetBrains Mono\", Consolas, \"SF Mono\", Menlo, monospace"},
};

struct LookRules {
  std::string_view look;
  std::string_view rules;  // each rule followed by a line break
};

// The dark look inverts the page with its hues kept, then turns pictures and
// media back.
constexpr LookRules kLooks[] = {
    {"dark",
     "html { background: #fff !important; filter: invert(.9) hue-rotate(180deg) !important; }\n"
     ":where(img, picture, video, canvas, iframe, embed, object, svg image, [style*=\"background-image\"]) "
     "{ filter: invert(1) hue-rotate(180deg) !important; }\n"},
    {"warm", "html { filter: sepia(.3) saturate(1.08) brightness(.98) !important; }\n"},
    {"gray", "html { filter: grayscale(1) !important; }\n"},
};

}  // namespace

std::string build_boost_css(const Boost& boost) {
  std::string css;
  if (!boost.on) return css;
  for (const FontStack& f : kFontStacks) {
    if (boost.font != f.font) continue;
    css += kFontSelector;
    css += " { font-family: ";
    css += f.stack;
    css += " !important; }\n";
  }
  for (const LookRules& l : kLooks)
    if (boost.look == l.look) css += l.rules;
  // Text of nothing but spaces counts as none, so the heading is not written alone.
  const std::string_view own = text::trim_unicode_space(boost.css);
  if (!own.empty()) {
    css += "/* CSS riêng */\n";
    css += own;
    css += '\n';
  }
  return css;
}

}  // namespace orvel
