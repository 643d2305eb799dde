#pragma once

// The new-tab page's own background picture, chosen by the user.

#include <optional>
#include <string>
#include <string_view>

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// The picture a "data:image/…;base64," address carries: PNG, JPEG, GIF or
// WebP bytes, at most 16,777,216 characters of base64; none for anything
// else (an icon, SVG, text that is no base64).
std::optional<std::string> background_picture(std::string_view data);

// Stores the picture sealed as newtab-bg.img and points `newtabBg` at it
// with a new value, so that pages load it anew. Anything wrong, or a failed
// write, changes nothing and answers nothing.
void handle_command(CommandEnv& env, const ipc::cmd::NewtabUpload& cmd);

}  // namespace orvel::win
