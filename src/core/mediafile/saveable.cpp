#include "core/mediafile/saveable.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/paths/paths.h"
#include "core/text/ascii.h"
#include "core/url/url.h"

namespace orvel::mediafile {
namespace {

constexpr std::size_t kMaxMediaUrlBytes = 4096;

// The services' sites with their media-delivery and image domains.
// clang-format off
constexpr std::string_view kStreamingHosts[] = {
    "youtube.com", "youtu.be", "googlevideo.com", "ytimg.com",            // YouTube
    "netflix.com", "nflxvideo.net",                                       // Netflix
    "spotify.com", "scdn.co", "spotifycdn.com",                           // Spotify
    "tiktok.com", "tiktokcdn.com", "tiktokv.com", "tiktokcdn-us.com",     // TikTok
    "facebook.com", "fbcdn.net",                                          // Facebook
    "instagram.com", "cdninstagram.com",                                  // Instagram
    "twitch.tv", "ttvnw.net", "jtvnw.net",                                // Twitch
    "vimeo.com", "vimeocdn.com",                                          // Vimeo
    "disneyplus.com", "dssott.com",                                       // Disney+
    "primevideo.com", "aiv-cdn.net",                                      // Prime Video
    "music.apple.com", "itunes.apple.com",                                // Apple Music, iTunes
    "soundcloud.com", "sndcdn.com",                                       // SoundCloud
    "deezer.com", "dzcdn.net",                                            // Deezer
    "tidal.com",                                                          // Tidal
    "zingmp3.vn",                                                         // Zing MP3
    "nhaccuatui.com",                                                     // NhacCuaTui
    "fptplay.vn", "fptplay.net",                                          // FPT Play
    "vieon.vn",                                                           // VieON
    "tv360.vn",                                                           // TV360
    "galaxyplay.vn",                                                      // Galaxy Play
    "twitter.com", "x.com", "twimg.com",                                  // X, Twitter
    "dailymotion.com", "dmcdn.net",                                       // Dailymotion
    "bilibili.com", "bilivideo.com",                                      // Bilibili
};
// clang-format on
static_assert(std::size(kStreamingHosts) == 47);

constexpr std::string_view kManifestEndings[] = {".m3u8", ".m3u", ".mpd"};

}  // namespace

bool is_streaming_host(std::string_view host) {
  while (host.ends_with('.')) host.remove_suffix(1);
  const std::string lower = text::ascii_lower(host);
  return std::any_of(std::begin(kStreamingHosts), std::end(kStreamingHosts),
                     [&](std::string_view listed) { return paths::host_matches(listed, lower); });
}

bool is_saveable_media_url(std::string_view media_url, std::string_view page_url) {
  const Result<url::Url> media = url::parse(media_url);
  if (!media) return false;
  if (media->scheme_type() != url::Scheme::Http && media->scheme_type() != url::Scheme::Https) return false;
  if (media_url.size() > kMaxMediaUrlBytes) return false;
  if (media->hostname().empty() || is_streaming_host(media->hostname())) return false;
  if (const Result<url::Url> page = url::parse(page_url); page && !page->hostname().empty()) {
    if (is_streaming_host(page->hostname())) return false;
  }
  const std::string path = text::ascii_lower(media->pathname());
  return std::none_of(std::begin(kManifestEndings), std::end(kManifestEndings),
                      [&](std::string_view ending) { return path.ends_with(ending); });
}

}  // namespace orvel::mediafile
