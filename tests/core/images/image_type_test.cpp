/*
 * Pins down two sets of rules: how an image's kind is told from its leading bytes, and how a host
 * name becomes the name of its icon file. The host is first reduced to a key, then hashed with the
 * data key if there is one. File names are compared with fixed values, because a changed result
 * would leave stored icons unfindable.
 */
#include "core/images/image_type.h"

#include <gtest/gtest.h>

#include <string>

#include "core/images/site_icon_path.h"
#include "support/data_key.h"

namespace orvel::images {
namespace {

using namespace std::string_literals;

TEST(ImageType, KindByTheLeadingBytes) {
  struct Case {
    std::string bytes;
    std::string_view type;
    bool image;
  };
  // "image/x-icon" is also the fallback for unknown bytes, so the type alone does not prove an
  // image; SVG gets its own type yet does not count as image data. The s suffix keeps zero bytes
  // that would otherwise end the string early.
  for (const Case& c : std::vector<Case>{
           {"\x89PNG\r\n\x1a\n"s, "image/png", true},
           {"\xFF\xD8\xFF\xE0", "image/jpeg", true},
           {"\xFF\xD8", "image/jpeg", true},
           {"\xFF\xD8\xFF", "image/jpeg", true},
           {"\xFF", "image/x-icon", false},
           {"GIF89a", "image/gif", true},
           {"RIFF\x10\0\0\0WEBPVP8 "s, "image/webp", true},
           {"RIFF\x10\0\0\0WAVE"s, "image/x-icon", false},
           {"RIFF\x10\0\0\0WEB"s, "image/x-icon", false},
           {"<svg xmlns='x'/>", "image/svg+xml", false},
           {"<?xml version='1.0'?><svg/>", "image/svg+xml", false},
           {"<?xm", "image/x-icon", false},
           {"\0\0\1\0"s, "image/x-icon", true},
           {"\0\0\1"s, "image/x-icon", false},
           {"\0\0\2\0"s, "image/x-icon", false},
           {"<!doctype html>", "image/x-icon", false},
           {"", "image/x-icon", false},
       }) {
    EXPECT_EQ(sniff_image_mime(c.bytes), c.type) << c.bytes;
    EXPECT_EQ(is_image_data(c.bytes), c.image) << c.bytes;
  }
}

TEST(SiteIconPath, HostKeys) {
  struct Case {
    std::string host;
    std::optional<std::string> key;
  };
  for (const Case& c : std::vector<Case>{
           {"example.com", "example.com"},
           {"www.www.example.com", "example.com"},
           {" \twww.Example.COM\n", "example.com"},
           // Capitals are lowered only after the prefix is taken off.
           {"WWW.example.com", "www.example.com"},
           {"xn--bcher-kva.example", "xn--bcher-kva.example"},
           {"a..b", std::nullopt},
           {"a_b.example", std::nullopt},
           {"a/b", std::nullopt},
           {"www.", std::nullopt},
           {"", std::nullopt},
           {std::string(199, 'a'), std::string(199, 'a')},
           {std::string(200, 'a'), std::nullopt},
       }) {
    EXPECT_EQ(icon_host_key(c.host), c.key) << c.host;
  }
}

// The names must stay what earlier runs wrote, with the key and without.
TEST(SiteIconPath, FileNamesAreKeyedHashes) {
  const vault::DataKey key = testing::test_key();
  EXPECT_EQ(site_icon_file_name("example.com", nullptr), "a58092ba1ffed5b32dec271b57038abf.img");
  EXPECT_EQ(site_icon_file_name("example.com", &key), "bc5ce64ecd1df8ce824bdbae2c633397.img");

  // site_icon_path takes no key argument and uses the installed one, so the key must be set before
  // the call and cleared before the unkeyed case.
  testing::use_data_key(key);
  EXPECT_EQ(site_icon_path("/icons", "www.example.com"),
            std::filesystem::path("/icons") / site_icon_file_name("example.com", &key));
  EXPECT_EQ(site_icon_path("/icons", "a..b"), std::nullopt);
  testing::use_data_key(std::nullopt);
  EXPECT_EQ(site_icon_path("/icons", "example.com"),
            std::filesystem::path("/icons") / site_icon_file_name("example.com", nullptr));
}

}  // namespace
}  // namespace orvel::images
