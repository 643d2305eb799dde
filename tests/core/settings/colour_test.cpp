/*
 * Tests two checks on colour text: check_hex_color for the #RRGGBB form, and is_rejected_hue for
 * colours in a band of blue-violet to magenta hues.
 */
#include "core/settings/colour.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(Colour, WellFormedAndRejectedHues) {
  struct Case {
    const char* text;
    bool well_formed;
    bool rejected;
  };
  // The pairs sit on either side of each limit: hues from about 255 to 325 are rejected, but only
  // when the chroma is above 20/255, so greyish tones pass. For #4000FF the hue is 240 + 60 * 64 /
  // 255, about 255.1. Malformed text is not rejected as a hue, so callers need both checks.
  const Case cases[] = {
      {"#3A7BD5", true, false},  {"#3a7bd5", true, false},   {"#4000FF", true, true},  // hue just above 255
      {"#3F00FF", true, false},                                                        // about 254.8
      {"#FF0095", true, true},                                                         // about 324.9
      {"#FF0094", true, false},                                                        // about 325.2
      {"#786E82", true, false},                                                        // chroma 20/255
      {"#796E83", true, true},                                                         // chroma 21/255, hue 271
      {"#ff00ff", true, true},   {"#8000FF", true, true},    {"#5291DE", true, false},
      {"#000000", true, false},  {"#FFFFFF", true, false},   {"#FF0000", true, false},  // red: max r, fmod branch
      {"#3A7BD", false, false},  {"#3A7BD55", false, false}, {"3A7BD55", false, false},
      {"#3A7BDG", false, false}, {"", false, false},         {"#ＦＦ00ＦＦ", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_hex_color(c.text), c.well_formed) << c.text;
    EXPECT_EQ(is_rejected_hue(c.text), c.rejected) << c.text;
  }
}

}  // namespace
}  // namespace orvel
