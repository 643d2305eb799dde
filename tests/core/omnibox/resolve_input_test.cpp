/*
 * Pins down what typed text and command-line arguments turn into: an address to open, a search, or
 * nothing. The tests are mainly tables that pair an input with the exact address expected, run
 * through resolve_input or, for arguments, arg_to_url. Searches in the resolve_input tables are
 * expected through google(), so those rows check the choice between opening and searching, while
 * the encoding of a query is checked by addresses written out in full. Rows share no state, so
 * their order does not matter.
 */
#include "core/omnibox/resolve_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/omnibox/search_engines.h"

namespace orvel::omnibox {
namespace {

struct Case {
  std::string input;
  // nullopt means that nothing is opened, which is a different outcome from a search.
  std::optional<std::string> expected;
};

std::string google(std::string_view query) {
  return search_url("google", query);
}

TEST(ResolveInput, BlankInputGivesNothing) {
  // The last row mixes U+3000, a plain space and U+00A0, so blank covers Unicode spaces as well as
  // ASCII ones. Such text must not end up as a search for an empty query.
  for (const char* text : {"", "   ", "\t\n", "\xE3\x80\x80 \xC2\xA0"})
    EXPECT_EQ(resolve_input(text, "google"), std::nullopt) << text;
}

TEST(ResolveInput, ShortFormsOpenInternalPages) {
  for (const Case& c : std::vector<Case>{
           {"orvel://settings", "orvel://localhost/settings"},
           {"  orvel://history?q=a ", "orvel://localhost/history?q=a"},
           {"orvel://settings#imports", "orvel://localhost/settings#imports"},
           {"orvel://nothing", "orvel://localhost/newtab"},
           {"orvel://nothing/x?y", "orvel://localhost/newtab/x?y"},
           {"orvel://", "orvel://localhost/newtab"},
           // The internal form itself names its page.
           {"orvel://localhost/settings", "orvel://localhost/settings"},
           {"orvel://localhost", "orvel://localhost/newtab"},
           {"orvel://localhost/nothing?x", "orvel://localhost/newtab?x"},
           {"orvel://localhost.evil/settings", "orvel://localhost/newtab/settings"},
           // The prefix test ignores case, the page name does not.
           {"ORVEL://settings", "orvel://localhost/newtab//settings"},
           {"orvel://Settings", "orvel://localhost/newtab"},
       }) {
    EXPECT_EQ(resolve_input(c.input, "google"), c.expected) << c.input;
  }
}

TEST(ResolveInput, ScriptsAndSpacedTextAreSearchedFor) {
  // Inner white space sends even a text with an explicit http scheme to the search, and U+3000
  // counts like a blank or a tab. The list holds C strings, so each pass builds its own
  // std::string to hand on.
  for (const std::string text : {
           "javascript:alert(1)",
           "JavaScript:alert(document.cookie)",
           "data:text/html,<script>alert(1)</script>",
           "DATA:TEXT/HTML;base64,PHNjcmlwdD4=",
           "data:image/svg+xml,<svg/onload=alert(1)>",
           "data:,x",
           "http://example.com/a b",
           "https://example.com/?q=a\tb",
           "example.com\xE3\x80\x80x",
           "cách làm bánh",
       }) {
    EXPECT_EQ(resolve_input(text, "google"), google(text)) << text;
  }
}

TEST(ResolveInput, ExplicitAddressesAreParsed) {
  for (const Case& c : std::vector<Case>{
           {"http://example.com", "http://example.com/"},
           {"HTTPS://Example.COM/Path?Q#F", "https://example.com/Path?Q#F"},
           {"http://localhost:8080/x", "http://localhost:8080/x"},
           {"file:///tmp/a.html", "file:///tmp/a.html"},
           {"about:blank", "about:blank"},
           {"view-source:https://example.com/", "view-source:https://example.com/"},
           {"mailto:a@example.com", "mailto:a@example.com"},
           // A failed parse falls through to the host test.
           {"http://[oops", google("http://[oops")},
           {"https://", google("https://")},
       }) {
    EXPECT_EQ(resolve_input(c.input, "google"), c.expected) << c.input;
  }
}

TEST(ResolveInput, LocalHostsOpenOverHttpOthersOverHttps) {
  for (const Case& c : std::vector<Case>{
           {"localhost", "http://localhost/"},
           {"localhost:3000/app", "http://localhost:3000/app"},
           {"api.localhost/v1", "http://api.localhost/v1"},
           {"printer.local", "http://printer.local/"},
           {"10.0.0.8:8080/x", "http://10.0.0.8:8080/x"},
           {"127.0.0.1", "http://127.0.0.1/"},
           {"172.16.0.1", "http://172.16.0.1/"},
           {"172.31.255.255", "http://172.31.255.255/"},
           {"192.168.1.1/admin", "http://192.168.1.1/admin"},
           {"172.32.0.1", "https://172.32.0.1/"},
           {"192.169.0.1", "https://192.169.0.1/"},
           {"8.8.8.8", "https://8.8.8.8/"},
           {"[::1]:8080", "http://[::1]:8080/"},
           {"[::1]", "http://[::1]/"},
           {"[2001:db8::1]/x", "https://[2001:db8::1]/x"},
           {"[not-an-address]", google("[not-an-address]")},
           // Read as octal by the web, "010" would be another address.
           {"010.0.0.1", google("010.0.0.1")},
           {"256.1.1.1", google("256.1.1.1")},
       }) {
    EXPECT_EQ(resolve_input(c.input, "google"), c.expected) << c.input;
  }
}

TEST(ResolveInput, PublicNamesNeedAListedSuffix) {
  // A host opens only with at least one label before its listed suffix: "example.com" has
  // "example" before "com", while "co.uk" is all suffix and is searched for. A dot at either end,
  // an underscore or a percent escape also leads to a search. The U+FF61 literal is split in two
  // because "c" is a hex digit and would otherwise be read as part of the escape before it.
  for (const Case& c : std::vector<Case>{
           {"example.com", "https://example.com/"},
           {"WWW.Example.COM/Path", "https://www.example.com/Path"},
           {"example.com:8443/a?b#c", "https://example.com:8443/a?b#c"},
           {"vnexpress.net", "https://vnexpress.net/"},
           {"bücher.de", "https://xn--bcher-kva.de/"},
           {"BÜCHER.DE", "https://xn--bcher-kva.de/"},
           {"例子.中国", "https://xn--fsqu00a.xn--fiqs8s/"},
           {"xn--fsqu00a.xn--fiqs8s", "https://xn--fsqu00a.xn--fiqs8s/"},
           // Full-width letters map to their ASCII forms.
           {"\xEF\xBD\x85\xEF\xBD\x98.com", "https://ex.com/"},
           {"b.c.mm", "https://b.c.mm/"},
           {"example.notatld", google("example.notatld")},
           // A wildcard rule makes the whole host a suffix: no label before it.
           {"c.mm", google("c.mm")},
           {"co.uk", google("co.uk")},
           {".example.com", google(".example.com")},
           {"example.com.", google("example.com.")},
           {"my_site.com", google("my_site.com")},
           {"exa%6Dple.com", google("exa%6Dple.com")},
           {"example\xEF\xBD\xA1"
            "com",
            google("example\xEF\xBD\xA1"
                   "com")},
           {"word", google("word")},
           {"a:b", google("a:b")},
           {"?", google("?")},
       }) {
    EXPECT_EQ(resolve_input(c.input, "google"), c.expected) << c.input;
  }
}

TEST(ResolveInput, UserInfoIsSkippedByTheHostTestButKept) {
  for (const Case& c : std::vector<Case>{
           {"user:pw@example.com/x", "https://user:pw@example.com/x"},
           {"me@localhost:8080", "http://me@localhost:8080/"},
           {"a@b@example.com", "https://a%40b@example.com/"},
           {"example.com@notatld", google("example.com@notatld")},
           {"localhost@example.com", "https://localhost@example.com/"},
       }) {
    EXPECT_EQ(resolve_input(c.input, "google"), c.expected) << c.input;
  }
}

// A backslash ends the host for the URL parser; if the host test read on
// past it, a public host could be taken for a local one and opened over
// plain http.
TEST(ResolveInput, BackslashEndsTheHostAsForTheParser) {
  // In the first row the host is "example.com", hence https, and the backslash becomes the "/"
  // that begins the path "/@localhost". Reading on to the "@" would have made "localhost" the
  // host.
  for (const Case& c : std::vector<Case>{
           {"example.com\\@localhost", "https://example.com/@localhost"},
           {"example.com\\@192.168.0.1", "https://example.com/@192.168.0.1"},
           {"localhost\\@example.com", "http://localhost/@example.com"},
       }) {
    EXPECT_EQ(resolve_input(c.input, "google"), c.expected) << c.input;
  }
}

TEST(ResolveInput, DrivePathsBecomeFileAddresses) {
  // "C:" has the shape of a URL scheme, so drive paths need a rule of their own. Backslashes turn
  // into slashes and the letter keeps its case, but an inner space still means a search.
  for (const Case& c : std::vector<Case>{
           {"C:\\Users\\a\\b.html", "file:///C:/Users/a/b.html"},
           {"d:/x/y.txt", "file:///d:/x/y.txt"},
           {"C:\\Users\\a b.html", google("C:\\Users\\a b.html")},
       }) {
    EXPECT_EQ(resolve_input(c.input, "google"), c.expected) << c.input;
  }
}

TEST(ResolveInput, SearchesWithTheChosenEngine) {
  // Written out in full so that trimming, "+" for the inner blank and the UTF-8 escapes of "ứ" (E1
  // BB A9) are checked without relying on search_url.
  EXPECT_EQ(resolve_input("  tin tức  ", "duckduckgo"), "https://duckduckgo.com/?q=tin+t%E1%BB%A9c");
  EXPECT_EQ(resolve_input("word", "coccoc"), "https://coccoc.com/search?query=word");
  // An unknown engine id falls back to Google and is no error.
  EXPECT_EQ(resolve_input("word", "nope"), "https://www.google.com/search?q=word");
}

TEST(ArgToUrl, OpensOnlyFilesAndWebAddresses) {
  for (const Case& c : std::vector<Case>{
           {"--incognito", std::nullopt},
           {"--", std::nullopt},
           {"   ", std::nullopt},
           {"orvel://settings", std::nullopt},
           {"orvel://localhost/settings", std::nullopt},
           {"ORVEL://history", std::nullopt},
           {"mailto:a@example.com", std::nullopt},
           {"about:blank", std::nullopt},
           {"view-source:https://example.com/", std::nullopt},
           {"chrome-extension://abc/x", std::nullopt},
           {"\\\\server\\share\\a.html", std::nullopt},
           {"//server/share/a.html", std::nullopt},
           {"C:\\Users\\a.html", std::nullopt},
           {"c:/Users/a.html", std::nullopt},
           {"file://server/share/a.html", std::nullopt},
           {"file://[", std::nullopt},
           {"/tmp/a b.html", "file:///tmp/a%20b.html"},
           {" /tmp/Tài liệu/x.pdf ", "file:///tmp/T%C3%A0i%20li%E1%BB%87u/x.pdf"},
           {"file:///tmp/x.html", "file:///tmp/x.html"},
           {"FILE:///tmp/x.html", "file:///tmp/x.html"},
           {"word", "https://www.google.com/search?q=word"},
           {"javascript:alert(1)", "https://www.google.com/search?q=javascript%3Aalert%281%29"},
           {"example.com", "https://example.com/"},
           {"http://localhost:8080/", "http://localhost:8080/"},
           {"https://localhost/settings", "https://localhost/settings"},
       }) {
    EXPECT_EQ(arg_to_url(c.input, "google"), c.expected) << c.input;
  }
}

}  // namespace
}  // namespace orvel::omnibox
