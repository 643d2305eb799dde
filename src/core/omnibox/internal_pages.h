#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/tabs/security.h"

namespace orvel::omnibox {

// A page of the browser's own lives at the internal origin, "/", its name
// and an optional rest (path, "?query" or "#fragment"): this internal form
// is what tabs keep and views load.
using tabs::kInternalOrigin;

// The short form the address bar shows and accepts: "orvel://settings".
inline constexpr std::string_view kDisplayPrefix = "orvel://";

// The pages the short form may open; any other name opens "newtab".
inline constexpr std::array<std::string_view, 10> kInternalPageNames{
    "newtab", "settings", "history", "bookmarks", "privacy", "about", "whatsnew", "recovery", "tasks", "downloads",
};

// Text cut before its first "/", "?" or "#": the head, and the rest from
// that character on (empty when there is none).
struct PathSplit {
  std::string_view head;
  std::string_view rest;
};
PathSplit split_path_suffix(std::string_view text);

// Whether the address is the internal origin alone or followed by "/",
// "?" or "#".
bool is_internal_page_url(std::string_view address);

// The internal form of a short form or a bare page name:
// "orvel://history?q=a" gives "orvel://localhost/history?q=a". An unknown
// name opens "newtab" and keeps the rest. The text is always read as a
// short form: "orvel://localhost/settings" names the page "localhost" and
// gives "orvel://localhost/newtab/settings" (pass an internal address
// without its origin).
std::string internal_page_url(std::string_view text);

// Whether the address is the short form of an internal page (the
// display prefix, in any letter case, not followed by the internal host).
bool is_internal_short_form(std::string_view address);

// The page an internal address shows ("newtab" for the bare origin);
// nothing for any other address.
std::optional<std::string_view> internal_page_name(std::string_view address);

// What the address bar and tab lists show for an address: the short form
// for an internal page, empty for the new-tab page and "about:blank", the
// address itself otherwise.
std::string display_url(std::string_view address);

}  // namespace orvel::omnibox
