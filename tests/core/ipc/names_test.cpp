// The command and page-message names, their order and the shape of each
// variant's payload.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/ipc/cmd.h"
#include "core/ipc/cmd_decode.h"
#include "core/ipc/content_msg.h"

namespace orvel::ipc {
namespace {

// The number of fields of each command, in the order of `Cmd` (0: none).
constexpr std::array<std::size_t, kCmdCount> kCmdFieldCounts = {
    0, 6, 2, 1, 5, 4, 1, 1, 1, 2, 2, 0, 1, 3, 0, 0, 0, 0, 0, 2, 2, 1, 1, 1, 3, 3, 2, 1, 1, 1, 3, 4, 2,
    1, 1, 1, 5, 1, 0, 1, 0, 4, 2, 1, 2, 0, 1, 0, 3, 1, 3, 3, 1, 2, 1, 0, 0, 0, 3, 0, 0, 1, 1, 2, 2, 3,
    1, 1, 2, 1, 1, 0, 2, 1, 2, 0, 6, 0, 0, 0, 1, 2, 1, 0, 0, 2, 2, 2, 4, 2, 2, 2, 1, 2, 0, 1, 1, 1, 1,
    2, 1, 1, 2, 0, 0, 2, 2, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 2, 1, 2, 0, 1, 2, 0, 0, 1, 1, 3, 2, 2};

// Index 8, mediaFound, has 6 fields. An initializer list that is too short is filled up with zeros
// and still compiles, while one that is too long does not.
constexpr std::array<std::size_t, kContentMsgCount> kContentFieldCounts = {1, 2, 13, 1, 6, 0, 1, 0, 6, 0, 1,
                                                                           1, 3, 1,  1, 0, 0, 0, 1, 1, 0};

// An empty struct counts as 0 without needing a json_record overload, since the branch not chosen
// is discarded at compile time.
template <class T>
std::size_t field_count() {
  if constexpr (std::is_empty_v<T>) {
    return 0;
  } else {
    return json_record(json::Tag<T>{}).fields.size();
  }
}

template <class V, std::size_t... I>
std::array<std::size_t, sizeof...(I)> field_counts(std::index_sequence<I...>) {
  return {field_count<std::variant_alternative_t<I, V>>()...};
}

std::string capitalised(std::string_view name) {
  std::string out(name);
  // The name must not be empty. The cast to unsigned char is needed because std::toupper is
  // undefined for a negative char.
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

template <class V, std::size_t... I>
void expect_record_names(std::string_view family, std::span<const std::string_view> names, std::index_sequence<I...>) {
  auto check = [&]<class T>(std::size_t index) {
    if constexpr (!std::is_empty_v<T>) {
      // MediaReport is exempt from the naming pattern only; field_counts makes no such exception.
      if constexpr (!std::is_same_v<T, MediaReport>) {
        // For navigate in Cmd the expected name is struct variant Cmd::Navigate.
        EXPECT_EQ(json_record(json::Tag<T>{}).name,
                  "struct variant " + std::string(family) + "::" + capitalised(names[index]));
      }
    }
  };
  (check.template operator()<std::variant_alternative_t<I, V>>(I), ...);
}

TEST(Names, CommandsHaveTheirFieldsInTheirPlace) {
  EXPECT_EQ(field_counts<Cmd>(std::make_index_sequence<kCmdCount>{}), kCmdFieldCounts);
  expect_record_names<Cmd>("Cmd", kCmdNames, std::make_index_sequence<kCmdCount>{});
  // This guards the table itself: an entry missing at its end would be filled with 0 and raise the
  // count.
  EXPECT_EQ(std::count(kCmdFieldCounts.begin(), kCmdFieldCounts.end(), 0u), 34);
}

TEST(Names, PageMessagesHaveTheirFieldsInTheirPlace) {
  EXPECT_EQ(field_counts<ContentMsg>(std::make_index_sequence<kContentMsgCount>{}), kContentFieldCounts);
  expect_record_names<ContentMsg>("ContentMsg", kContentMsgNames, std::make_index_sequence<kContentMsgCount>{});
}

TEST(Names, EveryNameIsFoundAtItsIndex) {
  // A set drops duplicates, so a name used twice would make it smaller than kCmdCount.
  EXPECT_EQ(std::set<std::string_view>(kCmdNames.begin(), kCmdNames.end()).size(), kCmdCount);
  for (std::size_t i = 0; i < kCmdCount; ++i) {
    auto index = cmd_variant_from_name(kCmdNames[i]);
    ASSERT_TRUE(index) << kCmdNames[i];
    EXPECT_EQ(*index, i);
  }
  // The loop above would still pass if the list and the lookup were reordered together; these
  // fixed positions would not.
  EXPECT_EQ(kCmdNames.front(), "ready");
  EXPECT_EQ(kCmdNames[12], "navigate");
  EXPECT_EQ(kCmdNames[63], "setSetting");
  EXPECT_EQ(kCmdNames[126], "clearBrowsingData");
  EXPECT_EQ(kCmdNames[128], "bookmarkSearch");
  EXPECT_EQ(kCmdNames.back(), "answerDownloads");
  EXPECT_EQ(kContentMsgNames[8], "mediaFound");
}

TEST(Names, AnUnknownNameListsEveryCommand) {
  std::string expected = "unknown variant `Ready`, expected one of ";
  for (std::size_t i = 0; i < kCmdCount; ++i) expected += (i ? ", `" : "`") + std::string(kCmdNames[i]) + "`";
  EXPECT_EQ(cmd_variant_from_name("Ready").message(), expected);
  // The match is exact: case counts, as Ready shows, and a trailing space is not trimmed.
  EXPECT_FALSE(cmd_variant_from_name(""));
  EXPECT_FALSE(cmd_variant_from_name("ready "));
}

}  // namespace
}  // namespace orvel::ipc
