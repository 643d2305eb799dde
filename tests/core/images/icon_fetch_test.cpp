/*
 * Checks how a site icon's bytes are obtained, whether decoded from a data address or fetched over
 * HTTP, and which types, sizes and hosts are refused. Decoding and the content type rule are
 * called directly. The FaviconFetch cases point fetch_favicon at a stub server on loopback through
 * a fake resolver, and the server's request list then tells an address refused beforehand from a
 * reply rejected afterwards. The last test fills an icon folder, and needs the data key installed
 * before it works out a file path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/images/icon_fetch.h"
#include "core/images/site_icon_path.h"
#include "support/data_key.h"
#include "support/fake_resolver.h"
#include "support/icon_images.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

namespace orvel::images {
namespace {

using orvel::testing::make_png;

// Packs up to three bytes into a 24-bit group and writes it as four 6-bit letters; bytes missing
// from a short last group count as zero. For "a" the group is 0x610000, whose first two letters
// have the values 24 and 16, so the result is "YQ==".
std::string base64(std::string_view bytes) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    // With r bytes left, the first r + 1 places carry data and the others are padding: one byte
    // gives two letters and "==", two give three letters and "=", three or more fill all four.
    for (size_t k = 0; k < 4; ++k) out.push_back(k <= bytes.size() - i ? alphabet[(group >> (18 - 6 * k)) & 63] : '=');
  }
  return out;
}

TEST(IconFetch, DataAddressesCarryTheirOwnBytesWithinTheLimits) {
  const std::string png = make_png(16, 16);
  struct Case {
    std::string name, address;
    std::optional<std::string> bytes;
  };
  // An address without a type still decodes, and text not marked base64 comes back unchanged, so
  // "%89" stays three characters. The size limit is inclusive: kMaxIconBytes passes and one byte
  // more gives nothing.
  const Case cases[] = {
      {"base64 PNG", "data:image/png;base64," + base64(png), png},
      {"raw bytes", "data:image/png," + png, png},
      {"no percent-decoding", "data:image/png,%89PNG", "%89PNG"},
      {"no comma", "data:image/png;base64", std::nullopt},
      {"bad base64", "data:image/png;base64,@@@@", std::nullopt},
      {"no type", "data:;base64,YQ==", "a"},
      {"512 KiB", "data:image/png," + std::string(kMaxIconBytes, 'a'), std::string(kMaxIconBytes, 'a')},
      {"one byte more", "data:image/png," + std::string(kMaxIconBytes + 1, 'a'), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(data_url_bytes(c.address), c.bytes) << c.name;
}

TEST(IconFetch, TheIconFetcherJudgesContentTypesByTheirVisibleText) {
  struct Case {
    std::optional<std::string> type;
    bool allowed;
  };
  // A missing type is allowed but an empty one is refused, so the two must stay distinct. Matching
  // is case-sensitive, which is why "Image/png" fails.
  const Case cases[] = {
      {std::nullopt, true},
      {"image/png", true},
      {"image/x-icon;\tq=1", true},
      {"", false},
      {"text/html", false},
      {"Image/png", false},
      {"application/octet-stream", false},
      {"image/png\x01", true},  // bytes that are not visible text: not judged
      {"t\xC3\xA9xt/html", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(icon_content_type_allowed(c.type ? std::optional<std::string_view>(*c.type) : std::nullopt), c.allowed)
        << c.type.value_or("(none)");
}

class FaviconFetch : public ::testing::Test {
 protected:
  orvel::testing::StubHttpServer server;
  orvel::testing::FakeResolver fake;

  std::string at(const std::string& path, const std::string& host = "127.0.0.1") const {
    return "http://" + host + ":" + std::to_string(server.port()) + path;
  }
  IconFetchConfig config() const {
    return IconFetchConfig{.user_agent = "Orvel test", .resolver = fake.public_resolver(true)};
  }
  std::optional<std::string> fetch(const std::string& path) { return fetch_favicon(at(path), config()); }
};

TEST_F(FaviconFetch, OnlyAWholeUsablePictureIsAnIcon) {
  const std::string png = make_png(32, 32);
  server.set("/icon.png", 200, "Content-Type: image/png\r\n", png);
  server.set("/untyped", 200, "", png);
  server.set("/gone.png", 404, "Content-Type: image/png\r\n", png);
  // Both this body and the Location target are usable icons, so getting nothing proves that the
  // redirect is not followed and that its own body is not taken.
  server.set("/moved.png", 301, "Location: /icon.png\r\n", png);
  server.set("/page", 200, "Content-Type: text/html\r\n", "<html><title>x</title></html>");
  server.set("/icon.svg", 200, "Content-Type: image/svg+xml\r\n", "<svg xmlns='http://www.w3.org/2000/svg'/>");
  server.set("/huge.png", 200, "Content-Type: image/png\r\n", make_png(3000, 3000));
  server.set("/broken.png", 200, "Content-Type: image/png\r\n", png.substr(0, png.size() / 2));
  // The zeros alone fill the limit, so the reply exceeds it by the size of the PNG, whatever that
  // is.
  server.set("/long", 200, "Content-Type: image/png\r\n", png + std::string(kMaxIconBytes, '\0'));

  EXPECT_EQ(fetch("/icon.png"), png);
  EXPECT_EQ(fetch("/untyped"), png);  // the bytes say what it is
  for (const char* path : {"/gone.png", "/moved.png", "/page", "/icon.svg", "/huge.png", "/broken.png", "/long"})
    EXPECT_EQ(fetch(path), std::nullopt) << path;
  // The page's own user agent goes with the request.
  for (const auto& request : server.requests()) EXPECT_EQ(request.header("User-Agent"), "Orvel test");
}

TEST_F(FaviconFetch, AddressesThatAreNotWebOrDataOrTooLongFetchNothing) {
  const std::string png = make_png(16, 16);
  server.set("/icon.png", 200, "Content-Type: image/png\r\n", png);
  for (const std::string& address : {std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/icon.png"),
                                     std::string("blob:http://127.0.0.1/1"), std::string("javascript:1")})
    EXPECT_EQ(fetch_favicon(address, config()), std::nullopt) << address;
  // A page's multi-megabyte data address is not a site icon, nor is
  // 600 KB of picture in one.
  EXPECT_EQ(fetch_favicon("data:image/png;base64," + base64(png) + std::string(kMaxIconAddress, 'A'), config()),
            std::nullopt);
  // The zeros bring the picture to exactly 600,000 bytes, above the 512 KiB (524,288 bytes)
  // allowed for decoded data.
  EXPECT_EQ(fetch_favicon("data:image/png," + png + std::string(600'000 - png.size(), '\0'), config()), std::nullopt);
  EXPECT_EQ(fetch_favicon("data:image/svg+xml;base64," + base64("<svg/>"), config()), std::nullopt);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(FaviconFetch, AHostOnTheLocalNetworkIsNeverContacted) {
  server.set("/icon.png", 200, "Content-Type: image/png\r\n", make_png(16, 16));
  fake.map("intranet.example", {"10.0.0.1"});
  // One public address does not redeem the host: a single private one among its answers is enough
  // to refuse it.
  fake.map("mixed.example", {"93.184.216.34", "192.168.0.7"});
  IconFetchConfig strict = config();
  strict.resolver = fake.public_resolver(false);
  EXPECT_EQ(fetch_favicon(at("/icon.png", "intranet.example"), config()), std::nullopt);
  EXPECT_EQ(fetch_favicon(at("/icon.png", "mixed.example"), config()), std::nullopt);
  EXPECT_EQ(fetch_favicon(at("/icon.png"), strict), std::nullopt);  // loopback without the test's leave
  EXPECT_TRUE(server.requests().empty());
}

TEST(SiteIconFetcher, HostsOnTheLocalNetworkOrAlreadyKnownAreNeverContacted) {
  orvel::testing::use_data_key(orvel::testing::test_key());
  orvel::testing::TempDir dir;
  orvel::testing::FakeResolver fake;
  fake.map("intranet.example", {"10.0.0.1"});
  fake.map("known.example", {"93.184.216.34"});
  const std::filesystem::path folder = dir / "site-icons";
  std::filesystem::create_directories(folder);
  // The path depends on the data key, so the key is installed first. The content is not a real
  // icon: the file's presence alone must stop a fetch.
  std::ofstream(*site_icon_path(folder, "known.example")) << "kept";
  IconFetchConfig config{.user_agent = "Orvel test", .resolver = fake.public_resolver(false)};
  fetch_site_icons_into(folder, {"intranet.example", "known.example", "bad_host", "www."}, config);
  // The intranet host was looked up and refused: nothing written for it.
  EXPECT_EQ(fake.asked(), (std::vector<std::string>{"intranet.example", "intranet.example"}));
  EXPECT_FALSE(std::filesystem::exists(*site_icon_path(folder, "intranet.example")));
  std::ifstream kept(*site_icon_path(folder, "known.example"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

}  // namespace
}  // namespace orvel::images
