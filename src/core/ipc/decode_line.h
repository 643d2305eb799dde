#pragma once

#include <string>
#include <string_view>

namespace orvel::ipc {

// Whether a line of a message transcript holds a message: it starts with
// "cmd" or "page", then a space or nothing.
bool is_message_line(std::string_view line);

// Decodes the message of one transcript line without logging: a command for
// "cmd <text>", a page message for "page <text>". Gives "=> " and the decoded
// value as compact JSON (fields in declaration order, a value not given as
// null), or "!! " and the error text.
std::string decode_line(std::string_view line);

}  // namespace orvel::ipc
