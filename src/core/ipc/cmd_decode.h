#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/ipc/cmd.h"
#include "core/json/json.h"
#include "core/result.h"

namespace orvel::ipc {

// The longest command text that is read. The largest command the browser's
// own pages send is newtabUpload with the biggest picture the new-tab page
// lets through: 12 MiB of image, 16 MiB as base64, behind a "data:image/…;
// base64," head of a few dozen bytes; 64 KiB more leave room for that head
// and the command around it. No page of the browser sends a longer one, so
// a longer one is refused unread.
inline constexpr std::size_t kMaxCmdBytes = (16u << 20) + (64u << 10);

// How a command names its variant: under `cmd`, or as an array's first
// element.
inline constexpr json::TaggedEnum kCmdFamily{"cmd", "internally tagged enum Cmd", kCmdNames};

// The index of a command name, compared byte for byte; an unknown name
// fails "unknown variant `x`, expected one of `ready`, …".
Result<std::size_t> cmd_variant_from_name(std::string_view name);

// The command of a message's buffered payload, once its name chose the
// variant. Failures carry no position.
Result<Cmd> decode_cmd_payload(std::size_t variant, const json::Buffered& payload);

// A command from the text of one of the browser's own pages, or the error
// text that refused it. Logs nothing; a text longer than kMaxCmdBytes is
// refused before it is read.
Result<Cmd> read_cmd(std::string_view text);

// As read_cmd; a refused text is logged as a warning with the error and
// the text's first 200 characters, and gives nothing.
std::optional<Cmd> parse_cmd(std::string_view text);

// A command given as an already parsed value (the action of a popup item).
// Its failures carry no position; the caller logs them.
Result<Cmd> parse_cmd_value(const json::Value& value);

}  // namespace orvel::ipc
