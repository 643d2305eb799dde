#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/settings/settings_json.h"
#include "random_settings.h"

namespace orvel {
namespace {

// Any record, however odd its contents, comes back unchanged from its file
// text and from its value form.
TEST(SettingsRoundTrip, RandomRecordsSurviveTextAndValue) {
  testing::RandomSettings random(20261216);
  for (int i = 0; i < 300; ++i) {
    const Settings record = random.next();
    std::string text;
    write_settings_json(record, text);
    auto from_text = settings_from_text(text);
    ASSERT_TRUE(from_text.ok()) << from_text.message() << "\n" << text;
    ASSERT_EQ(*from_text, record) << text;

    auto from_value = settings_from_value(settings_to_value(record));
    ASSERT_TRUE(from_value.ok()) << from_value.message();
    ASSERT_EQ(*from_value, record) << text;
  }
}

TEST(SettingsRoundTrip, DefaultRecordSurvivesBothForms) {
  std::string text;
  write_settings_json(default_settings(), text);
  EXPECT_EQ(*settings_from_text(text), default_settings());
  EXPECT_EQ(*settings_from_value(settings_to_value(default_settings())), default_settings());
}

}  // namespace
}  // namespace orvel
