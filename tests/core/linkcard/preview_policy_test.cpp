/*
 * Pins down which addresses preview_url_allowed accepts from their text alone. One table holds
 * hosts and schemes that are turned down, a second sets refused paths and queries beside similar
 * accepted ones, and the last test fixes the length limit.
 */
#include "core/linkcard/preview_policy.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel::linkcard {
namespace {

TEST(PreviewUrlAllowed, RefusesBeforeAnyLookup) {
  for (const char* url : {
           "http://2130706433/",
           "http://0x7f000001/",
           "http://0177.0.0.1/",
           "http://127.1/",
           "http://0/",
           "http://[::1]/",
           "http://[::ffff:127.0.0.1]/",
           "http://[2606:4700::1111]/",
           "http://LOCALHOST/",
           "http://x.localhost/",
           "http://printer.local/",
           "http://nas.lan/",
           "http://db.internal/",
           "http://intranet/",
           "http://u:p@example.com/",
           "http://u@example.com/",
           "http://10.1.2.3/",
           "http://169.254.169.254/latest/meta-data",
           "http://172.16.0.1/",
           "http://172.31.255.255/",
           "http://192.168.1.1/",
           "ftp://example.com/",
           "file:///etc/passwd",
           "javascript:alert(1)",
           "/relative/path",
       })
    EXPECT_FALSE(preview_url_allowed(url)) << url;
}

TEST(PreviewUrlAllowed, RefusesActingLinksAndFiles) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.com/Account/LogOut", false},
      {"https://example.com/page?Token=abc", false},
      {"https://example.com/downloads/", false},
      {"https://example.com/verifying-email", false},
      {"https://shop.example/cart/add?id=3", false},
      {"https://example.com/v1/api/items", false},
      {"https://example.com/?next=/sign_out", false},
      {"https://example.com/report.PDF", false},
      {"https://example.com/report.pdf?page=2", false},
      {"https://example.com/archive.tar.gz", false},
      {"https://example.com/song.mp3#t=10", false},
      {"https://example.com/release-1.2/notes", true},
      {"https://example.com/file.pdf/", true},
      {"https://example.com/notes?file=a.pdf", true},
      {"https://example.com/", true},
      {"https://vnexpress.net/thoi-su/chinh-tri-4712345.html", true},
      {"http://100.64.1.1/", true},  // refused when resolved, not here
      {"http://172.32.0.1/", true},
      {"http://8.8.8.8/", true},
  };
  for (const auto& c : cases) EXPECT_EQ(preview_url_allowed(c.url), c.allowed) << c.url;
}

TEST(PreviewUrlAllowed, TakesAddressesUpTo2048Bytes) {
  // The base is 20 bytes, so 2028 letters reach the limit and 2029 pass it by one.
  const std::string base = "https://example.com/";
  EXPECT_TRUE(preview_url_allowed(base + std::string(2048 - base.size(), 'a')));
  EXPECT_FALSE(preview_url_allowed(base + std::string(2049 - base.size(), 'a')));
}

}  // namespace
}  // namespace orvel::linkcard
