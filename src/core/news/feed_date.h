#pragma once

#include <cstdint>
#include <string_view>

namespace orvel::news {

// The time a feed gives for an article, in milliseconds since the Unix
// epoch; 0 when it is unknown. Two spellings are read: ISO 8601
// ("2024-01-02T07:00:00.123+07:00", a zone of Z or none being UTC) and the
// mail form ("Tue, 02 Jan 24 07:00:00 +0700", a zone name being UTC, a
// two-digit year in this century). Fields are taken as written, without
// range checks; a time beyond what 64 bits hold is unknown.
int64_t feed_date(std::string_view text);

}  // namespace orvel::news
