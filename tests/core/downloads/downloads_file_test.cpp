/*
 * Checks the way of a download list into its file and back. The list is written as JSON text, and
 * reading mends each record to what a new run should see, such as a download that was still
 * running. Loading from disk adds the sealing, the log and the downloads.bad copy. The first tests
 * work on strings alone, while the LoadDownloads fixture uses real files in a temporary folder.
 * Its tests set the data key first, since that shared key decides whether a sealed file can be
 * opened.
 */
#include "core/downloads/downloads_file.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "core/downloads/download_id.h"
#include "core/vault/sealed.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::downloads {
namespace {

// Fields derive from the id, so a mixed-up record shows at once: id 7 gives /d/7.bin, started 1007
// and ended 2007.
Download record(uint64_t id, std::string_view state = kDone) {
  Download d;
  d.id = id;
  d.url = fmt::format("https://example.com/{}.bin", id);
  d.path = fmt::format("/d/{}.bin", id);
  d.file = fmt::format("{}.bin", id);
  d.state = state;
  d.started = 1000 + id;
  d.ended = 2000 + id;
  return d;
}

// extra goes in right after the state, so it must begin with its own comma. The doubled braces are
// how fmt writes a literal one.
std::string stored(uint64_t id, std::string_view extra = "") {
  return fmt::format(R"({{"id":{},"url":"https://e.com/{}","state":"done"{}}})", id, id, extra);
}

TEST(DownloadsJson, CompactThirteenKeysInOrderWithoutPrivateRecords) {
  Download d = record(7);
  d.received = 5;
  d.total = -1;
  d.error = "x\"y";
  d.speed = 1.5;
  d.missing = true;
  d.recent = true;
  // tab and sample_at get values so that they would show in the text if they were written; neither
  // is among the thirteen keys.
  d.tab = 3;
  d.sample_at = 99;
  // Stands first in the list below, so leaving it out must not leave a comma behind.
  Download hidden = record(8);
  hidden.incognito = true;
  EXPECT_EQ(downloads_json({hidden, d}),
            R"([{"id":7,"url":"https://example.com/7.bin","path":"/d/7.bin","file":"7.bin","received":5,)"
            R"("total":-1,"state":"done","error":"x\"y","started":1007,"ended":2007,"speed":1.5,)"
            R"("missing":true,"recent":true}])");
  EXPECT_EQ(downloads_json({hidden}), "[]");
  EXPECT_EQ(downloads_json({}), "[]");
  // JSON has no number for NaN or infinity. Writing null keeps the text readable, and reading
  // takes null as speed 0.
  for (double odd : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    d.speed = odd;
    EXPECT_NE(downloads_json({d}).find(R"("speed":null)"), std::string::npos);
  }
}

TEST(DecodeDownloads, ANewRunTakesFinishedNamedRecords) {
  // Records 2 and 3 were still under way, 4 has an unknown state, 5 failed with its own error, 6
  // carries values to reset and keys to ignore, and the last two have no usable id or address.
  const std::string text = "[" + stored(1) + "," +
                           R"({"id":2,"url":"https://e.com/a/b.zip?q","state":"paused","started":50})" + "," +
                           R"({"id":3,"url":"https://e.com/3","state":"progress","started":50,"ended":60})" + "," +
                           R"({"id":4,"url":"https://e.com/4","state":"weird","error":"old"})" + "," +
                           R"({"id":5,"url":"https://e.com/5","state":"failed","error":"Lỗi mạng","file":"f"})" + "," +
                           stored(6, R"(,"speed":null,"recent":true,"missing":true,"tab":9,"extra":[1,{"a":2}])") +
                           "," + R"({"id":0,"url":"https://e.com/0"})" + "," + R"({"id":9,"url":""})" + "]";
  const Result<DownloadsRead> read = decode_downloads(text);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_TRUE(read->warnings.empty());
  const DownloadList& l = read->list;
  ASSERT_EQ(l.size(), 6u);  // id 0 and the empty address are gone
  EXPECT_EQ(l[0].state, kDone);
  EXPECT_EQ(l[0].file, "1");
  EXPECT_EQ(l[1].state, kFailed);
  EXPECT_EQ(l[1].error, "Orvel đã đóng khi đang tải");
  EXPECT_EQ(l[1].ended, 50u);  // was 0: the start
  EXPECT_EQ(l[1].file, "b.zip");
  // An end that was stored is kept, even though the state changes.
  EXPECT_EQ(l[2].ended, 60u);
  EXPECT_EQ(l[3].state, kFailed);
  // An unknown state is treated as a download cut off by closing, so the stored "old" gives way to
  // that message. Record 5 was already failed and keeps its text.
  EXPECT_EQ(l[3].error, "Orvel đã đóng khi đang tải");
  EXPECT_EQ(l[4].error, "Lỗi mạng");
  EXPECT_EQ(l[4].file, "f");
  // The stored text had recent and missing as true and tab as 9; a new run starts without them.
  EXPECT_FALSE(l[5].recent);
  EXPECT_FALSE(l[5].missing);
  EXPECT_EQ(l[5].speed, 0);
  EXPECT_EQ(l[5].tab, 0u);
}

TEST(DecodeDownloads, KeepsTheNewest400AfterDroppingUnusableRecords) {
  // Two records without a usable id come first. If the list were cut to 400 before they were
  // dropped, just 398 would be left.
  std::string text = "[" + std::string(R"({"id":0,"url":"x"},{"url":"x"})");
  for (uint64_t id = 1; id <= 450; ++id) text += "," + stored(id);
  text += "]";
  const Result<DownloadsRead> read = decode_downloads(text);
  ASSERT_TRUE(read.ok()) << read.message();
  const DownloadList& list = read->list;
  ASSERT_EQ(list.size(), 400u);
  // Newest means nearest the front, whatever the id: 1 to 400 stay, and 401 to 450 are cut from
  // the end.
  EXPECT_EQ(list.front().id, 1u);
  EXPECT_EQ(list.back().id, 400u);
}

TEST(DecodeDownloads, RefusesWhatIsNotAList) {
  // The last two begin as good lists, but one has text after its closing bracket and the other is
  // not closed. Neither may yield the record that was already read.
  const std::string_view bad[] = {"", "{}", "not json", R"([{"id":1,"url":"u"}] x)", R"([{"id":1,"url":"u"})"};
  for (std::string_view text : bad) EXPECT_FALSE(decode_downloads(text).ok()) << text;
}

// One record that is not of the list's form costs that record alone: the
// others around it stay, and each one left out is named by its place.
TEST(DecodeDownloads, ARecordThatDoesNotReadIsLeftOutAlone) {
  // The rows cover a value that is no object, a key given twice, a negative number for the
  // unsigned started, and digits in a string, which are not converted to a number.
  const struct {
    std::string_view record;
    std::string_view warning;
  } cases[] = {
      {"1", "downloads.json: bỏ qua [1]: invalid type: integer `1`, expected struct Download"},
      {R"({"id":4,"id":5,"url":"u"})", "downloads.json: bỏ qua [1]: duplicate field `id`"},
      {R"({"id":4,"url":"u","started":-1})", "downloads.json: bỏ qua [1]: invalid value: integer `-1`, expected u64"},
      {R"({"id":4,"url":"u","received":"5"})", "downloads.json: bỏ qua [1]: invalid type: string \"5\", expected i64"},
  };
  for (const auto& c : cases) {
    // The bad record has index 1, counted from 0 as in the warning. The good ones behind it show
    // that reading goes on past it.
    const std::string text = "[" + stored(1) + "," + std::string(c.record) + "," + stored(2) + "," + stored(3) + "]";
    const Result<DownloadsRead> read = decode_downloads(text);
    ASSERT_TRUE(read.ok()) << c.record << ": " << read.message();
    ASSERT_EQ(read->list.size(), 3u) << c.record;
    EXPECT_EQ(read->list[0].id, 1u);
    EXPECT_EQ(read->list[1].id, 2u);
    EXPECT_EQ(read->list[2].id, 3u);
    EXPECT_EQ(read->warnings, std::vector<std::string>{std::string(c.warning)}) << c.record;
  }
}

class LoadDownloads : public ::testing::Test {
 protected:
  // The key lives outside the fixture, so one left set would carry over into the next test.
  void TearDown() override { testing::use_data_key(std::nullopt); }
  std::filesystem::path file() const { return dir_ / "downloads.json"; }
  testing::TempDir dir_;
};

// A missing file, or a sealed one while the run has no key, is no damage:
// nothing is said and the file stays.
TEST_F(LoadDownloads, AMissingOrLockedFileGivesAnEmptyListSilently) {
  testing::use_data_key(testing::test_key());
  ASSERT_TRUE(vault::write_sealed_file(file(), "[" + stored(1) + "]").ok());
  const std::string sealed = testing::read_bytes(file());
  // Taking the key away after the write leaves a properly sealed file that cannot be opened now.
  testing::use_data_key(std::nullopt);
  ASSERT_FALSE(vault::data_key());  // looked for (and logged) before the capture
  testing::LogCapture logs;
  EXPECT_TRUE(load_downloads(file()).empty());
  EXPECT_TRUE(load_downloads(dir_ / "none.json").empty());
  EXPECT_TRUE(logs.records().empty());
  EXPECT_EQ(testing::read_bytes(file()), sealed);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "downloads.bad"));
}

// A file that is no list at all is set aside whole, as every stored file
// is, so that the next save does not write over it.
TEST_F(LoadDownloads, AFileThatIsNoListIsLoggedAndSetAside) {
  testing::use_data_key(testing::test_key());
  ASSERT_TRUE(vault::data_key());  // loaded (and logged) before the capture
  // The second is sound JSON, but an object where a list is needed.
  const std::string_view contents[] = {"not json", "{\"id\":1}", "ORVENC1 cut short"};
  for (std::string_view bytes : contents) {
    testing::write_bytes(file(), bytes);
    testing::LogCapture logs;
    EXPECT_TRUE(load_downloads(file()).empty()) << bytes;
    const auto warnings = logs.messages(log::Level::Warn);
    ASSERT_EQ(warnings.size(), 1u) << bytes;
    EXPECT_NE(warnings[0].find(file().string()), std::string::npos) << warnings[0];
    EXPECT_FALSE(std::filesystem::exists(file())) << bytes;
    // The name downloads.bad is fixed, so each turn must replace the bytes set aside by the turn
    // before.
    EXPECT_EQ(testing::read_bytes(dir_ / "downloads.bad"), bytes);
  }
}

// One record that does not read costs only itself: the others load, the
// record is named in the log, and the file as found is kept as
// downloads.bad, since the next save holds only what was read.
TEST_F(LoadDownloads, ABadRecordIsLoggedAndTheFileKeptAsFound) {
  testing::use_data_key(testing::test_key());
  const std::string text = "[" + stored(3) + "," + stored(2, ",\"started\":-1") + "," + stored(1) + "]";
  ASSERT_TRUE(vault::write_sealed_file(file(), text).ok());
  const std::string as_found = testing::read_bytes(file());
  // Gives others the right to read the file, so that the last check can tell whether the copy gets
  // owner-only rights or just takes over those of the file.
  std::filesystem::permissions(file(), std::filesystem::perms::others_read, std::filesystem::perm_options::add);
  testing::LogCapture logs;
  const DownloadList list = load_downloads(file());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 3u);
  EXPECT_EQ(list[1].id, 1u);
  EXPECT_EQ(logs.messages(log::Level::Warn),
            std::vector<std::string>{"downloads.json: bỏ qua [1]: invalid value: integer `-1`, expected u64"});
  // The copy is compared with the raw bytes on disk, so it must be the sealed form and not the
  // opened text.
  EXPECT_EQ(testing::read_bytes(dir_ / "downloads.bad"), as_found);
  EXPECT_EQ(testing::read_bytes(file()), as_found) << "the file itself stays until the next save";
  EXPECT_EQ(std::filesystem::status(dir_ / "downloads.bad").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(LoadDownloads, ReadsASealedFileRepairsBadTextAndRaisesTheNextId) {
  testing::use_data_key(testing::test_key());
  // The id counter is shared with other tests in the process, so the high id is set relative to it
  // rather than fixed.
  const uint64_t high = next_download_id() + 1000;
  // The byte FF cannot occur in UTF-8. Loading puts U+FFFD, the bytes EF BF BD, in its place and
  // keeps the record.
  const std::string text = "[" + stored(high, ",\"file\":\"a\xff.bin\"") + "," + stored(3) + "]";
  ASSERT_TRUE(vault::write_sealed_file(file(), text).ok());
  ASSERT_NE(testing::read_bytes(file()).substr(0, 7), "[{\"id\":");  // sealed at rest
  const DownloadList list = load_downloads(file());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].file, "a\xEF\xBF\xBD.bin");
  // This call also uses up high + 1, so the check at the end must get something greater.
  EXPECT_EQ(next_download_id(), high + 1);
  // A file of smaller ids never lowers the counter.
  testing::write_bytes(file(), "[" + stored(2) + "]");
  (void)load_downloads(file());
  EXPECT_GT(next_download_id(), high + 1);
}

TEST_F(LoadDownloads, WhatIsSavedComesBackAsTheNextRunSeesIt) {
  testing::use_data_key(testing::test_key());
  // One record still running, one finished and one cancelled: the first must come back as failed,
  // the other two in the state they had.
  DownloadList list{record(12, kProgress), record(11), record(10, kCancelled)};
  list[0].speed = 300;
  list[0].recent = true;
  ASSERT_TRUE(vault::write_sealed_file(file(), downloads_json(list)).ok());
  const DownloadList back = load_downloads(file());
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].state, kFailed);
  EXPECT_EQ(back[0].speed, 0);
  EXPECT_FALSE(back[0].recent);
  Download expected = record(11);
  // A finished record passes through saving, sealing and loading with nothing changed.
  EXPECT_EQ(back[1], expected);
  EXPECT_EQ(back[2].state, kCancelled);
}

}  // namespace
}  // namespace orvel::downloads
