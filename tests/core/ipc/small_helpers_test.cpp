/*
 * Checks two small functions of the IPC layer: one brings a colour into a single form or refuses
 * it, the other writes the source of a message as text.
 */
#include <gtest/gtest.h>

#include "core/ipc/hex_color.h"
#include "core/ipc/ipc_source.h"

namespace orvel::ipc {
namespace {

TEST(NormalizeHexColor, GivesSmallLettersOrNothing) {
  struct Case {
    const char* text;
    std::optional<std::string> expected;
  };
  // Space around a colour is dropped, but "# abcde" is refused although it has seven characters
  // like "#123456".
  const Case cases[] = {
      {"#AbCdEf", "#abcdef"},      {"  #A0B1C2\n", "#a0b1c2"}, {"#123456", "#123456"},
      {"#abc", std::nullopt},      {"abcdef", std::nullopt},   {"#abcdeg", std::nullopt},
      {"#abcdef12", std::nullopt}, {"", std::nullopt},         {"# abcde", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_hex_color(c.text), c.expected) << c.text;
}

TEST(IpcSource, IsWrittenAsInBreadcrumbs) {
  EXPECT_EQ(to_string(IpcSource::shell()), "Shell");
  EXPECT_EQ(to_string(IpcSource::popup()), "Popup");
  EXPECT_EQ(to_string(IpcSource::page(1000000001)), "Page(1000000001)");
}

}  // namespace
}  // namespace orvel::ipc
