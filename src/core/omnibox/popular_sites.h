#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/history/history_suggest.h"

namespace orvel::omnibox {

// Sites people here open most, best known first: each a bare host, without
// scheme, path or "www.". They let the address bar complete a host the
// profile has never visited.
inline constexpr std::array<std::string_view, 47> kPopularSites{
    "google.com",
    "youtube.com",
    "facebook.com",
    "vnexpress.net",
    "zalo.me",
    "tiktok.com",
    "shopee.vn",
    "dantri.com.vn",
    "tuoitre.vn",
    "thanhnien.vn",
    "vietnamnet.vn",
    "znews.vn",
    "kenh14.vn",
    "24h.com.vn",
    "tinhte.vn",
    "genk.vn",
    "voz.vn",
    "cafef.vn",
    "baomoi.com",
    "lazada.vn",
    "tiki.vn",
    "thegioididong.com",
    "cellphones.com.vn",
    "fptshop.com.vn",
    "dienmayxanh.com",
    "mail.google.com",
    "messenger.com",
    "instagram.com",
    "x.com",
    "reddit.com",
    "wikipedia.org",
    "github.com",
    "stackoverflow.com",
    "chatgpt.com",
    "claude.ai",
    "gemini.google.com",
    "netflix.com",
    "spotify.com",
    "linkedin.com",
    "outlook.live.com",
    "bing.com",
    "duckduckgo.com",
    "coccoc.com",
    "drive.google.com",
    "docs.google.com",
    "maps.google.com",
    "translate.google.com",
};

// The candidate of the site at `index` (below 47): its https address with a
// "/" path, scored from 0.05 for the first site down to 0.05 / 47 for the
// last, so that any visit, bookmark or open tab outweighs the table.
history::CompletionCandidate popular_site_candidate(std::size_t index);

// Every site's candidate in table order; none for typed text of fewer than
// two characters, which would pick a site on a single letter.
std::vector<history::CompletionCandidate> popular_site_candidates(std::string_view typed);

}  // namespace orvel::omnibox
