#pragma once

// The history page's commands: one page of rows, one address forgotten,
// everything since a moment cleared. Each works on the profile of the page
// that sent it and does nothing for any other sender.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/history/history_queries.h"
#include "core/ipc/cmd_places.h"
#include "core/json/value.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// {type:"history", items, query, offset, done}: `done` when the rows do not
// fill a page, so the page offers no more.
json::Value history_message(std::span<const history::HistoryRow> rows, std::string_view query, uint64_t offset);

void handle_command(CommandEnv& env, const ipc::cmd::HistoryQuery& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::HistoryDelete& cmd);
// Clears, then writes the history at once, so that what the page reports
// as cleared is gone from the disk too. The answer is the first page of
// the rows left, as a query with no text gives it, and carries `error` when
// the store did not open, the deletion failed or the image was not written.
void handle_command(CommandEnv& env, const ipc::cmd::HistoryClear& cmd);

}  // namespace orvel::win
