#pragma once

#include <string>

#include "core/ipc/cmd.h"
#include "core/ipc/content_msg.h"

namespace orvel::ipc {

// A decoded message as compact JSON in its object form: the tag first, then
// every field in declaration order, a value not given written as null.
// For logs and developer tools; pages never receive it.
std::string cmd_to_json(const Cmd& cmd);
std::string content_msg_to_json(const ContentMsg& msg);

}  // namespace orvel::ipc
