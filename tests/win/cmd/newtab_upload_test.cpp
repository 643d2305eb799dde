// The new-tab page's own background: only a real picture of the four kinds
// the page can show is stored, sealed, and each upload names it anew.

#include "win/cmd/newtab_upload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/paths/paths.h"
#include "core/vault/sealed.h"
#include "support/blocked_writes.h"
#include "support/data_key.h"
#include "support/files.h"
#include "win/cmd/command_fixture.h"

namespace orvel::win::testing {
namespace {

namespace fs = std::filesystem;

std::string base64(std::string_view bytes) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "png body";
const std::string kIco = std::string("\0\0\1\0\1\0", 6) + "icon body";
const std::string kSvg = "<svg xmlns='http://www.w3.org/2000/svg'><script>alert(1)</script></svg>";

class NewtabUpload : public CommandWindow {
 protected:
  NewtabUpload() { orvel::testing::use_data_key(orvel::testing::test_key()); }
  ~NewtabUpload() override { orvel::testing::use_data_key(std::nullopt); }

  fs::path stored() const { return dir / "newtab-bg.img"; }
};

TEST_F(NewtabUpload, OnlyAPictureOfTheFourKindsIsTaken) {
  struct Case {
    std::string name;
    std::string data;
  };
  const Case refused[] = {
      {"an icon", "data:image/x-icon;base64," + base64(kIco)},
      {"an SVG picture", "data:image/svg+xml;base64," + base64(kSvg)},
      {"no base64 marker", "data:image/png," + kPng},
      {"no comma", "data:image/png;base64"},
      {"not an image address", "data:text/html;base64," + base64(kPng)},
      {"too short a head", "data:image;base64," + base64(kPng)},
      {"text that is no base64", "data:image/png;base64,@@@@"},
      {"base64 longer than 16,777,216 bytes", "data:image/png;base64," + base64(kPng) + std::string(16'777'216, 'A')},
  };
  for (const Case& c : refused) {
    run(ipc::cmd::NewtabUpload{c.data});
    EXPECT_FALSE(fs::exists(stored())) << c.name;
    EXPECT_EQ(app.settings.newtab_bg, "default") << c.name;
    EXPECT_FALSE(app.settings_dirty) << c.name;
    EXPECT_TRUE(services.calls.empty()) << c.name;
  }
}

TEST_F(NewtabUpload, APictureIsStoredSealedUnderANewNameEachTime) {
  run(ipc::cmd::NewtabUpload{"data:image/png;base64,  " + base64(kPng) + "\n"});
  ASSERT_TRUE(fs::exists(stored()));
  EXPECT_NE(orvel::testing::read_bytes(stored()), kPng) << "sealed on disk";
  vault::ReadResult opened = vault::read_sealed_file(stored());
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.value(), kPng);
  const std::string first = app.settings.newtab_bg;
  EXPECT_TRUE(first.starts_with("custom:")) << first;
  EXPECT_TRUE(app.settings_dirty);
  EXPECT_EQ(services.calls, std::vector<std::string>{"push_settings"});

  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  run(ipc::cmd::NewtabUpload{"data:image/png;base64," + base64(kPng)});
  EXPECT_NE(app.settings.newtab_bg, first);
}

TEST_F(NewtabUpload, AFailedWriteKeepsTheOldBackground) {
  run(ipc::cmd::NewtabUpload{"data:image/png;base64," + base64(kPng)});
  const std::string before = app.settings.newtab_bg;
  app.settings_dirty = false;
  {
    orvel::testing::BlockedWrites blocked;  // the write cannot happen
    run(ipc::cmd::NewtabUpload{"data:image/gif;base64," + base64("GIF89a other picture")});
  }
  EXPECT_EQ(app.settings.newtab_bg, before);
  EXPECT_FALSE(app.settings_dirty);
  EXPECT_EQ(vault::read_sealed_file(stored()).value(), kPng);
}

}  // namespace
}  // namespace orvel::win::testing
