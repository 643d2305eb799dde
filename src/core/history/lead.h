#pragma once

// The first sixteen bytes of a text in two words, so that "does it begin
// with …" is answered for most rows without reading the text itself.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orvel::history {

// Sixteen bytes of text, NULs after its end.
struct Lead {
  uint64_t low = 0;
  uint64_t high = 0;

  static Lead of(std::string_view text) {
    char bytes[16] = {};
    text.copy(bytes, sizeof bytes);
    Lead lead;
    std::memcpy(&lead.low, bytes, 8);
    std::memcpy(&lead.high, bytes + 8, 8);
    return lead;
  }
};

// The test that a text begins with `prefix`, on the text's lead alone where
// the prefix is no longer than it.
class LeadTest {
 public:
  explicit LeadTest(std::string_view prefix)
      : prefix_(prefix),
        bytes_(Lead::of(prefix)),
        mask_(Lead::of(std::string(std::min<std::size_t>(prefix.size(), 16), '\xFF'))) {}

  // Whether `lead` begins like the prefix; decides alone for prefixes of
  // at most 16 bytes, which hold no NUL.
  bool begins(const Lead& lead) const {
    return ((lead.low ^ bytes_.low) & mask_.low) == 0 && ((lead.high ^ bytes_.high) & mask_.high) == 0;
  }
  // Whether `text`, whose lead is `lead`, begins with the prefix.
  bool begins(const Lead& lead, std::string_view text) const {
    return begins(lead) && (prefix_.size() <= 16 || text.starts_with(prefix_));
  }

 private:
  std::string_view prefix_;
  Lead bytes_;
  Lead mask_;
};

}  // namespace orvel::history
