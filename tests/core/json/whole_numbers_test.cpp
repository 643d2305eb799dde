// The browser's own records keep some counts and times as doubles; a whole
// value among them is written as an integer, the way the stored files and
// the pages' messages give it, and reads back as the same double.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/downloads/downloads_file.h"
#include "core/json/json.h"
#include "core/tabs/page_security.h"
#include "core/tabs/session_file.h"

namespace orvel {
namespace {

std::string number_text(double value) {
  return json::to_text(value, json::Layout::Compact);
}

TEST(WholeNumbers, ADoubleIsWrittenAsAnIntegerWhenItIsOne) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1700000000.0, "1700000000"},
      {-3.0, "-3"},
      {9007199254740992.0, "9007199254740992"},  // 2^53, the largest whole run a double holds exactly
      {1.5, "1.5"},
      {-0.25, "-0.25"},
      {1e300, "1e300"},
      {18014398509481984.0, "1.8014398509481984e16"},  // beyond 2^53: a float
      {std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(number_text(c.value), c.text) << c.value;
    if (!std::isfinite(c.value)) continue;
    const Result<double> back = json::from_text<double>(number_text(c.value));
    ASSERT_TRUE(back.ok()) << c.text;
    EXPECT_EQ(*back, c.value) << c.text;
  }
}

TEST(WholeNumbers, EveryWriterOfDoublesGivesWholeValuesAsIntegers) {
  tabs::PageSecurity certified = tabs::new_page_state("https://a.vn/");
  certified.valid_from = 1700000000;
  certified.valid_to = 1.7e9 + 0.5;
  downloads::Download idle;
  idle.id = 1;
  idle.url = "https://a.vn/f";
  downloads::Download running = idle;
  running.speed = 2048;
  tabs::SavedSession split;
  split.tabs = {tabs::SavedTab{}, tabs::SavedTab{}};
  split.split = tabs::SavedSplit{0, 1, 1.0};
  const struct {
    const char* writer;
    std::function<std::string()> write;
    const char* holds;
  } cases[] = {
      {"a new page's security state",
       [] { return json::to_text(tabs::new_page_state("https://a.vn/"), json::Layout::Compact); },
       R"("validFrom":0,"validTo":0,)"},
      {"a certificate's dates", [&] { return json::to_text(certified, json::Layout::Compact); },
       R"("validFrom":1700000000,"validTo":1700000000.5,)"},
      {"a download at rest", [&] { return downloads::downloads_json({idle}); }, R"("speed":0,)"},
      {"a running download", [&] { return downloads::downloads_json({running}); }, R"("speed":2048,)"},
      {"the session's split", [&] { return tabs::serialize_saved_session(split); }, R"("ratio": 1)"},
  };
  for (const auto& c : cases) {
    const std::string text = c.write();
    EXPECT_NE(text.find(c.holds), std::string::npos) << c.writer << ": " << text;
  }
}

}  // namespace
}  // namespace orvel
