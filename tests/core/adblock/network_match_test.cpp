/*
 * Blocking verdicts are checked from filter text to answer: engine_of builds an Engine from the
 * rules, verdict turns an address, page, type and method into a Request and maps the engine's
 * answer to one letter. Most cases are rows that run_table works through, each a small rule list
 * with one request; methods and conditional blocks are tested on engines built by hand. The last
 * tests cover how a host is read from an address, which must succeed before a request can be
 * checked, and an engine without rules.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/adblock/engine.h"

namespace orvel::adblock {
namespace {

// 'b' blocked, 'x' a blocking rule lifted by an exception, '.' no rule.
char verdict(const Engine& engine, std::string_view url, std::string_view source, std::string_view type,
             uint8_t method = kMethodGet) {
  Request request;
  // '?' is expected by no row, so an address that cannot be checked fails its row and does not
  // pass for '.'.
  if (!request.assign(url, source, request_type_from_name(type), method)) return '?';
  NetworkCheck c = engine.check(request);
  // The exception flag counts only when nothing matched: it then means that a blocking rule was
  // found and lifted. An exception with no blocking rule to lift gives '.'.
  return c.matched ? 'b' : (c.exception ? 'x' : '.');
}

Engine engine_of(std::string_view rules) {
  // The set is gone once this returns, so the engine must stand without it.
  FilterSet set;
  set.add_list(rules);
  return Engine::build(set);
}

// One row of a table: the rules may be several lines, the source is the page that makes the
// request and may be empty, and the expected letter is one of those verdict returns.
struct Case {
  const char* rules;
  const char* url;
  const char* source;
  const char* type;
  char expected;
};

void run_table(const char* title, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // Each row gets an engine of its own, so a rule or a $badfilter of one row cannot change
    // another's verdict.
    Engine engine = engine_of(c.rules);
    EXPECT_EQ(verdict(engine, c.url, c.source, c.type), c.expected)
        << title << ": rules «" << c.rules << "» url " << c.url << " from " << c.source << " (" << c.type << ")";
  }
}

// The usual page of the tables. It is third-party to hosts such as ads.net and t.net, and as a
// subdomain of example.com it also serves the rows on domain lists.
constexpr const char* kPage = "https://news.example.com/article";

TEST(NetworkMatch, PatternsAndAnchors) {
  // "||" starts at a label border: cdn.ads.net matches, badads.net does not. "^" takes a separator
  // such as "/" or ":", or the end of the address, so "/img" at the end matches and "/imgs" does
  // not. "swf|" must end the address, so a query breaks the match. In the regex rows an optional
  // part may be absent: "x-?y_*z" matches "xyz", so a search by characters may rely only on those
  // that each match must contain. The lookahead regex matches nothing, even where its text is
  // present.
  run_table("patterns", {
                            {"||ads.net^", "https://ads.net/x.js", kPage, "script", 'b'},
                            {"||ads.net^", "https://cdn.ads.net/x.js", kPage, "script", 'b'},
                            {"||ads.net^", "https://badads.net/x.js", kPage, "script", '.'},
                            {"||ads.net^", "https://ads.network/x.js", kPage, "script", '.'},
                            {"||ads.net^", "https://ads.net.example.org/", kPage, "script", '.'},
                            {"||ads.net^", "https://ads.net:8080/x", kPage, "script", 'b'},
                            {"||ads.net", "https://ads.network/x.js", kPage, "script", 'b'},
                            {"||ads.net/banner/", "https://www.ads.net/banner/1.png", kPage, "image", 'b'},
                            {"||ads.net/banner/", "https://www.ads.net/x/banner/1.png", kPage, "image", '.'},
                            {"/banner/*/img^", "https://a.org/banner/foo/img?x", kPage, "image", 'b'},
                            {"/banner/*/img^", "https://a.org/banner/foo/img", kPage, "image", 'b'},
                            {"/banner/*/img^", "https://a.org/banner/foo/imgs", kPage, "image", '.'},
                            {"|https://a.org/x", "https://a.org/x.js", kPage, "script", 'b'},
                            {"|https://a.org/x", "http://b.org/?https://a.org/x", kPage, "script", '.'},
                            {"swf|", "https://a.org/movie.swf", kPage, "object", 'b'},
                            {"swf|", "https://a.org/movie.swf?x=1", kPage, "object", '.'},
                            {"ad.js", "https://a.org/bad.js", kPage, "script", 'b'},
                            {"&ad_type=", "https://a.org/p?x=1&ad_type=2", kPage, "xmlhttprequest", 'b'},
                            {"/[0-9]{5}\\.js$/", "https://a.org/12345.js", kPage, "script", 'b'},
                            {"/[0-9]{5}\\.js$/", "https://a.org/1234.js", kPage, "script", '.'},
                            {"/\\/ads?\\/[a-z]+\\.gif/", "https://a.org/ad/x.gif", kPage, "image", 'b'},
                            {"/(?=lookahead)/", "https://a.org/lookahead", kPage, "image", '.'},
                            // A rule is only searched for when the address holds its characters.
                            {"/ads?\\/Track\\.gif/", "https://a.org/AD/TRACK.GIF", kPage, "image", 'b'},
                            {"/x-?y_*z\\.js/", "https://a.org/xyz.js", kPage, "script", 'b'},
                            {"/x{0,2}q=1/", "https://a.org/?q=1", kPage, "script", 'b'},
                            {"/(?:%2f|_)pix\\.gif/", "https://a.org/_pix.gif", kPage, "image", 'b'},
                            {"/%2fpix\\.gif|_pix\\.gif/", "https://a.org/_pix.gif", kPage, "image", 'b'},
                            {"/[%_]pix[.]gif/", "https://a.org/_pix.gif", kPage, "image", 'b'},
                            {"/(?i)KELVIN/$match-case", "https://a.org/kelvin", kPage, "image", 'b'},
                            {"%2fpix.gif", "https://a.org/_pix.gif", kPage, "image", '.'},
                            {"/\\/Ad-?Img\\.gif/$match-case", "https://a.org/AdImg.gif", kPage, "image", 'b'},
                            {"/\\/Ad-?Img\\.gif/$match-case", "https://a.org/adimg.gif", kPage, "image", '.'},
                            {"/\\/ad-?img\\.gif/", "https://a.org/AD-IMG.GIF", kPage, "image", 'b'},
                            {"%2fpix.gif", "https://a.org/x?u=%2FPIX.GIF", kPage, "image", 'b'},
                            {"||ADS.net^", "https://ads.NET/", kPage, "script", 'b'},
                            {"||xn--80ak6aa92e.com^", "https://xn--80ak6aa92e.com/", kPage, "script", 'b'},
                        });
}

TEST(NetworkMatch, ExceptionsImportantAndBadfilter) {
  // $important on a blocking rule beats a plain exception, while an exception lifts a plain block
  // with or without it. $badfilter cancels only the rule with the same options, so
  // "$image,badfilter" leaves the "$script" rule in force, and cancelling an exception brings the
  // block back. $generichide concerns hiding and lifts no request. "redirect=" still blocks,
  // whereas "redirect-rule=", "csp=" and "removeparam=" block nothing by themselves.
  run_table("exceptions",
            {
                {"||ads.net^\n@@||ads.net/ok/", "https://ads.net/ok/a.js", kPage, "script", 'x'},
                {"||ads.net^\n@@||ads.net/ok/", "https://ads.net/no/a.js", kPage, "script", 'b'},
                {"@@||ads.net^", "https://ads.net/a.js", kPage, "script", '.'},
                {"||ads.net^$important\n@@||ads.net^", "https://ads.net/a.js", kPage, "script", 'b'},
                {"||ads.net^\n@@||ads.net^$important", "https://ads.net/a.js", kPage, "script", 'x'},
                {"||ads.net^\n||ads.net^$badfilter", "https://ads.net/a.js", kPage, "script", '.'},
                {"||ads.net^$script\n||ads.net^$script,badfilter", "https://ads.net/a.js", kPage, "script", '.'},
                {"||ads.net^$script\n||ads.net^$image,badfilter", "https://ads.net/a.js", kPage, "script", 'b'},
                {"||ads.net^\n@@||ads.net^\n@@||ads.net^$badfilter", "https://ads.net/a.js", kPage, "script", 'b'},
                {"||ads.net^\n@@||ads.net^$generichide", "https://ads.net/a.js", kPage, "script", 'b'},
                {"||ads.net^$redirect=noopjs", "https://ads.net/a.js", kPage, "script", 'b'},
                {"||ads.net^$redirect-rule=noopjs", "https://ads.net/a.js", kPage, "script", '.'},
                {"||ads.net^$csp=script-src 'none'", "https://ads.net/a.js", kPage, "script", '.'},
                {"||ads.net^$removeparam=x", "https://ads.net/a.js", kPage, "script", '.'},
            });
}

TEST(NetworkMatch, PageDomains) {
  // An excluded domain wins over an included one: with "example.com|~news.example.com" the page on
  // news is spared and the one on www is not. "example.*" needs a whole label before the suffix,
  // so notexample.de fails. With no page address a rule that names domains cannot match, but one
  // that only excludes them does. "denyallow=" and "to=" look at the host of the request, not at
  // that of the page.
  run_table("domains",
            {
                {"||t.net^$domain=example.com", "https://t.net/", kPage, "script", 'b'},
                {"||t.net^$domain=example.com", "https://t.net/", "https://example.org/", "script", '.'},
                {"||t.net^$domain=~news.example.com", "https://t.net/", kPage, "script", '.'},
                {"||t.net^$domain=~news.example.com", "https://t.net/", "https://example.com/", "script", 'b'},
                {"||t.net^$domain=example.com|~news.example.com", "https://t.net/", kPage, "script", '.'},
                {"||t.net^$domain=example.com|~news.example.com", "https://t.net/", "https://www.example.com/",
                 "script", 'b'},
                {"||t.net^$from=example.*", "https://t.net/", "https://www.example.co.uk/", "script", 'b'},
                {"||t.net^$domain=example.*", "https://t.net/", "https://example.de/", "script", 'b'},
                {"||t.net^$domain=example.*", "https://t.net/", "https://notexample.de/", "script", '.'},
                {"||t.net^$domain=~example.*", "https://t.net/", "https://example.fr/", "script", '.'},
                {"||t.net^$domain=example.com", "https://t.net/", "", "script", '.'},
                {"||t.net^$domain=~example.com", "https://t.net/", "", "script", 'b'},
                {"*$script,domain=example.com,denyallow=cdn.org", "https://cdn.org/a.js", kPage, "script", '.'},
                {"*$script,domain=example.com,denyallow=cdn.org", "https://other.org/a.js", kPage, "script", 'b'},
                {"*$script,to=ads.org", "https://x.ads.org/a.js", kPage, "script", 'b'},
                {"*$script,to=ads.org", "https://ads.com/a.js", kPage, "script", '.'},
            });
}

TEST(NetworkMatch, Parties) {
  run_table("party", {
                         {"||t.net^$third-party", "https://t.net/", kPage, "script", 'b'},
                         {"||t.net^$3p", "https://t.net/", "https://www.t.net/", "script", '.'},
                         {"||t.net^$first-party", "https://t.net/", "https://www.t.net/", "script", 'b'},
                         {"||t.net^$1p", "https://t.net/", kPage, "script", '.'},
                         {"||t.net^$~third-party", "https://t.net/", kPage, "script", '.'},
                         {"||t.net^$~first-party", "https://cdn.t.net/", "https://t.net/", "script", '.'},
                         // Registrable domains decide, not host names: co.uk is a public suffix.
                         {"||a.co.uk^$3p", "https://a.co.uk/", "https://b.co.uk/", "script", 'b'},
                         {"||t.net^$strict1p", "https://t.net/", "https://www.t.net/", "script", '.'},
                         {"||t.net^$strict1p", "https://t.net/x", "https://t.net/", "script", 'b'},
                         {"||t.net^$strict3p", "https://cdn.t.net/", "https://t.net/", "script", 'b'},
                         // Options alone: every address.
                         {"$ping,third-party", "https://t.net/p", kPage, "ping", 'b'},
                         {"$ping,third-party", "https://t.net/p", kPage, "image", '.'},
                     });
}

TEST(NetworkMatch, TypesMethodsAndCase) {
  // A rule without types matches a websocket but not a pop-up, which has to be named or covered by
  // "$all". "$~script" matches the other types, as the image row shows. Letter case is ignored in
  // the address as in the rule, unless $match-case is set.
  run_table("types", {
                         {"||t.net^$script", "https://t.net/", kPage, "script", 'b'},
                         {"||t.net^$script", "https://t.net/", kPage, "image", '.'},
                         {"||t.net^$~script", "https://t.net/", kPage, "script", '.'},
                         {"||t.net^$~script", "https://t.net/", kPage, "image", 'b'},
                         {"||t.net^$xhr,css", "https://t.net/", kPage, "stylesheet", 'b'},
                         {"||t.net^$xmlhttprequest", "https://t.net/", kPage, "xmlhttprequest", 'b'},
                         {"||t.net^$frame", "https://t.net/", kPage, "sub_frame", 'b'},
                         {"||t.net^$subdocument", "https://t.net/", kPage, "script", '.'},
                         {"||t.net^$document", "https://t.net/", "https://t.net/", "document", 'b'},
                         {"||t.net^$doc", "https://t.net/", "https://t.net/", "document", 'b'},
                         {"||t.net^$popup", "https://t.net/", kPage, "popup", 'b'},
                         {"||t.net^", "https://t.net/", kPage, "popup", '.'},
                         {"||t.net^$all", "https://t.net/", kPage, "popup", 'b'},
                         {"||t.net^", "https://t.net/", kPage, "websocket", 'b'},
                         {"||t.net^$ping", "https://t.net/", kPage, "ping", 'b'},
                         {"||t.net^$font,media", "https://t.net/", kPage, "media", 'b'},
                         {"||t.net^$other", "https://t.net/", kPage, "other", 'b'},
                         {"/Banner/$match-case", "https://t.net/Banner/", kPage, "image", 'b'},
                         {"/Banner/$match-case", "https://t.net/banner/", kPage, "image", '.'},
                         {"/Banner/", "https://t.net/bAnNeR/", kPage, "image", 'b'},
                         {"/BANNER[0-9]/$match-case", "https://t.net/BANNER1/", kPage, "image", 'b'},
                         {"/BANNER[0-9]/$match-case", "https://t.net/banner1/", kPage, "image", '.'},
                     });
  // The tables send their requests as GET, so the method option is tested on engines built here,
  // with the method passed to verdict.
  Engine post_only = engine_of("||t.net^$method=post");
  EXPECT_EQ(verdict(post_only, "https://t.net/", kPage, "xmlhttprequest", kMethodPost), 'b');
  EXPECT_EQ(verdict(post_only, "https://t.net/", kPage, "xmlhttprequest", kMethodGet), '.');
  // A negated method leaves the others: "~get" spares GET and still blocks POST.
  Engine not_get = engine_of("||t.net^$method=~get");
  EXPECT_EQ(verdict(not_get, "https://t.net/", kPage, "xmlhttprequest", kMethodGet), '.');
  EXPECT_EQ(verdict(not_get, "https://t.net/", kPage, "xmlhttprequest", kMethodPost), 'b');
}

TEST(NetworkMatch, ConditionalBlocksForThisBrowser) {
  // Conditions are evaluated as for a desktop WebKit browser: env_safari holds, while
  // env_chromium, env_firefox and cap_html_filtering do not. "!#else" takes the opposite of its
  // "!#if", "||" needs one true side, and "!" turns round the whole group in brackets.
  Engine engine = engine_of(
      "!#if env_safari\n||webkit.net^\n!#endif\n"
      "!#if env_chromium\n||chromium.net^\n!#else\n||notchromium.net^\n!#endif\n"
      "!#if cap_html_filtering || env_firefox\n||html.net^\n!#endif\n"
      "!#if !(ext_ubol && env_mobile)\n||desktop.net^\n!#endif\n");
  EXPECT_EQ(verdict(engine, "https://webkit.net/", kPage, "script"), 'b');
  EXPECT_EQ(verdict(engine, "https://chromium.net/", kPage, "script"), '.');
  EXPECT_EQ(verdict(engine, "https://notchromium.net/", kPage, "script"), 'b');
  EXPECT_EQ(verdict(engine, "https://html.net/", kPage, "script"), '.');
  // At least one side of "ext_ubol && env_mobile" is false, so the negated group is true and the
  // rule stays.
  EXPECT_EQ(verdict(engine, "https://desktop.net/", kPage, "script"), 'b');
}

TEST(NetworkMatch, AddressesWithoutHostCannotBeChecked) {
  // One request is assigned again and again, failures included, so a later assign must not suffer
  // from an earlier one that failed.
  Request request;
  for (const char* url : {"about:blank", "data:text/html,x", "", "https://", "https:///path", "//host/x"})
    EXPECT_FALSE(request.assign(url, kPage, kTypeOther, kMethodGet)) << url;
  // User info, port, path, query and fragment fall away, as does the dot after "COM", and the host
  // is lower-cased, so rules can be compared with one spelling.
  ASSERT_TRUE(request.assign("https://user:pw@Ads.Example.COM.:8443/p?q#f", kPage, kTypeOther, kMethodGet));
  EXPECT_EQ(request.host(), "ads.example.com");
  // A label of 300 letters is far beyond what DNS allows, 63 to a label and 253 to a name, and the
  // address is refused.
  EXPECT_FALSE(request.assign("https://" + std::string(300, 'a') + ".com/", kPage, kTypeOther, kMethodGet));
  // The colons inside the brackets are part of the IPv6 host; the port begins at the one after
  // "]". The brackets stay in the host.
  ASSERT_TRUE(request.assign("http://[::1]:8080/x", kPage, kTypeOther, kMethodGet));
  EXPECT_EQ(request.host(), "[::1]");
}

// The host is read in one pass over the authority: after the last "@",
// up to a port, without trailing dots; "@" or "://" past the authority
// change nothing.
TEST(NetworkMatch, HostSpansOfAddresses) {
  struct Case {
    const char* url;
    const char* host;  // null: no host
  } cases[] = {
      {"https://a@b@c/x", "c"},         {"https://u:p@h:1/", "h"},      {"https://a:b:c@d:e:f/", "d"},
      {"https://h/p@x", "h"},           {"https://h?x@y", "h"},         {"https://h#@y", "h"},
      {"http://x/y://z", "x"},          {"https://a.b.c.:8/", "a.b.c"}, {"https://[::1]", "[::1]"},
      {"https://u@[::1]:80/", "[::1]"}, {"https://[::1", nullptr},      {"https://:80/", nullptr},
      {"https://u@/", nullptr},         {"https://./", nullptr},        {"://x", nullptr},
  };
  for (const auto& c : cases) {
    // find_host reports the host as a span of the address, from begin up to but not including end,
    // and copies nothing.
    size_t begin = 0, end = 0;
    bool found = find_host(c.url, begin, end);
    // A wrong answer here stops the test before the null host of a row is compared as text.
    ASSERT_EQ(found, c.host != nullptr) << c.url;
    if (found) {
      // The span is taken from the address as written.
      EXPECT_EQ(std::string_view(c.url).substr(begin, end - begin), c.host) << c.url;
    }
  }
}

TEST(NetworkMatch, EmptyEngineMatchesNothing) {
  FilterSet set;
  Engine engine = Engine::build(set);
  // Building from a set that was given no list must work, and leaves requests unblocked.
  EXPECT_EQ(verdict(engine, "https://ads.net/", kPage, "script"), '.');
  // The count shows that no rule is made up on the way, which the single verdict above could not
  // prove.
  EXPECT_EQ(engine.network_rule_count(), 0u);
}

}  // namespace
}  // namespace orvel::adblock
