/*
 * Checks which media addresses may be saved, judged by scheme, playlist extension, site and
 * length, and which hosts count as streaming sites. The page's address matters too: media from an
 * ordinary host is refused when the page belongs to a listed one.
 */
#include "core/mediafile/saveable.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel::mediafile {
namespace {

TEST(IsSaveableMediaUrl, FilesOfOrdinarySitesOnly) {
  const std::string long_url = "https://e.com/" + std::string(4096 - 18, 'a') + ".mp4";
  ASSERT_EQ(long_url.size(), 4096u);
  struct Case {
    std::string media, page;
    bool saveable;
  };
  // Only the last extension counts, so "playlist.m3u8.mp4" passes. Hosts match without regard to
  // case or a final dot, but "notyoutube.com" merely ends in the same letters and is allowed. A
  // page address that cannot be read refuses nothing.
  const Case cases[] = {
      {"https://cdn.example.com/v/clip.mp4", "https://example.com/post", true},
      {"http://example.com/a.mp3", "", true},
      {"blob:https://example.com/1234", "https://example.com/", false},
      {"data:video/mp4;base64,AAAA", "https://example.com/", false},
      {"https://e.com/live/INDEX.M3U8", "", false},
      {"https://e.com/index.m3u8?token=1", "", false},
      {"https://e.com/list.m3u", "", false},
      {"https://e.com/manifest.mpd", "", false},
      {"https://e.com/playlist.m3u8.mp4", "", true},
      {"https://rr3---sn-abc.googlevideo.com/videoplayback", "", false},
      {"https://YOUTUBE.com./x.mp4", "", false},
      {"https://notyoutube.com/x.mp4", "", true},
      {"https://cdn.example.com/x.mp4", "https://www.facebook.com/watch", false},
      {"https://cdn.example.com/x.mp4", "not an address", true},
      {"ftp://e.com/x.mp4", "", false},
      {long_url, "", true},
      {long_url + "4", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_saveable_media_url(c.media, c.page), c.saveable) << c.media.substr(0, 80);
}

TEST(IsStreamingHost, ListedHostsAndTheirSubdomains) {
  EXPECT_TRUE(is_streaming_host("music.apple.com"));
  EXPECT_TRUE(is_streaming_host("embed.music.apple.com"));
  // A listed host covers the names below it, not its parent.
  EXPECT_FALSE(is_streaming_host("apple.com"));
  EXPECT_TRUE(is_streaming_host("ZINGMP3.VN."));
  EXPECT_FALSE(is_streaming_host("x.com.vn"));
  EXPECT_FALSE(is_streaming_host(""));
}

}  // namespace
}  // namespace orvel::mediafile
