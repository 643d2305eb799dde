#pragma once

// The now-playing model as the pages show it: one row per player, with the
// place it plays in, and the media record that carries the rows.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/json/value.h"
#include "win/app/app.h"

namespace orvel::win {

// The row of the key's player: its now-playing fields, its id and where it
// plays (kind, name, host, favicon, muted). None when the key has no player
// or its tab is in no window, or its side app has no view.
std::optional<json::Value> media_session_json(const App& app, uint64_t key);

// The rows of the players in display order.
std::vector<json::Value> collect_media_sessions(const App& app);

// {current, sources, mini, now}: the rows, the current player's id when it
// has a row (else null), whether the floating player is open, and the wall
// clock in milliseconds since the epoch.
json::Value media_sources_json(const App& app);

}  // namespace orvel::win
