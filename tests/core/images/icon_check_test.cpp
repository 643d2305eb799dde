#include "core/images/icon_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/images/icon_headers.h"
#include "support/files.h"
#include "support/icon_cases.h"
#include "support/icon_images.h"

namespace orvel::images {
namespace {

using namespace orvel::testing;

// What a stand-in toolkit was asked, in order.
struct ToolkitCalls {
  std::vector<std::pair<std::string, std::string>> calls;
  bool answer = true;
  ToolkitDecode decoder() {
    return [this](std::string_view loader, std::string_view bytes) {
      calls.emplace_back(loader, bytes);
      return answer;
    };
  }
};

TEST(IconCheck, WithoutToolkitEachKindIsJudgedByItsLibraryOrItsHeaders) {
  for (const IconCase& c : icon_cases()) {
    EXPECT_EQ(is_usable_icon(c.bytes, {}), c.usable) << c.name;
  }
}

TEST(IconCheck, TheToolkitDecidesGifsAndBitmapIcons) {
  struct Case {
    std::string name;
    std::string bytes;
    bool usable_when_toolkit_refuses;
  };
  for (const Case& c : std::vector<Case>{
           {"gif", make_gif(16, 16), false},
           {"bitmap ico", bmp_ico(16), false},
           {"png ico", png_ico(16), true},
           {"png", make_png(16, 16), true},
           {"jpeg", make_jpeg(16, 16), true},
           {"webp", make_webp(16, 16), true},
       }) {
    ToolkitCalls refusing{.calls = {}, .answer = false};
    EXPECT_EQ(is_usable_icon(c.bytes, refusing.decoder()), c.usable_when_toolkit_refuses) << c.name;
    ToolkitCalls accepting;
    EXPECT_TRUE(is_usable_icon(c.bytes, accepting.decoder())) << c.name;
  }
}

TEST(IconCheck, TheToolkitGetsTheWholeGifAndEachBitmapAloneNeverAPng) {
  ToolkitCalls toolkit;
  const std::string gif = make_gif(16, 16);
  ASSERT_TRUE(is_usable_icon(gif, toolkit.decoder()));
  ASSERT_EQ(toolkit.calls.size(), 1u);
  EXPECT_EQ(toolkit.calls[0], std::make_pair(std::string("gif"), gif));

  toolkit.calls.clear();
  const std::string small = make_bmp(16, 16), large = make_bmp(48, 48);
  ASSERT_TRUE(
      is_usable_icon(make_ico({{16, 16, small}, {32, 32, make_png(32, 32)}, {48, 48, large}}), toolkit.decoder()));
  ASSERT_EQ(toolkit.calls.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(toolkit.calls[i].first, "ico");
    // A file of its own: a one-entry directory right before the picture.
    const std::string& alone = toolkit.calls[i].second;
    const auto entries = read_ico_directory(alone);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1u);
    const uint32_t side = i == 0 ? 16 : 48;
    EXPECT_EQ((*entries)[0].size, (PixelSize{side, side}));
    EXPECT_EQ((*entries)[0].picture, i == 0 ? small : large);
    EXPECT_EQ(alone.size(), 22 + (i == 0 ? small : large).size());
  }
}

TEST(IconCheck, TheToolkitNeverSeesWhatTheHeadersRefuse) {
  ToolkitCalls toolkit;
  for (const IconCase& c : icon_cases()) {
    if (!c.usable) {
      EXPECT_FALSE(is_usable_icon(c.bytes, toolkit.decoder())) << c.name;
    }
  }
  // Truncated and damaged PNG pictures inside an ICO are libpng's to refuse,
  // so only bitmaps whose headers pass may ever reach the toolkit: the one
  // good bitmap beside a bad PNG in "ico one bad picture of two".
  ASSERT_EQ(toolkit.calls.size(), 1u);
  EXPECT_EQ(toolkit.calls[0].second, make_ico({{16, 16, make_bmp(16, 16)}}));
}

TEST(IconHeaders, BitmapSizesAsTheToolkitReadsThem) {
  struct Case {
    int32_t width, height;  // as the bitmap's header states them
    std::optional<PixelSize> size;
  };
  for (const Case& c : std::vector<Case>{
           {16, 32, PixelSize{16, 16}},
           {0, 0, PixelSize{256, 256}},
           {16, 1, PixelSize{16, 256}},
           {2000, 64, PixelSize{2000, 32}},
           {-16, 32, std::nullopt},
           {16, -32, std::nullopt},
       }) {
    const std::string ico =
        make_ico({{16, 16, make_bmp(16, 16, {.header_width = c.width, .header_height = c.height})}});
    const auto entries = read_ico_directory(ico);
    ASSERT_TRUE(entries.has_value());
    // bmp_picture reads 0 as "the usual": state the zeros by hand.
    std::string picture((*entries)[0].picture);
    if (c.width == 0) picture.replace(4, 4, std::string(4, '\0'));
    if (c.height == 0) picture.replace(8, 4, std::string(4, '\0'));
    IcoEntry entry = (*entries)[0];
    entry.picture = picture;
    EXPECT_EQ(bmp_entry_size(entry), c.size) << c.width << " x " << c.height;
  }
}

TEST(IconHeaders, GifScreenAndEveryPictureAreRead) {
  EXPECT_EQ(gif_screen_size(make_gif(300, 20)), (PixelSize{300, 20}));
  EXPECT_EQ(gif_screen_size(std::string_view("GIF87a\x10\0\x20\0", 10)), (PixelSize{16, 32}));
  EXPECT_FALSE(gif_screen_size(std::string_view("GIF88a\x10\0\x20\0", 10)).has_value());
  EXPECT_FALSE(gif_screen_size(std::string_view("GIF87a\x10\0\x20", 9)).has_value());
  // A comment and an application block between pictures are stepped over;
  // a second picture too large is found past them.
  std::string two = make_gif(16, 16);
  two.pop_back();  // the trailer
  two += std::string(
      "\x21\xFE\x03"
      "abc\0\x21\xFF\x0B"
      "NETSCAPE2.0\x03\x01\0\0\0",
      26);
  const std::string second = make_gif(16, 16, {.frame_width = 2000, .frame_height = 1});
  two += second.substr(19 + 8);  // its picture and trailer, past header, colours and extension
  EXPECT_TRUE(gif_frames_within(two, 2000));
  EXPECT_FALSE(gif_frames_within(two, 1999));
  // No trailer is no fault; a stray byte between blocks is.
  const std::string gif = make_gif(4, 4);
  EXPECT_TRUE(gif_frames_within(gif.substr(0, gif.size() - 1), 1024));
  std::string stray = gif.substr(0, 19);
  stray.push_back('\x01');
  stray.append(gif.substr(19));
  EXPECT_FALSE(gif_frames_within(stray, 1024));
}

// The fuzz target's seeds are icons that pass: mutations then start from
// every path of the check rather than from its first refusal.
TEST(IconCheck, FuzzSeedsAreUsableIcons) {
  const std::filesystem::path seeds = std::filesystem::path(ORVEL_SOURCE_DIR) / "fuzz/corpus/icon_check_fuzz";
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    EXPECT_TRUE(is_usable_icon(read_bytes(entry.path()), {})) << entry.path();
    ++count;
  }
  EXPECT_GE(count, 6u);
}

}  // namespace
}  // namespace orvel::images
