/*
 * Checks three steps that work on the text of a media address: decoding percent escapes, making a
 * file name from the last path segment, and making a key that is equal for several qualities of
 * one media.
 */
#include "core/mediafile/media_name.h"

#include <gtest/gtest.h>

namespace orvel::mediafile {
namespace {

TEST(PercentDecodeLossy, DecodesEscapesAndRepairsTheText) {
  struct Case {
    std::string_view given, decoded;
  };
  // %ff gives a lone byte that is not valid UTF-8, so U+FFFD takes its place. Incomplete escapes
  // stay as written, and a plus sign does not become a space.
  const Case cases[] = {
      {"a%20b", "a b"}, {"%E1%BB%87", "ệ"},      {"100%", "100%"}, {"%zz%4", "%zz%4"},
      {"a+b", "a+b"},   {"%ff", "\xEF\xBF\xBD"}, {"%2F", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(percent_decode_lossy(c.given), c.decoded) << c.given;
}

TEST(MediaFileName, FromTheLastSegmentWithAMediaExtension) {
  struct Case {
    std::string_view url, kind, name;
  };
  // An escaped slash ends up as an underscore, so it cannot add a folder to the name. A zero-width
  // space followed by dots leaves nothing usable and gives the default name. "con" is a device
  // name on Windows, hence the underscore before it.
  const Case cases[] = {
      {"https://e.com/", "video", "video.mp4"},
      {"https://e.com/", "audio", "am-thanh.mp3"},
      {"https://e.com/stream", "audio", "stream.mp3"},
      {"https://e.com/watch.php", "video", "watch.php.mp4"},
      {"https://e.com/My%20Clip.MP4?x=1", "video", "My Clip.MP4"},
      {"https://e.com/a%2Fb.mp4", "video", "a_b.mp4"},
      {"https://e.com/song.flac", "video", "song.flac"},
      {"https://e.com/%E2%80%8B..", "video", "video.mp4"},
      {"https://e.com/con.webm", "video", "_con.webm"},
      {"https://e.com/x", "Audio", "x.mp4"},  // only exactly "audio"
      {"not an address", "audio", "am-thanh.mp3"},
  };
  for (const Case& c : cases) EXPECT_EQ(media_file_name(c.url, c.kind), c.name) << c.url;
  const std::string long_name = media_file_name("https://e.com/" + std::string(300, 'a'), "video");
  // The stem is cut to 120 characters before the extension is added, so the extension survives.
  EXPECT_EQ(long_name, std::string(120, 'a') + ".mp4");
}

TEST(MediaKey, QualitiesOfOneMediaShareAKey) {
  struct Case {
    std::string_view url, key;
  };
  // Quality words are taken off the end one after another: "My.Trip_HD_2160" loses 2160 and then
  // HD. 1000 is no known height, so "part-2-1000" stays whole.
  const Case cases[] = {
      {"https://e.com/Intro_1080p.mp4", "intro"},          {"https://e.com/intro-720p.mp4", "intro"},
      {"https://e.com/v/My.Trip_HD_2160.webm", "my-trip"}, {"https://e.com/clip-4k-0720pp.mp4", "clip"},
      {"https://e.com/part-2-1000.mp4", "part-2-1000"},    {"https://e.com/", "video"},
  };
  for (const Case& c : cases) EXPECT_EQ(media_key(c.url), c.key) << c.url;
}

}  // namespace
}  // namespace orvel::mediafile
