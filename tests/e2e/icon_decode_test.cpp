#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/images/icon_check.h"
#include "e2e/gtk_fixture.h"
#include "support/icon_cases.h"
#include "support/icon_images.h"

namespace orvel::platform {
namespace {

using namespace orvel::testing;
using images::is_usable_icon;

// The icon check runs on worker threads, with the toolkit's decoder.
TEST_F(GtkPlatformTest, TheToolkitDecoderJudgesTheIconTableOffTheMainThread) {
  const auto decoder = platform_->image_decoder();
  ASSERT_TRUE(decoder);
  const std::vector<IconCase> cases = icon_cases();
  std::vector<char> usable(cases.size());
  std::thread worker([&] {
    for (size_t i = 0; i < cases.size(); ++i) usable[i] = is_usable_icon(cases[i].bytes, decoder);
  });
  worker.join();
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(usable[i] != 0, cases[i].usable) << cases[i].name;
}

// Pictures whose headers are sound but whose data the toolkit cannot read:
// only it can refuse them.
TEST_F(GtkPlatformTest, TheToolkitRefusesWhatTheHeadersCannotTell) {
  const auto decoder = platform_->image_decoder();
  struct Case {
    std::string name;
    std::string bytes;
  };
  for (const Case& c : std::vector<Case>{
           {"gif of 13-bit codes", make_gif(16, 16, {.code_size = 13})},
           {"run-length bitmap", make_ico({{16, 16, make_bmp(16, 16, {.compression = 1})}})},
           {"bitmap of 7 bits a pixel", make_ico({{16, 16, make_bmp(16, 16, {.bit_count = 7})}})},
           {"sound bitmap beside a bad one",
            make_ico({{16, 16, make_bmp(16, 16)}, {16, 16, make_bmp(16, 16, {.bit_count = 7})}})},
       }) {
    EXPECT_TRUE(is_usable_icon(c.bytes, {})) << c.name;
    EXPECT_FALSE(is_usable_icon(c.bytes, decoder)) << c.name;
  }
}

// Loaders are made by name, and only these two: bytes of another kind are
// never sniffed into another loader. The toolkit's icon loader has no PNG
// pictures, which is why the check gives those to libpng.
TEST_F(GtkPlatformTest, TheToolkitDecoderOnlyHasGifAndIcoAndOutlivesThePlatform) {
  const auto decoder = platform_->image_decoder();
  EXPECT_TRUE(decoder("gif", make_gif(16, 16)));
  EXPECT_TRUE(decoder("ico", bmp_ico(16)));
  EXPECT_FALSE(decoder("gif", bmp_ico(16)));
  EXPECT_FALSE(decoder("ico", make_gif(16, 16)));
  EXPECT_FALSE(decoder("ico", png_ico(16)));
  EXPECT_FALSE(decoder("png", make_png(16, 16)));
  EXPECT_FALSE(decoder("svg", "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'/>"));
  EXPECT_FALSE(decoder("gif", ""));
  window_.reset();
  platform_.reset();
  EXPECT_TRUE(decoder("gif", make_gif(16, 16)));
}

}  // namespace
}  // namespace orvel::platform
