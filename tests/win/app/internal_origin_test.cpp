// The handler of the browser's own origin, called as a view calls it:
// which pages and files each requester gets, the private pictures kept
// from web pages, and the headers of every answer.

#include "win/app/internal_origin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "core/images/site_icon_path.h"
#include "core/vault/sealed.h"
#include "support/data_key.h"
#include "support/temp_dir.h"
#include "win/ui_assets.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::Pair;

// The smallest pictures of each kind the handler tells apart.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "png body";
// A hex escape runs on for as long as hex digits follow. It ends here because `j` is not one; text
// starting with a letter from a to f would be swallowed.
const std::string kJpeg = "\xFF\xD8\xFF\xE0jpeg body";
// A real picture format that can carry script. The tests store it as a link picture, a site icon
// and an extension icon, and expect 404 for each, while the built-in wallpapers are served as SVG.
const std::string kSvg = "<svg xmlns='http://www.w3.org/2000/svg'><script>alert(1)</script></svg>";
const std::string kHtml = "<!doctype html><script>alert(1)</script>";

// Internal pages frame nothing, not even each other.
const std::string kCsp =
    "default-src 'self'; img-src 'self' data: blob: https:; style-src 'self' 'unsafe-inline'; script-src 'self'; "
    "connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'; frame-src 'none'";

platform::Bytes bytes(const std::string& text) {
  return platform::Bytes(text.begin(), text.end());
}

std::shared_ptr<const platform::Bytes> shared(const std::string& text) {
  return std::make_shared<const platform::Bytes>(bytes(text));
}

std::string body(const platform::SchemeResponse& r) {
  // A missing body reads as empty text, so a comparison with "" accepts both a null and an empty
  // body.
  return r.body ? std::string(r.body->begin(), r.body->end()) : std::string();
}

std::string content_type(const platform::SchemeResponse& r) {
  // Relies on Content-Type being the first header, which `serve_url` checks for each answer it
  // returns.
  return r.headers.empty() ? std::string() : r.headers.front().second;
}

// Throws for a name that is not built in, so a misspelt name in a test table fails the test
// instead of comparing against nothing.
std::string asset(std::string_view name) {
  for (const UiAsset& a : ui_assets())
    if (a.path == name) return std::string(a.bytes);
  throw std::runtime_error("no asset " + std::string(name));
}

// Makes the missing folders first, so tests can name deep paths directly. The temporary stream
// closes at the end of the statement, so the file is complete before the next line, and an
// existing file is replaced.
void write(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

// Who asks: a tab showing a web page, a tab showing an internal page, or a
// view of the browser's own pages (which has no page flag).
struct Requester {
  // Three states, not two: false is a web page's tab, true an internal page's tab, and no value a
  // view without the flag. No value must not be read as false, since such a view does get the
  // private pictures.
  std::optional<bool> internal_page;
  platform::Headers headers;
};
const Requester kWebTab{false, {}};
const Requester kInternalTab{true, {{"Referer", "orvel://localhost/newtab"}}};
const Requester kUiView{std::nullopt, {}};

class InternalOriginTest : public ::testing::Test {
 protected:
  InternalOriginTest() {
    // Tab 42 gets an icon but no thumbnail, while tab 1 gets both. So /thumb/42 being 404 shows
    // that the two kinds are looked up apart.
    images->put_icon(42, shared(kPng));
    images->put_icon(1, shared(kPng));
    images->put_thumb(1, shared(kJpeg));
    images->put_link("png", shared(kPng));
    images->put_link("svg", shared(kSvg));
    images->put_link("html", shared(kHtml));
    testing::use_data_key(std::nullopt);
  }

  platform::SchemeResponse serve(const std::string& path, const Requester& who = kUiView) {
    return serve_url("orvel://localhost" + path, who);
  }
  // Sends one request through the handler and hands back its answer after the checks common to all
  // routes. The callback writes to locals by reference and they are read right after the call, so
  // the handler has to answer before it returns, and exactly once.
  platform::SchemeResponse serve_url(const std::string& url, const Requester& who) {
    std::optional<platform::SchemeResponse> got;
    int answers = 0;
    serve_internal(origin, {.method = "GET", .url = url, .headers = who.headers, .internal_page = who.internal_page},
                   [&](platform::SchemeResponse r) {
                     ++answers;
                     got = std::move(r);
                   });
    EXPECT_EQ(answers, 1) << url;
    // Stops the test here, since reading an empty optional below would be undefined.
    if (!got) throw std::runtime_error("no answer");
    // Every answer: exactly these headers, in this order.
    EXPECT_THAT(got->headers, ElementsAre(Pair("Content-Type", ::testing::_), Pair("Content-Security-Policy", kCsp),
                                          Pair("Cache-Control", "no-cache")))
        << url;
    return *got;
  }

  // The order of these members matters: `origin` is built from `images` and `dir`, and members are
  // initialised in the order they are declared.
  testing::TempDir dir;
  std::shared_ptr<SharedImages> images = std::make_shared<SharedImages>();
  InternalOrigin origin{.images = images, .data_dir = dir.path()};
};

TEST_F(InternalOriginTest, PagesAndFilesByName) {
  struct Case {
    std::string path;
    std::string asset;  // empty: 404 "not found"
    std::string type = "text/html; charset=utf-8";
  };
  // Query and fragment play no part in the match: `/?x#y` gives the same page as `/`. Dots,
  // doubled slashes and percent escapes under /ui/ are refused, not resolved:
  // `/ui/pages/../common.css` is 404 although /ui/common.css is served. The prefix is also matched
  // by case, so /UI/ finds nothing.
  for (const Case& c : std::vector<Case>{
           {"", "pages/newtab.html"},
           {"/", "pages/newtab.html"},
           {"//", "pages/newtab.html"},
           {"/newtab?x=1", "pages/newtab.html"},
           {"/?x#y", "pages/newtab.html"},
           {"/ui/icons.js?v=3", "icons.js", "text/javascript; charset=utf-8"},
           {"/ui/common.css", "common.css", "text/css; charset=utf-8"},
           {"/ui/pages/pages.css", "pages/pages.css", "text/css; charset=utf-8"},
           {"/ui/pages/newtab.js", "pages/newtab.js", "text/javascript; charset=utf-8"},
           {"/ui/pages/newtab.css", "pages/newtab.css", "text/css; charset=utf-8"},
           {"/ui/pages/wallpapers/orvel-pond.svg", "pages/wallpapers/orvel-pond.svg", "image/svg+xml"},
           {"/ui/pages/wallpapers/rice-terraces.svg?v=2", "pages/wallpapers/rice-terraces.svg", "image/svg+xml"},
           {"/ui/pages/wallpapers/nope.svg", ""},
           {"/settings/x", ""},
           {"/newtab/x", ""},
           {"/ui/", ""},
           {"/ui", ""},
           {"/ui/../settings.json", ""},
           {"/ui/pages/..x", ""},
           {"/ui/pages/../common.css", ""},
           {"/ui//common.css", ""},
           {"/UI/common.css", ""},
           {"/ui/nope.js", ""},
           {"/nope", ""},
           {"/ui/%2e%2e/common.css", ""},
           // The scripts put into web pages are built in but never served.
           {"/ui/page/helper.js", ""},
           {"/ui/page/page_world.js", ""},
           {"/page/helper.js", ""},
           {"/page/page_world.js", ""},
       }) {
    const platform::SchemeResponse r = serve(c.path);
    if (c.asset.empty()) {
      EXPECT_EQ(r.status, 404) << c.path;
      EXPECT_EQ(content_type(r), "text/plain") << c.path;
      EXPECT_EQ(body(r), "not found") << c.path;
    } else {
      EXPECT_EQ(r.status, 200) << c.path;
      EXPECT_EQ(content_type(r), c.type) << c.path;
      EXPECT_EQ(body(r), asset(c.asset)) << c.path;
    }
  }
}

TEST_F(InternalOriginTest, AnotherOriginIsNotFound) {
  for (const char* url : {"orvel://localhostx/ui/icons.js", "orvel://localhost.evil/ui/icons.js",
                          "orvel://other/ui/icons.js", "orvel://settings", "orvel://localhost:8080/ui/icons.js",
                          "orvel://x@localhost/ui/icons.js", "https://localhost/ui/icons.js", ""}) {
    // Asks as the browser's own view, which may have the private pictures too, so the 404 can only
    // come from the URL.
    const platform::SchemeResponse r = serve_url(url, kUiView);
    EXPECT_EQ(r.status, 404) << url;
    EXPECT_EQ(body(r), "not found") << url;
  }
}

// The private pictures go only to the browser's own pages: by the tab's
// flag and by the Referer, which a web page can forge.
TEST_F(InternalOriginTest, PrivatePicturesOnlyForInternalRequesters) {
  struct Case {
    const char* what;
    Requester who;
    std::string path;
    int status;
  };
  // Forged when a web tab sends it; the same headers stand for a genuine internal Referer in the
  // rows for internal tabs.
  const platform::Headers forged{{"Referer", "orvel://settings"}};
  // Two checks must both pass for a picture. A flag of false refuses whatever the Referer says;
  // with true or no flag, a missing Referer is accepted but one that is present has to be
  // internal, and of two Referers a single web one is enough to refuse. Pages and /ui/ files skip
  // both checks, so a web tab still gets /ui/icons.js.
  for (const Case& c : std::vector<Case>{
           {"web tab, forged Referer", {false, forged}, "/thumb/1", 404},
           {"web tab, forged Referer", {false, forged}, "/favicon/1", 404},
           {"web tab, no Referer", kWebTab, "/favicon/1", 404},
           {"web tab", kWebTab, "/linkimg/png", 404},
           {"web tab", kWebTab, "/newtab-bg", 404},
           {"web tab, forged Referer, a page file", {false, forged}, "/ui/icons.js", 200},
           {"web tab, a page", kWebTab, "/newtab", 200},
           {"internal tab", {true, forged}, "/thumb/1", 200},
           {"internal tab", kInternalTab, "/favicon/1", 200},
           {"internal tab, no Referer", {true, {}}, "/favicon/1", 200},
           {"internal tab, web Referer", {true, {{"Referer", "http://127.0.0.1:8000/"}}}, "/favicon/1", 404},
           {"internal tab, Referer of a look-alike",
            {true, {{"Referer", "https://localhost.evil/"}}},
            "/favicon/1",
            404},
           {"internal tab, Referer under another name case", {true, {{"referer", "http://x/"}}}, "/favicon/1", 404},
           {"internal tab, one Referer of two web", {true, {forged[0], {"Referer", "http://x/"}}}, "/favicon/1", 404},
           // Bytes outside visible ASCII do not make a Referer internal.
           {"internal tab, Referer with a control byte", {true, {{"Referer", "http://x/\x01"}}}, "/favicon/1", 404},
           {"internal tab, Referer with a UTF-8 byte", {true, {{"Referer", "http://\xC3\xA1/"}}}, "/favicon/1", 404},
           {"internal tab, Referer with a tab", {true, {{"Referer", "orvel://settings\t"}}}, "/favicon/1", 200},
           {"view of the browser's own pages", kUiView, "/favicon/1", 200},
           {"view of the browser's own pages, web Referer",
            {std::nullopt, {{"Referer", "http://x/"}}},
            "/thumb/1",
            404},
       }) {
    const platform::SchemeResponse r = serve(c.path, c.who);
    EXPECT_EQ(r.status, c.status) << c.what << " " << c.path;
    // Picture routes refuse with an empty body, while unknown pages and files say "not found". The
    // body therefore shows which kind of route answered.
    if (c.status == 404) {
      EXPECT_EQ(body(r), "") << c.what << " " << c.path;
    }
  }
}

TEST_F(InternalOriginTest, TabPicturesByTabId) {
  struct Case {
    std::string path;
    int status;
    std::string type = "text/plain";
  };
  // The id must be a whole decimal number, with at most one plus sign before it: +42 works, but
  // ++42, -42, 42x and a leading blank do not. 18446744073709551658 is 2^64 + 42; a parser that
  // wrapped around in 64 bits would reach 42, which has an icon, so the 404 shows that overflow is
  // refused.
  for (const Case& c : std::vector<Case>{
           {"/favicon/1?v=3", 200, "image/png"},
           {"/thumb/1?v=1", 200, "image/jpeg"},
           {"/favicon/+42", 200, "image/png"},
           {"/favicon/42x", 404},
           {"/favicon/", 404},
           {"/favicon/++42", 404},
           {"/favicon/-42", 404},
           {"/favicon/ 42", 404},
           {"/favicon/18446744073709551658", 404},
           {"/thumb/42", 404},
           {"/favicon/7", 404},
       }) {
    const platform::SchemeResponse r = serve(c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(content_type(r), c.type) << c.path;
  }
  EXPECT_EQ(body(serve("/thumb/1")), kJpeg);

  // An origin without a picture store must answer 404 for a picture that was served a moment ago,
  // not follow the null pointer.
  origin.images = nullptr;
  EXPECT_EQ(serve("/favicon/1").status, 404);
}

// A link picture is a remote server's bytes: served only as the picture
// they are, never as a page or an SVG that could run script here.
TEST_F(InternalOriginTest, LinkPicturesAreServedAsTheirBytesShow) {
  const platform::SchemeResponse png = serve("/linkimg/png");
  EXPECT_EQ(png.status, 200);
  EXPECT_EQ(content_type(png), "image/png");
  EXPECT_EQ(body(png), kPng);
  // The svg and html entries do exist in the store, so they are refused for their content; nope
  // has no entry at all. All of them give the same empty 404, so the answer does not tell these
  // cases apart.
  for (const char* key : {"svg", "html", "nope", ""}) {
    const platform::SchemeResponse r = serve(std::string("/linkimg/") + key);
    EXPECT_EQ(r.status, 404) << key;
    EXPECT_EQ(body(r), "") << key;
  }
}

// A page's source is what a web server sent: only the browser's own pages
// read it, always as plain text, and only the latest few are kept.
TEST_F(InternalOriginTest, PageSourcesAreTextForTheBrowsersOwnPages) {
  const std::string markup = "<script>alert(1)</script><b>x</b>";
  // A source gets its number before its bytes: the number can be put into an address at once, and
  // the route answers 404 until `put_source` fills it.
  const uint64_t first = images->reserve_source();
  EXPECT_EQ(serve("/page-source/" + std::to_string(first), kInternalTab).status, 404);  // not come yet
  images->put_source(first, shared(markup));
  const platform::SchemeResponse shown = serve("/page-source/" + std::to_string(first), kInternalTab);
  EXPECT_EQ(shown.status, 200);
  EXPECT_EQ(content_type(shown), "text/plain; charset=utf-8");
  EXPECT_EQ(body(shown), markup);
  const platform::Headers forged{{"Referer", "orvel://localhost/source"}};
  // The web tab's flag decides even with a Referer that names the source page, and for a source
  // that was just served to an internal tab.
  EXPECT_EQ(serve("/page-source/" + std::to_string(first), {false, forged}).status, 404);
  EXPECT_EQ(serve("/page-source/" + std::to_string(first), kWebTab).status, 404);
  EXPECT_EQ(serve("/page-source/x", kInternalTab).status, 404);

  // Eight newer sources let the first go.
  for (int i = 0; i < 8; ++i) images->put_source(images->reserve_source(), shared("<p>later</p>"));
  // The number of a source that was let go is not handed out again here, so an old address does
  // not start to show another page's source.
  EXPECT_NE(images->reserve_source(), first);
  EXPECT_EQ(serve("/page-source/" + std::to_string(first), kInternalTab).status, 404);
  // Numbers go up by one: the loop took first + 1 to first + 8, so first + 8 is the newest source
  // with bytes and must still be there when the oldest is gone.
  EXPECT_EQ(serve("/page-source/" + std::to_string(first + 8), kInternalTab).status, 200);
  // The source page itself is a page like the others.
  EXPECT_EQ(serve("/source?id=1&url=x", kWebTab).status, 200);
}

TEST_F(InternalOriginTest, SiteIconsAndTheNewTabBackgroundFromTheDataDirectory) {
  const fs::path icons = dir / "site-icons";
  // The constructor left the handler without a data key. It needs the same key the files below are
  // sealed with, or it could not give back the plain picture.
  testing::use_data_key(testing::test_key());
  write(*images::site_icon_path(icons, "example.com"), vault::seal_with(testing::test_key(), kPng));
  write(*images::site_icon_path(icons, "svg.example"), kSvg);

  struct Case {
    std::string path;
    int status;
    std::string type = "text/plain";
  };
  for (const Case& c : std::vector<Case>{
           {"/site-icon/example.com", 200, "image/png"},
           {"/site-icon/www.www.example.com?v=2", 200, "image/png"},
           {"/site-icon/EXAMPLE.com", 200, "image/png"},
           {"/site-icon/svg.example", 404},
           {"/site-icon/other.example", 404},
           {"/site-icon/a..b", 404},
           {"/site-icon/", 404},
           {"/newtab-bg", 404},
       }) {
    const platform::SchemeResponse r = serve(c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(content_type(r), c.type) << c.path;
  }
  EXPECT_EQ(body(serve("/site-icon/example.com")), kPng);

  // Sealed on disk like the site icon, yet the type and the body checked below are those of the
  // opened picture.
  write(dir / "newtab-bg.img", vault::seal_with(testing::test_key(), kJpeg));
  const platform::SchemeResponse bg = serve("/newtab-bg?v=1");
  EXPECT_EQ(bg.status, 200);
  EXPECT_EQ(content_type(bg), "image/jpeg");
  EXPECT_EQ(body(bg), kJpeg);
  // Replaces the picture with a page. The 404 after an earlier 200 shows that the answer follows
  // the file as it is now, and that its name alone does not make it a picture.
  write(dir / "newtab-bg.img", kHtml);
  EXPECT_EQ(serve("/newtab-bg").status, 404);
}

// An extension's icon is read only from inside the extension's own folder,
// whatever its manifest names.
TEST_F(InternalOriginTest, ExtensionIconsFromTheExtensionsOwnFolder) {
  const fs::path profile = dir / "Profiles" / "p1";
  // Fills a picture up to exactly 524,288 bytes: `kPng` is 16 bytes long, so this adds 524,272.
  // That size is still served, while one more byte in too-large is refused, which pins the limit
  // as inclusive.
  const std::string edge(524'288 - kPng.size(), 'x');
  write(dir / "outside.png", kPng);
  // The escaping paths lead to real pictures, so a 404 means refused and not missing. From
  // Profiles/p1/Extensions/climbing, four steps up reach the temporary folder with outside.png;
  // inner-climb goes up two and down into the folder of plain.
  write(profile / "extensions.json", R"([
    {"dir": "plain", "icon": "icons/i.png"},
    {"dir": "absolute", "icon": ")" + (dir / "outside.png").string() +
                                         R"("},
    {"dir": "climbing", "icon": "../../../../outside.png"},
    {"dir": "inner-climb", "icon": "icons/../../plain/icons/i.png"},
    {"dir": "largest", "icon": "i.png"},
    {"dir": "too-large", "icon": "i.png"},
    {"dir": "svg", "icon": "i.svg"},
    {"dir": "no-icon"},
    {"dir": "no-manifest", "icon": "i.png"}
  ])");
  // no-manifest is left out on purpose. It has a list entry and a good picture, so the absent
  // manifest.json is the one thing that makes it 404.
  for (const char* ext : {"plain", "absolute", "climbing", "inner-climb", "largest", "too-large", "svg", "no-icon"})
    write(profile / "Extensions" / ext / "manifest.json", "{}");
  write(profile / "Extensions" / "plain" / "icons" / "i.png", kPng);
  write(profile / "Extensions" / "no-manifest" / "i.png", kPng);
  write(profile / "Extensions" / "largest" / "i.png", kPng + edge);
  write(profile / "Extensions" / "too-large" / "i.png", kPng + edge + "x");
  write(profile / "Extensions" / "svg" / "i.svg", kSvg);

  struct Case {
    std::string path;
    int status;
  };
  // The path holds the profile and then the extension, and both must be known: missing has no list
  // entry, p2 has no profile folder, and /ext-icon/p1 names no extension. A profile called .. is
  // refused as well.
  for (const Case& c : std::vector<Case>{
           {"/ext-icon/p1/plain?v=9", 200},
           {"/ext-icon/p1/largest", 200},
           {"/ext-icon/p1/absolute", 404},
           {"/ext-icon/p1/climbing", 404},
           {"/ext-icon/p1/inner-climb", 404},
           {"/ext-icon/p1/too-large", 404},
           {"/ext-icon/p1/svg", 404},
           {"/ext-icon/p1/no-icon", 404},
           {"/ext-icon/p1/no-manifest", 404},
           {"/ext-icon/p1/missing", 404},
           {"/ext-icon/p1", 404},
           {"/ext-icon/p2/plain", 404},
           {"/ext-icon/../p1/plain", 404},
       }) {
    const platform::SchemeResponse r = serve(c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    if (r.status == 200) {
      EXPECT_EQ(content_type(r), "image/png") << c.path;
    }
  }
  EXPECT_EQ(body(serve("/ext-icon/p1/plain")), kPng);
}

// Neither links nor odd names in the list lead the icon route out of an
// extension's folder, and nothing but a plain file is read.
TEST_F(InternalOriginTest, ExtensionIconsThroughNoLinkAndNoOddName) {
  const fs::path profile = dir / "Profiles" / "p1";
  write(dir / "outside.png", kPng);
  // The doubled backslash is a JSON escape, since a raw string leaves it alone, so the icon's name
  // holds a single one. That matches the file written below, where the C++ literal is escaped in
  // the same way.
  write(profile / "extensions.json", R"([
    {"dir": "spaced", "icon": "  i.png "},
    {"dir": "file-link", "icon": "i.png"},
    {"dir": "inner-link", "icon": "sub/i.png"},
    {"dir": "dir-link", "icon": "i.png"},
    {"dir": "colon", "icon": "c:i.png"},
    {"dir": "backslash", "icon": "sub\\i.png"},
    {"dir": "dots", "icon": "i..png"},
    {"dir": "pipe", "icon": "i.png"},
    {"dir": "folder", "icon": "sub"},
    {"dir": ".", "icon": "Extensions/spaced/i.png"}
  ])");
  // dir-link is not listed, because its folder is made later as a link; creating it here would
  // make that step fail. It sees the manifest of spaced through the link.
  for (const char* ext : {"spaced", "file-link", "inner-link", "colon", "backslash", "dots", "pipe", "folder"})
    write(profile / "Extensions" / ext / "manifest.json", "{}");
  // Colon and backslash are ordinary characters in file names on POSIX systems. Each of these
  // folders gets a picture under every odd name, so the file asked for exists and a 404 comes from
  // the name itself.
  for (const char* ext : {"spaced", "colon", "backslash", "dots"}) {
    write(profile / "Extensions" / ext / "i.png", kPng);
    write(profile / "Extensions" / ext / "c:i.png", kPng);
    write(profile / "Extensions" / ext / "sub\\i.png", kPng);
    write(profile / "Extensions" / ext / "i..png", kPng);
  }
  fs::create_symlink(dir / "outside.png", profile / "Extensions" / "file-link" / "i.png");
  fs::create_directories(profile / "Extensions" / "inner-link" / "real");
  write(profile / "Extensions" / "inner-link" / "real" / "i.png", kPng);
  // The relative target is resolved from the link's own folder, so this link stays inside the
  // extension. It is refused all the same: the rule is no links on the way, not just none that
  // lead out.
  fs::create_directory_symlink("real", profile / "Extensions" / "inner-link" / "sub");
  // A folder that is itself a link to another extension's folder.
  fs::create_directory_symlink(profile / "Extensions" / "spaced", profile / "Extensions" / "dir-link");
  // A pipe would hold the reader up for good.
  ASSERT_EQ(::mkfifo((profile / "Extensions" / "pipe" / "i.png").c_str(), 0600), 0);
  // Gives the folder entry's icon name a directory to point at, so the name exists but is not a
  // plain file.
  fs::create_directories(profile / "Extensions" / "folder" / "sub");

  struct Case {
    std::string path;
    int status;
  };
  // spaced is the one row that succeeds, once the blanks around its icon name are trimmed. It
  // shows that the list is read and the route works, so the other rows are real refusals.
  for (const Case& c : std::vector<Case>{
           {"/ext-icon/p1/spaced", 200},
           {"/ext-icon/p1/file-link", 404},
           {"/ext-icon/p1/inner-link", 404},
           {"/ext-icon/p1/dir-link", 404},
           {"/ext-icon/p1/colon", 404},
           {"/ext-icon/p1/backslash", 404},
           {"/ext-icon/p1/dots", 404},
           {"/ext-icon/p1/pipe", 404},
           {"/ext-icon/p1/folder", 404},
           {"/ext-icon/p1/.", 404},
       }) {
    EXPECT_EQ(serve(c.path).status, c.status) << c.path;
  }
}

}  // namespace
}  // namespace orvel::win
