/*
 * Checks the JSON made from limit figures: the object for the chip, and the usage message that
 * joins the limit list, the day's usage record and the presets. Expected objects are parsed from
 * text and compared as values.
 */
#include "core/limits/limit_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/sideapps/limit_host.h"

namespace orvel::limits {
namespace {

constexpr std::string_view kDay = "2026-03-10";

TEST(LimitJson, TheChipRowCarriesTheSecondsLeftNeverBelowZero) {
  // Already 200 s past the allowance: an unsigned allowed - used would wrap to a huge number, so
  // left has to stop at 0.
  const LimitUsage over{.host = "a.vn", .used = 2000, .allowed = 1800, .limit = 30, .status = LimitStatus::Over};
  EXPECT_EQ(limit_chip_json(over), json::Value::parse(R"({"host":"a.vn","state":"over","used":2000,
                                                          "allowed":1800,"limit":30,"left":0})"));
  const LimitUsage warning{.host = "a.vn", .used = 1600, .allowed = 1800, .limit = 30, .status = LimitStatus::Warning};
  EXPECT_EQ(limit_chip_json(warning)["left"], 200);
  EXPECT_EQ(limit_chip_json(warning)["state"], "warning");
  EXPECT_TRUE(limit_chip_json(std::nullopt).is_null());
}

TEST(LimitJson, TheUsageMessageHasTodaysFiguresOfEveryLimitInListOrder) {
  sideapps::Usage usage{.days = {{std::string(kDay), {{"b.vn", 100}, {"a.vn", 1800}}}},
                        .today = std::string(kDay),
                        .extra = {{"b.vn", 60}},
                        .skipped = {}};
  // Rows follow this list, which is not in host order. b.vn is allowed 5 * 60 + 60 extra = 360 s,
  // and c.vn gets a row although the record has no entry for it.
  const TimeLimit limits[] = {{"b.vn", 5}, {"a.vn", 30}, {"c.vn", 720}};
  const json::Value message = usage_json(limits, false, usage, kDay);
  EXPECT_EQ(message["type"], "usage");
  EXPECT_EQ(message["on"], false);
  EXPECT_EQ(message["day"], kDay);
  EXPECT_EQ(message["rows"], json::Value::parse(R"([
      {"host":"b.vn","minutes":5,"used":100,"allowed":360,"state":"within"},
      {"host":"a.vn","minutes":30,"used":1800,"allowed":1800,"state":"over"},
      {"host":"c.vn","minutes":720,"used":0,"allowed":43200,"state":"within"}])"));
  ASSERT_EQ(message["presets"].size(), 10u);
  // The j delimiter is needed because the name contains a parenthesis followed by a quote, which
  // would end a plain raw string.
  EXPECT_EQ(message["presets"][4], json::Value::parse(R"j({"host":"x.com","name":"X (Twitter)"})j"));
}

TEST(LimitJson, EveryPresetIsAHostALimitCanHave) {
  // Normalising must leave a preset host unchanged, or the limit stored for it would carry a
  // different host.
  for (const LimitPreset& preset : limit_presets()) EXPECT_EQ(normalize_limit_host(preset.host), preset.host);
}

}  // namespace
}  // namespace orvel::limits
