/*
 * Feeds media reports from a page into take_media_report and checks the list it keeps. A report
 * can start a new item, add variants to an existing one or be refused, and the returned flag tells
 * whether the list changed. The tests build reports with video() and read an item's variants back
 * in their stored order through urls() and labels(). Limits on files, sources, heights and
 * durations have tests of their own.
 */
#include "core/mediasave/media_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orvel::mediasave {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view kPage = "https://phim.example/xem";

// Keeps the stored order, so a test can check the ranking as well as the content.
std::vector<std::string> urls(const tabs::MediaFile& item) {
  std::vector<std::string> out;
  for (const auto& v : item.variants) out.push_back(v.url);
  return out;
}

std::vector<std::string> labels(const tabs::MediaFile& item) {
  std::vector<std::string> out;
  for (const auto& v : item.variants) out.push_back(v.label);
  return out;
}

// The label is empty and the height is 0 unless given, so by default a quality can come only from
// the address or from the sources' labels.
MediaReport video(std::string url, std::uint32_t height = 0, std::vector<ReportedSource> sources = {}) {
  return {.url = std::move(url),
          .kind = "video",
          .duration = 12.5,
          .label = "",
          .height = height,
          .sources = std::move(sources)};
}

TEST(MediaList, TwoQualitiesOfOneFileBecomeOneItemHighestFirst) {
  std::vector<tabs::MediaFile> list;
  EXPECT_TRUE(take_media_report(list, video("https://cdn.example/clip-720p.mp4"), kPage));
  EXPECT_TRUE(take_media_report(list, video("https://cdn.example/clip-1080p.mp4"), kPage));
  ASSERT_EQ(list.size(), 1u);
  // The item keeps the address and name of the first report, although the later 1080p variant
  // ranks above it.
  EXPECT_EQ(list[0].url, "https://cdn.example/clip-720p.mp4");
  EXPECT_EQ(list[0].name, "clip-720p.mp4");
  EXPECT_THAT(urls(list[0]), ElementsAre("https://cdn.example/clip-1080p.mp4", "https://cdn.example/clip-720p.mp4"));
  EXPECT_THAT(labels(list[0]), ElementsAre("1080p", "720p"));

  // The same address again changes nothing and asks for no snapshot.
  EXPECT_FALSE(take_media_report(list, video("https://cdn.example/clip-1080p.mp4"), kPage));
  EXPECT_EQ(list[0].variants.size(), 2u);
}

TEST(MediaList, WithoutAnyHeightTwoNamesStaySeparate) {
  // Both files are called intro.mp4 and neither shows a height. The shared name alone does not
  // join them, since two folders may well hold different videos.
  std::vector<tabs::MediaFile> list;
  EXPECT_TRUE(take_media_report(list, video("https://cdn.example/a/intro.mp4"), kPage));
  EXPECT_TRUE(take_media_report(list, video("https://cdn.example/b/intro.mp4"), kPage));
  EXPECT_EQ(list.size(), 2u);
}

TEST(MediaList, AddressesThatMayNotBeSavedAreRefused) {
  const char* refused[] = {"blob:https://phim.example/0b1f", "https://cdn.example/index.m3u8?x=1",
                           "https://cdn.example/live.mpd", "ftp://cdn.example/a.mp4"};
  for (const char* url : refused) {
    // A fresh list for each address, so that one wrongly taken cannot hide behind another.
    std::vector<tabs::MediaFile> list;
    EXPECT_FALSE(take_media_report(list, video(url), kPage)) << url;
    EXPECT_THAT(list, IsEmpty()) << url;
  }
  // A refused source is skipped; the report itself stays.
  std::vector<tabs::MediaFile> list;
  EXPECT_TRUE(take_media_report(list,
                                video("https://cdn.example/v.mp4", 0,
                                      {{"blob:https://phim.example/1", "HD"}, {"https://cdn.example/v.m3u8", ""}}),
                                kPage));
  EXPECT_THAT(urls(list[0]), ElementsAre("https://cdn.example/v.mp4"));
}

TEST(MediaList, TheNinthFileIsDroppedUntilTheListEmpties) {
  std::vector<tabs::MediaFile> list;
  for (int i = 1; i <= 8; ++i)
    EXPECT_TRUE(take_media_report(list, video("https://cdn.example/f" + std::to_string(i) + ".mp4"), kPage));
  // The newcomer is turned away and the earlier entries stay: the last item is still f8.
  EXPECT_FALSE(take_media_report(list, video("https://cdn.example/f9.mp4"), kPage));
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list.back().url, "https://cdn.example/f8.mp4");
}

TEST(MediaList, AReportedHeightIsCappedBeforeItIsLabelled) {
  std::vector<tabs::MediaFile> list;
  EXPECT_TRUE(take_media_report(list, video("https://cdn.example/v.mp4", 10000), kPage));
  ASSERT_EQ(list[0].variants.size(), 1u);
  // 10000 is lowered to 8640 first and the label is made from the result, so the two agree.
  EXPECT_EQ(list[0].variants[0].height, 8640u);
  EXPECT_EQ(list[0].variants[0].label, "8640p");
}

TEST(MediaList, ItsOwnAddressAmongItsSourcesIsNotAddedTwice) {
  std::vector<tabs::MediaFile> list;
  // The report's own address comes again among its sources, this time with a label. That gives two
  // variants, not three, and the one labelled 1080p goes first.
  EXPECT_TRUE(
      take_media_report(list,
                        video("https://cdn.example/v.mp4", 0,
                              {{"https://cdn.example/v.mp4", "720p"}, {"https://cdn.example/v-hd.mp4", "1080p"}}),
                        kPage));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_THAT(urls(list[0]), ElementsAre("https://cdn.example/v-hd.mp4", "https://cdn.example/v.mp4"));

  // A later report that names one of its sources belongs to the same item.
  EXPECT_TRUE(take_media_report(list, video("https://cdn.example/other.mp4", 0, {{"https://cdn.example/v-hd.mp4", ""}}),
                                kPage));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].variants.size(), 3u);
}

TEST(MediaList, AtMostEightSourcesOfAReportAndOfAnItem) {
  std::vector<ReportedSource> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back({"https://cdn.example/s" + std::to_string(i) + ".mp4", ""});
  std::vector<tabs::MediaFile> list;
  // The report's own address and twelve sources make 13 candidates for 8 places. Its own address
  // comes first and s0 to s6 fill the rest. None has a height, so they stay in the order given.
  EXPECT_TRUE(take_media_report(list, video("https://cdn.example/v.mp4", 0, twelve), kPage));
  ASSERT_EQ(list[0].variants.size(), 8u);
  EXPECT_EQ(list[0].variants[0].url, "https://cdn.example/v.mp4");
  EXPECT_EQ(list[0].variants[7].url, "https://cdn.example/s6.mp4");
}

TEST(MediaList, KindAndDurationAreTakenSafely) {
  struct Case {
    std::string kind;
    std::optional<double> duration;
    std::string want_kind;
    double want_duration;
    std::string want_name;
  };
  // Only exactly "audio" counts as audio, and other spellings become "video". A negative, infinite
  // or missing duration is stored as 0. The address has no extension, so the name takes the one
  // that goes with the kind: .mp3 for audio, .mp4 for video.
  const Case cases[] = {
      {"audio", 200.0, "audio", 200.0, "song.mp3"},
      {"AUDIO", -1.0, "video", 0, "song.mp4"},
      {"video", std::numeric_limits<double>::infinity(), "video", 0, "song.mp4"},
      {"video", std::nullopt, "video", 0, "song.mp4"},
  };
  for (const Case& c : cases) {
    std::vector<tabs::MediaFile> list;
    EXPECT_TRUE(
        take_media_report(list, {.url = "https://cdn.example/song", .kind = c.kind, .duration = c.duration}, kPage));
    EXPECT_EQ(list[0].kind, c.want_kind) << c.kind;
    EXPECT_EQ(list[0].duration, c.want_duration) << c.kind;
    EXPECT_EQ(list[0].name, c.want_name) << c.kind;
  }
}

}  // namespace
}  // namespace orvel::mediasave
