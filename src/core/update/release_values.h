#pragma once

// What the browser knows of its publisher's releases, built in. The feed
// and the download page sit on a reserved name that never resolves until
// the project publishes releases; the key is the public half of the pair
// the publisher signs manifests with (the private half is theirs alone).

#include <string_view>

namespace orvel::update {

inline constexpr std::string_view kReleaseFeed = "https://orvel.invalid/cap-nhat/latest.json";
inline constexpr std::string_view kDownloadPage = "https://orvel.invalid/tai-ve#orvel-browser";
// Ed25519, 32 bytes in standard base64.
inline constexpr std::string_view kReleaseKey = "90xWGl3n5xq2w8DZvDK19w8hsLP6KPjnaDnRvXi5t/c=";
inline constexpr std::string_view kUpdaterAgent = "Orvel/" ORVEL_VERSION " (updater)";

}  // namespace orvel::update
