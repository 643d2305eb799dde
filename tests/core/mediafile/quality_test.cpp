/*
 * Checks how a video's height is found in text. contains_word looks for whole words,
 * parse_quality_label turns a label into a height, with 0 for none, and media_quality_label weighs
 * label, address and reported height and also gives the text to show.
 */
#include "core/mediafile/quality.h"

#include <gtest/gtest.h>

namespace orvel::mediafile {
namespace {

TEST(ContainsWord, OnlyWholeWords) {
  struct Case {
    std::string_view text, word;
    bool found;
  };
  // A letter or digit next to the word spoils the match, so "4k60" does not contain "4k". An empty
  // word is never found.
  const Case cases[] = {
      {"video hd", "hd", true}, {"hdr", "hd", false}, {"uhd hd", "hd", true},  // a later occurrence
      {"(hd)", "hd", true},     {"héhd", "hd", true},                          // non-ASCII bytes separate
      {"4k60", "4k", false},    {"", "hd", false},    {"hd", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(contains_word(c.text, c.word), c.found) << c.text << " / " << c.word;
}

TEST(ParseQualityLabel, WordsAndNumbersInTheirOrder) {
  struct Case {
    std::string_view label;
    uint32_t height;
  };
  // A number wins over the plain "hd", so "hd 1080" is 1080 and not 720. A number joined to other
  // letters or digits is no height, as in "1080p60" and "1920x1080". One too large for 32 bits is
  // passed over and the search goes on to 480.
  const Case cases[] = {
      {"4K UHD", 2160},         {"8K", 4320},   {"4K60", 0},     {"720", 720},      {"720P", 720}, {"HD 720", 720},
      {"(1080p)", 1080},        {"1080p60", 0}, {"x264", 0},     {"1920x1080", 0},  {"x1080", 0},  {"Full HD", 1080},
      {"FullHD", 1080},         {"FHD", 1080},  {"HD", 720},     {"SD", 480},       {"2K", 1440},  {"QHD", 1440},
      {"1000 720p", 720},                                                            // 1000 is no height
      {"99999999999 480", 480},                                                      // too long for a number: skipped
      {"Bản gốc", 0},           {"", 0},        {"1440p", 1440}, {"hd 1080", 1080},  // numbers before "hd"
  };
  for (const Case& c : cases) EXPECT_EQ(parse_quality_label(c.label), c.height) << c.label;
}

TEST(MediaQualityLabel, LabelThenPathThenReportedHeight) {
  struct Case {
    std::string_view url, label;
    uint32_t reported;
    uint32_t height;
    std::string text;
  };
  // The reported 1080 counts only where label and path show no height. The path has to be decoded
  // first: in the raw "a%20720p" the digits of the escape run into the height as "20720p". A label
  // without a height is shown trimmed and cut to 24 characters, here with the space at the cut
  // left in.
  const Case cases[] = {
      {"https://e.com/v.mp4", "4K UHD", 0, 2160, "4K (2160p)"},
      {"https://e.com/v.mp4", "8k", 0, 4320, "8K (4320p)"},
      {"https://e.com/v.mp4", "2K", 0, 1440, "1440p"},
      {"https://e.com/video_720.mp4", "Bản gốc", 0, 720, "720p"},
      {"https://e.com/a%20720p/v.mp4?q=1080", "", 0, 720, "720p"},  // decoded path, not the query
      {"https://e.com/v.mp4", "Bản gốc", 1080, 1080, "1080p"},
      {"https://e.com/v.mp4", "  Bản gốc rất rất rất rất dài ở đây  ", 0, 0, "Bản gốc rất rất rất rất "},
      {"https://e.com/v.mp4", "", 0, 0, ""},
      {"not a url 720", "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    const auto [height, text] = media_quality_label(c.url, c.label, c.reported);
    EXPECT_EQ(height, c.height) << c.url << " " << c.label;
    EXPECT_EQ(text, c.text) << c.url << " " << c.label;
  }
}

}  // namespace
}  // namespace orvel::mediafile
