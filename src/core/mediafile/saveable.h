#pragma once

#include <string_view>

namespace orvel::mediafile {

// Whether the host belongs to a streaming, music, video or social service
// (or a subdomain of one): their media is never offered for saving.
bool is_streaming_host(std::string_view host);

// Whether a media address a page plays may be offered for saving: an http
// or https file address of at most 4096 bytes, not of a streaming service,
// not played by a page of one, and no stream manifest (.m3u8, .m3u, .mpd).
bool is_saveable_media_url(std::string_view media_url, std::string_view page_url);

}  // namespace orvel::mediafile
