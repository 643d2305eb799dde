/*
 * Checks how a suggested name becomes one that can be saved. The parts are tested first: replacing
 * or dropping characters, trimming the ends, guarding device names, cutting to a length in bytes
 * and splitting off the extension. The last test takes whole suggestions, which may be paths,
 * through download_file_name, where these rules act together and a fixed name steps in when
 * nothing is left. Sizes are in bytes, not characters, which matters for names in Vietnamese.
 */
#include "core/downloads/file_names.h"

#include <gtest/gtest.h>

#include "core/text/utf8.h"

namespace orvel::downloads {
namespace {

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(FilterFileNameChars, ReplacesPathAndControlCharactersAndDropsInvisibleOnes) {
  struct Case {
    std::string_view given, filtered;
  };
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // \xAE directly before fdp would swallow the f. Forbidden characters become one underscore each,
  // invisible ones vanish, and a byte that is not UTF-8 becomes U+FFFD.
  const Case cases[] = {
      {"a:b?c", "a_b_c"},
      {"\\/:*?\"<>|", "_________"},
      {"tab\there\x7f", "tab_here_"},
      {"c1\xC2\x85.txt", "c1_.txt"},  // U+0085
      {"invoice\xE2\x80\xAE"
       "fdp.exe",
       "invoicefdp.exe"},  // right-to-left override
      {"a\xE2\x80\x8B"
       "b\xE2\x81\xA6"
       "c\xEF\xBB\xBF",
       "abc"},  // zero width, isolate, BOM
      {"tiếng Việt ✓.txt", "tiếng Việt ✓.txt"},
      {"bad\xFF", "bad\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(filter_file_name_chars(c.given), c.filtered) << c.given;
}

TEST(SanitizeFileName, TrimsDotsAndSpacesAndGuardsDeviceNames) {
  struct Case {
    std::string_view given, sanitized;
  };
  // The guard compares the part before the dot, in either case and without spaces at its end, so
  // "CON .txt" is caught while COM10 and console merely begin like a device name. In the row with
  // the zero-width space, that character must go before the trimming, or it would shield the dots
  // and spaces around it.
  const Case cases[] = {
      {"con.txt", "_con.txt"},
      {"CON.txt", "_CON.txt"},
      {"LPT1.log", "_LPT1.log"},
      {"aux", "_aux"},
      {"conin$.x", "_conin$.x"},
      {"CON .txt", "_CON .txt"},
      {"COM10.txt", "COM10.txt"},
      {"console.mp4", "console.mp4"},
      {" ..report.. ", "report"},
      {"a:b?c", "a_b_c"},
      {"invoice\xE2\x80\xAE"
       "fdp.exe",
       "invoicefdp.exe"},
      {" . \xE2\x80\x8B. ", ""},
      {"\xE3\x80\x80名前.txt\xE3\x80\x80", "名前.txt"},  // ideographic spaces
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize_file_name(c.given), c.sanitized) << c.given;
}

TEST(CutFileName, StaysWithin200BytesKeepingAShortExtension) {
  // Each ệ takes three bytes, so this name has 454 bytes, and a cut at a fixed byte could fall
  // inside a letter.
  const std::string vietnamese = repeat("ệ", 150) + ".txt";
  struct Case {
    std::string given;
    std::string_view ends_with;
  };
  const Case cases[] = {
      {vietnamese, "ệ.txt"},
      {repeat("a", 300) + ".verylongextension1", "aaa"},  // 18 bytes: no extension to keep
      {repeat("b", 250), "bbb"},
      {repeat("c", 190) + ".tar.gz", "c.tar.gz"},
  };
  for (const Case& c : cases) {
    const std::string cut = cut_file_name(c.given);
    EXPECT_LE(cut.size(), kMaxSavedNameBytes) << c.given;
    // A cut may stop short of the limit so as not to split a letter: .txt leaves 196 bytes, 65
    // times ệ fills 195 of them, and the name ends at 199. The .tar.gz row has 197 bytes and needs
    // no cut.
    EXPECT_GE(cut.size(), kMaxSavedNameBytes - 3) << c.given;
    EXPECT_TRUE(text::is_valid_utf8(cut)) << c.given;
    EXPECT_TRUE(cut.ends_with(c.ends_with)) << cut;
  }
  EXPECT_EQ(cut_file_name("short.txt"), "short.txt");
  // The number and the extension stay whole; the stem alone gives way.
  const std::string numbered = fit_file_name(repeat("ệ", 150), " (12)", ".txt");
  EXPECT_LE(numbered.size(), kMaxSavedNameBytes);
  EXPECT_TRUE(numbered.ends_with("ệ (12).txt")) << numbered;
}

TEST(SplitFileName, TheLastDotUnlessItStartsTheName) {
  struct Case {
    std::string_view name, stem, suffix;
  };
  // In each row the stem and suffix joined give the name back, so a lone dot at the end is a
  // suffix too.
  const Case cases[] = {
      {"clip.mp4", "clip", ".mp4"},
      {"archive.tar.gz", "archive.tar", ".gz"},
      {".profile", ".profile", ""},
      {"README", "README", ""},
      {"a.", "a", "."},
  };
  for (const Case& c : cases) {
    const NameParts parts = split_file_name(c.name);
    EXPECT_EQ(parts.stem, c.stem) << c.name;
    EXPECT_EQ(parts.suffix, c.suffix) << c.name;
  }
}

TEST(DownloadFileName, TheServersNameMadeSafe) {
  struct Case {
    std::string_view suggested, name;
  };
  // Just the last part of a path counts, and a slash at its end is passed over, so /d/sub/ gives
  // sub.
  const Case cases[] = {
      {"/home/u/Downloads/meeting 10:30.pdf", "meeting 10_30.pdf"},
      {"report.pdf", "report.pdf"},
      {"", "tệp tải xuống"},
      {"   ", "tệp tải xuống"},
      {"/d/..", "tệp tải xuống"},
      {"/d/...", "tệp tải xuống"},
      {"CON.txt", "_CON.txt"},
      {"invoice\xE2\x80\xAE"
       "fdp.exe",
       "invoicefdp.exe"},
      {"a\xFF<b>.txt", "a\xEF\xBF\xBD_b_.txt"},
      {"/d/sub/", "sub"},
  };
  for (const Case& c : cases) EXPECT_EQ(download_file_name(c.suggested), c.name) << c.suggested;
  EXPECT_LE(download_file_name(repeat("ệ", 150) + ".txt").size(), kMaxSavedNameBytes);
  // The length 8 is given because the view would otherwise end at the zero byte. Unlike the filter
  // above, this function leaves the asterisk alone.
  EXPECT_EQ(replace_path_characters(std::string_view("a\0b/c:d*", 8)), "a_b_c_d*");
}

}  // namespace
}  // namespace orvel::downloads
