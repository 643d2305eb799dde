/*
 * Runs save_image_file against a local server and a temporary folder, then compares the result's
 * fields, the files left behind and the requests that arrived. The fixture supplies the server,
 * the folder and the name resolver, and job() builds the request each test starts from. The cases
 * go from data: addresses over downloads and chosen paths to the rule on which pages may reach the
 * local network.
 */
#include "core/mediasave/image_save.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "save_test_support.h"

namespace orvel::mediasave {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::SaveFixture;
namespace fs = std::filesystem;

// The first bytes of a PNG and of a JPEG picture, and a PNG's Base64.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
// The explicit length is needed because of the zero bytes, at which a plain literal would end: 4
// marker bytes, 2 of length, "JFIF" and its closing zero make 11.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11);
constexpr std::string_view kPngBase64 = "iVBORw0KGgoAAAANSUhEUg==";

class ImageSave : public ::testing::Test, public SaveFixture {
 protected:
  // Without a chosen path the picture goes into the folder under a name made from its address and
  // bytes. Tests that want a fixed target set chosen afterwards.
  ImageSaveJob job(std::string image, std::string page) {
    return {.image_url = std::move(image),
            .page_url = std::move(page),
            .folder = folder,
            .chosen = std::nullopt,
            .resolver = names.public_resolver(false),
            .stop = {}};
  }
};

TEST_F(ImageSave, ADataAddressBrokenOverLinesIsSavedAsAPicture) {
  // The 24 Base64 characters are cut into three groups of 8, parted by both kinds of line break
  // and by spaces. They still have to decode to the 16 bytes of kPng.
  const std::string address = fmt::format("data:image/png;base64,{}\n  {}\r\n{}", kPngBase64.substr(0, 8),
                                          kPngBase64.substr(8, 8), kPngBase64.substr(16));
  const ImageSaveResult result = save_image_file(job(address, ""));
  EXPECT_TRUE(result.ok) << result.warning.value_or("");
  // Only the header of a data: address is reported back, not the picture's data.
  EXPECT_EQ(result.url, "data:image/png;base64");
  EXPECT_EQ(result.size, kPng.size());
  EXPECT_EQ(result.path, (folder / "hình ảnh.png").string());
  EXPECT_EQ(read(folder / "hình ảnh.png"), kPng);

  // The next one takes the next free name.
  EXPECT_TRUE(save_image_file(job(address, "")).ok);
  // The order matters to ElementsAre: the space before "(1)" sorts ahead of the dot.
  EXPECT_THAT(files(), ElementsAre("hình ảnh (1).png", "hình ảnh.png"));
}

TEST_F(ImageSave, AnUnreadableDataAddressFailsWithoutAFile) {
  // Three Base64 characters carry 18 bits and two bytes use 16 of them. J stands for 9, binary
  // 001001, so the two bits left over are not zero and the text is refused.
  const ImageSaveResult result = save_image_file(job("data:image/png;base64,QUJ=", ""));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.warning, "không tải được ảnh: địa chỉ ảnh không đọc được");
  EXPECT_THAT(files(), IsEmpty());
}

TEST_F(ImageSave, TheBytesNotTheAddressGiveTheExtension) {
  // Address and content type both claim PNG while the body is a JPEG, and the file becomes
  // photo.jpg.
  server.set("/photo.png", 200, "Content-Type: image/png\r\n", kJpeg);
  const ImageSaveResult result = save_image_file(job(url("/photo.png"), url("/album/1?x=2")));
  EXPECT_TRUE(result.ok) << result.warning.value_or("");
  EXPECT_EQ(result.url, url("/photo.png"));
  EXPECT_THAT(files(), ElementsAre("photo.jpg"));
  EXPECT_EQ(read(folder / "photo.jpg"), kJpeg);

  const auto request = server.requests().at(0);
  // The page was /album/1?x=2, but the image server is told only the page's origin, not its path
  // or query.
  EXPECT_EQ(request.header("Referer"), url("/"));
  EXPECT_EQ(
      request.header("User-Agent"),
      fmt::format("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Orvel/{}", ORVEL_VERSION));
  EXPECT_EQ(request.header("Accept"), "image/avif,image/webp,image/png,image/svg+xml,image/*;q=0.8,*/*;q=0.5");
}

TEST_F(ImageSave, AnErrorStatusGivesTheWouldBePathAndWritesNothing) {
  server.set("/photo.png", 404, "", "không có");
  const ImageSaveResult result = save_image_file(job(url("/photo.png"), url("/")));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.size, 0u);
  // The path is where the picture would have gone; the empty folder below shows that nothing was
  // put there.
  EXPECT_EQ(result.path, (folder / "photo.png").string());
  EXPECT_EQ(result.warning, "không tải được ảnh: HTTP 404");
  EXPECT_THAT(files(), IsEmpty());
}

TEST_F(ImageSave, AChosenPathIsReplacedOnlyOnceTheBytesAreIn) {
  const fs::path chosen = dir / "ảnh của tôi.png";
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // the save starts.
  std::ofstream(chosen) << "cũ";
  server.set("/photo.png", 200, "", kPng);
  // No answer was set for this address, so the download fails, and the file already at the chosen
  // path must keep its old content.
  ImageSaveJob failing = job(url("/missing.png"), url("/"));
  failing.chosen = chosen;
  const ImageSaveResult failed = save_image_file(failing);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.path, chosen.string());
  EXPECT_EQ(read(chosen), "cũ");

  ImageSaveJob saving = job(url("/photo.png"), url("/"));
  saving.chosen = chosen;
  EXPECT_TRUE(save_image_file(saving).ok);
  EXPECT_EQ(read(chosen), kPng);
  // A successful save leaves no partial file beside the target.
  EXPECT_FALSE(fs::exists(dir / "ảnh của tôi.png.part"));
}

// The same guard as media saves: only a page of the local network reaches it.
TEST_F(ImageSave, APageOutsideTheLocalNetworkReachesNothingInIt) {
  server.set("/photo.png", 200, "", kPng);
  struct Case {
    std::string page;
    std::string image;
    bool saved;
  };
  const std::string local = url("/photo.png");
  // The rows from the second on ask for the same picture and differ only in the page, so the page
  // alone decides. An empty page address and a file: page are refused like a public one.
  const Case cases[] = {
      {"http://pub.test/xem", "http://10.0.0.1:" + std::to_string(server.port()) + "/photo.png", false},
      {"http://pub.test/xem", local, false},
      {"http://lost.test/xem", local, false},
      {"file:///home/u/trang.html", local, false},
      {"http://mixed.test/xem", local, false},
      {"", local, false},
      {"http://nas.test/xem", local, true},
  };
  for (const Case& c : cases) {
    const size_t asked = server.requests().size();
    const ImageSaveResult result = save_image_file(job(c.image, c.page));
    EXPECT_EQ(result.ok, c.saved) << c.page << " " << c.image;
    // A refusal must come before any connection, so the server's request count may rise only for
    // the saved row.
    EXPECT_EQ(server.requests().size(), asked + (c.saved ? 1 : 0)) << c.page << " " << c.image;
    // Removing a file that does not exist is no error, so this also works after a refusal.
    fs::remove(folder / "photo.png");
  }
  // A data: address needs no network at all.
  EXPECT_TRUE(save_image_file(job(fmt::format("data:image/png;base64,{}", kPngBase64), "http://pub.test/")).ok);
}

}  // namespace
}  // namespace orvel::mediasave
