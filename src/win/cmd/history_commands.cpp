#include "win/cmd/history_commands.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "win/app/history_stores.h"
#include "win/app/page_post.h"
#include "win/cmd/command_profile.h"

namespace orvel::win {

json::Value history_message(std::span<const history::HistoryRow> rows, std::string_view query, uint64_t offset) {
  json::Value items = json::Value::array();
  for (const history::HistoryRow& row : rows) items.push_back(history::history_row_json(row));
  return {{"type", "history"},
          {"items", std::move(items)},
          {"query", std::string(query)},
          {"offset", offset},
          {"done", rows.size() < history::kHistoryPageRows}};
}

namespace {

// One page of the search's rows, as the history page shows it; none when
// the store is not there or cannot answer.
json::Value history_page_message(history::HistoryStore* store, std::string_view query, uint64_t offset) {
  std::vector<history::HistoryRow> rows;
  if (store != nullptr) {
    if (auto found = history::query_history_page(query, offset, *store)) rows = std::move(*found);
  }
  return history_message(rows, query, offset);
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::HistoryQuery& cmd) {
  const std::optional<PageTab> page = page_tab_profile(env.app.win.tabs, env.source);
  if (!page) return;
  with_history_store(env.app, page->profile, [tab = page->tab, cmd](App& app, history::HistoryStore* store) {
    post_to_page(app, tab, history_page_message(store, cmd.query, cmd.offset));
  });
}

void handle_command(CommandEnv& env, const ipc::cmd::HistoryDelete& cmd) {
  const std::optional<PageTab> page = page_tab_profile(env.app.win.tabs, env.source);
  if (!page) return;
  with_history_store(env.app, page->profile, [url = cmd.url](App&, history::HistoryStore* store) {
    if (store != nullptr) (void)history::delete_history_url(*store, url);
  });
}

// The clear and the image it writes take long on a long history: they run
// on a worker, and the page hears once they are done.
void handle_command(CommandEnv& env, const ipc::cmd::HistoryClear& cmd) {
  const std::optional<PageTab> page = page_tab_profile(env.app.win.tabs, env.source);
  if (!page) return;
  run_history_work(
      env.app, page->profile,
      [since = std::max<int64_t>(cmd.since, 0)](history::HistoryStore& store) {
        return clear_and_write_history(store, since);
      },
      [tab = page->tab, profile = page->profile](App& app, const Status& cleared) {
        // The answer is the first page of what is left: a clear of the last
        // hour leaves the older rows, which the page shows at once.
        with_history_store(app, profile, [tab, cleared](App& again, history::HistoryStore* store) {
          json::Value message = history_page_message(store, "", 0);
          if (!cleared) message["error"] = cleared.message();
          post_to_page(again, tab, message);
        });
      });
}

}  // namespace orvel::win
