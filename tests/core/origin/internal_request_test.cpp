/*
 * Runs tables of cases through three functions: one finds the embedded file that an internal path
 * names, one picks a content type from a file name, and one decides whether a relative path stays
 * inside the folder it is joined to. Every test loops over its own table with non-fatal checks
 * that print the failing input, so one wrong row does not hide the rows after it.
 */
#include "core/origin/internal_request.h"

#include <gtest/gtest.h>

namespace orvel::origin {
namespace {

TEST(InternalRequest, PageNamesAndFilesMapToEmbeddedFiles) {
  struct Case {
    std::string path;
    // No value means that the path must not reach an embedded file at all.
    std::optional<std::string_view> asset;
  };
  // Extra slashes at the front collapse, so "///history" finds the history page, but an empty part
  // after "/ui/" is refused. Page names match in full and by case: "/Settings" and "/settings/x"
  // find nothing.
  for (const Case& c : std::vector<Case>{
           {"/", "pages/newtab.html"},
           {"//", "pages/newtab.html"},
           {"/newtab", "pages/newtab.html"},
           {"/privacy", "pages/settings.html"},
           {"/settings", "pages/settings.html"},
           {"///history", "pages/history.html"},
           {"/shell", "shell.html"},
           {"/sidepanel", "sidepanel.html"},
           {"/recovery", "pages/recovery.html"},
           {"/ui/pages/pages.js", "pages/pages.js"},
           {"/ui/brand/logo.svg", "brand/logo.svg"},
           {"/ui/shell/main.js", "shell/main.js"},
           {"/settings/x", std::nullopt},
           {"/Settings", std::nullopt},
           {"/ui/", std::nullopt},
           {"/ui//common.css", std::nullopt},
           {"/ui/../settings.json", std::nullopt},
           {"/ui/pages/..x", std::nullopt},
           {"/localhost", std::nullopt},
       }) {
    EXPECT_EQ(asset_name_for(c.path), c.asset) << c.path;
  }
}

TEST(InternalRequest, ContentTypesByExtension) {
  // The extension is compared by case and looked for in the last part of the name, so the dot in
  // "a.js/b" does not count and the generic type is the result.
  for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>>{
           {"shell/main.js", "text/javascript; charset=utf-8"},
           {"a/b.css", "text/css; charset=utf-8"},
           {"pages/newtab.html", "text/html; charset=utf-8"},
           {"x.json", "application/json"},
           {"brand/logo.svg", "image/svg+xml"},
           {"a.png", "image/png"},
           {"a.jpg", "image/jpeg"},
           {"a.jpeg", "image/jpeg"},
           {"a.ico", "image/x-icon"},
           {"f.woff2", "font/woff2"},
           {"a.JS", "application/octet-stream"},
           {"a.js/b", "application/octet-stream"},
           {"README", "application/octet-stream"},
           {"a.", "application/octet-stream"},
       }) {
    EXPECT_EQ(asset_content_type(name), type) << name;
  }
}

TEST(InternalRequest, PathsJoinedToAFolderStayInside) {
  // Two dots matter when they are a whole part of the path: "a..b/icon.png" passes, while
  // "icons/../../x.png" goes down one level and up two. "icons/.." ends at the folder itself,
  // which names no file inside it, and is refused as well.
  for (const auto& [path, inside] : std::vector<std::pair<std::string, bool>>{
           {"icon.png", true},
           {"icons/128.png", true},
           {"./icon.png", true},
           {"a..b/icon.png", true},
           {"", false},
           {"/etc/passwd", false},
           {"..", false},
           {"../x.png", false},
           {"icons/../../x.png", false},
           {"icons/..", false},
       }) {
    EXPECT_EQ(is_contained_path(path), inside) << path;
  }
}

}  // namespace
}  // namespace orvel::origin
