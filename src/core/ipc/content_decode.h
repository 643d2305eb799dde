#pragma once

#include <optional>
#include <string_view>

#include "core/ipc/content_msg.h"
#include "core/json/json.h"
#include "core/result.h"

namespace orvel::ipc {

// How a page message names its variant: under `t`, or as an array's first
// element.
inline constexpr json::TaggedEnum kContentFamily{"t", "internally tagged enum ContentMsg", kContentMsgNames};

// A page message from a reader standing before its text; the caller checks
// that nothing but white space follows.
Result<ContentMsg> read_content_msg(json::TextReader& reader);

// A page message from its whole text, or the error text that refused it.
// A text longer than kMaxContentMsgBytes is refused before it is read.
Result<ContentMsg> read_content_text(std::string_view text);

// As read_content_text, for texts any web page can send: a refused text
// gives nothing and leaves no trace.
std::optional<ContentMsg> parse_content_msg(std::string_view text);

}  // namespace orvel::ipc
