#pragma once

// A site's own look: the elements the user removed from its pages and its
// boost (font, colours, own style), kept per site and applied to the open
// pages at once.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// At most this many sites keep a boost.
inline constexpr size_t kMaxBoostedSites = 300;

// Forgets the removed elements of a site; its page in the active tab
// reloads to show them again.
void handle_command(CommandEnv& env, const ipc::cmd::ZapReset& cmd);
// Stores the cleaned boost, or drops it when it asks for nothing, and
// restyles the site's open pages in every window.
void handle_command(CommandEnv& env, const ipc::cmd::SetBoost& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::RemoveBoost& cmd);
// Asks the chrome page to open its boost panel.
void handle_command(CommandEnv& env, const ipc::cmd::OpenBoost& cmd);

}  // namespace orvel::win
