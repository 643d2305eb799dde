/*
 * Checks how the usage record travels between a UsageTracker and its file. load_usage builds a
 * tracker from the file and a given instant; save_usage writes a changed one back, at most every
 * 30 seconds unless forced. The instants are passed in, so the interval is tested without waiting.
 * Most checks load the file again and compare whole records, which tests both directions together.
 */
#include "win/limits/usage_tracker.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/vault/sealed.h"
#include "support/blocked_writes.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::win {
namespace {

using namespace std::chrono_literals;
using testing::read_bytes;
using testing::write_bytes;

class UsageFile : public ::testing::Test {
 protected:
  // Starts each test without a data key, so files are plain JSON even after a test that set one.
  void SetUp() override { testing::use_data_key(std::nullopt); }

  // Every field is filled, so one lost in writing or reading breaks the comparison.
  static sideapps::Usage sample() {
    return {.days = {{"2026-03-09", {{"a.vn", 1200}}}, {"2026-03-10", {{"a.vn", 61}, {"b.vn", 2}}}},
            .today = "2026-03-10",
            .extra = {{"a.vn", 300}},
            .skipped = {"b.vn"}};
  }

  // Saves `usage` at once, as the quit does.
  void store(const sideapps::Usage& usage) {
    UsageTracker tracker;
    tracker.usage = usage;
    // Set by hand, because even a forced save skips a tracker that is not marked as changed.
    tracker.dirty = true;
    save_usage(tracker, file, start, true);
    // The flag is cleared only by a save that went through, so this also proves the write.
    ASSERT_FALSE(tracker.dirty);
  }

  testing::TempDir dir;
  const std::filesystem::path file = dir / "usage.json";
  const platform::Instant start = platform::Clock::now();
};

TEST_F(UsageFile, NoFileStartsAnEmptyCleanTracker) {
  const UsageTracker tracker = load_usage(file, start);
  EXPECT_EQ(tracker.usage, sideapps::Usage{});
  // Both instants begin at the load, so no time before it is counted and the first unforced save
  // waits its full 30 seconds.
  EXPECT_EQ(tracker.last_count, start);
  EXPECT_EQ(tracker.last_save, start);
  EXPECT_FALSE(tracker.dirty);
  EXPECT_EQ(tracker.carry_ms, 0u);
}

TEST_F(UsageFile, ReadsBackAsWrittenPlainAndSealed) {
  store(sample());
  // Pins the exact layout: the order of the keys, the two-space indent and no newline at the end.
  EXPECT_EQ(read_bytes(file),
            "{\n"
            "  \"days\": {\n"
            "    \"2026-03-09\": {\n"
            "      \"a.vn\": 1200\n"
            "    },\n"
            "    \"2026-03-10\": {\n"
            "      \"a.vn\": 61,\n"
            "      \"b.vn\": 2\n"
            "    }\n"
            "  },\n"
            "  \"today\": \"2026-03-10\",\n"
            "  \"extra\": {\n"
            "    \"a.vn\": 300\n"
            "  },\n"
            "  \"skipped\": [\n"
            "    \"b.vn\"\n"
            "  ]\n"
            "}");
  EXPECT_EQ(load_usage(file, start).usage, sample());

  // The sealed save replaces the plain file from above, and the key stays set for the load that
  // follows.
  testing::use_data_key(testing::test_key());
  store(sample());
  EXPECT_TRUE(read_bytes(file).starts_with(vault::seal_magic));
  EXPECT_FALSE(std::filesystem::exists(dir / "usage.tmp"));
  EXPECT_EQ(load_usage(file, start).usage, sample());
}

TEST_F(UsageFile, ABrokenFileGivesAnEmptyRecordAndStaysInPlace) {
  // The large number is 2^64, one more than an unsigned 64-bit count can hold.
  const std::string_view cases[] = {
      R"({"today":"2026-03-10","today":"2026-03-11"})",  // a key twice
      R"({"days":{"2026-03-10":{"a.vn":-1}}})",
      R"({"days":{"2026-03-10":{"a.vn":1.5}}})",
      R"({"days":{"2026-03-10":{"a.vn":18446744073709551616}}})",
      R"({"extra":{"a.vn":"60"}})",
      R"({"skipped":"a.vn"})",
      R"([])",
      "{",
      "ORVENC1 but not sealed",
  };
  for (const std::string_view bytes : cases) {
    write_bytes(file, bytes);
    EXPECT_EQ(load_usage(file, start).usage, sideapps::Usage{}) << bytes;
    // Loading neither rewrites nor renames the file, so its bytes are still there after a failed
    // read.
    EXPECT_EQ(read_bytes(file), bytes);
    EXPECT_FALSE(std::filesystem::exists(dir / "usage.bad")) << bytes;
  }
}

TEST_F(UsageFile, MissingKeysAreEmptyAndUnknownOnesIgnored) {
  write_bytes(file, R"({"today":"2026-03-10","later":{"x":[1]},"skipped":["a.vn"]})");
  EXPECT_EQ(load_usage(file, start).usage,
            (sideapps::Usage{.days = {}, .today = "2026-03-10", .extra = {}, .skipped = {"a.vn"}}));
}

TEST_F(UsageFile, SavesAtMostEveryThirtySecondsUnlessForcedAndOnlyWhenChanged) {
  UsageTracker tracker = load_usage(file, start);
  // Forcing lifts the interval, not the need for a change: 40 seconds on, a clean tracker still
  // writes nothing.
  save_usage(tracker, file, start + 40s, true);
  EXPECT_FALSE(std::filesystem::exists(file));  // nothing changed

  tracker.usage = sample();
  tracker.dirty = true;
  save_usage(tracker, file, start + 29s, false);
  EXPECT_FALSE(std::filesystem::exists(file));
  // The bound is inclusive: 29 s after the load is too soon, exactly 30 s is enough.
  save_usage(tracker, file, start + 30s, false);
  EXPECT_EQ(load_usage(file, start).usage, sample());
  EXPECT_EQ(tracker.last_save, start + 30s);
  EXPECT_FALSE(tracker.dirty);

  tracker.usage.skipped.clear();
  tracker.dirty = true;
  save_usage(tracker, file, start + 31s, false);
  EXPECT_EQ(load_usage(file, start).usage, sample());  // too soon
  // One second after the last save, only the force lets this through.
  save_usage(tracker, file, start + 31s, true);
  EXPECT_TRUE(load_usage(file, start).usage.skipped.empty());
}

TEST_F(UsageFile, AFailedSaveIsLoggedAndTriedAgain) {
  // Held in an optional so that the block can be lifted halfway through the test.
  std::optional<testing::BlockedWrites> blocked(std::in_place);  // the write cannot go through
  UsageTracker tracker = load_usage(file, start);
  tracker.usage = sample();
  tracker.dirty = true;
  {
    testing::LogCapture log;
    save_usage(tracker, file, start + 30s, false);
    const auto warnings = log.messages(log::Level::Warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("không lưu được thời gian sử dụng: ")) << warnings[0];
  }
  EXPECT_TRUE(tracker.dirty);
  // The failed try counts for the interval too, so unforced saves are not repeated at every call
  // while writing is impossible. The next one would be due at 60 s, which is why the save at 45 s
  // has to be forced.
  EXPECT_EQ(tracker.last_save, start + 30s);
  EXPECT_FALSE(std::filesystem::exists(file));

  blocked.reset();
  save_usage(tracker, file, start + 45s, true);  // the save at quit
  EXPECT_FALSE(tracker.dirty);
  EXPECT_EQ(load_usage(file, start).usage, sample());
}

}  // namespace
}  // namespace orvel::win
