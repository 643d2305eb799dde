/*
 * Answers the bookmark commands of the browser's internal pages. Each handler first finds the
 * sending page and its profile's tree through page_store and does nothing without them. Queries
 * post a slice of the tree back to that page; changes edit the tree in place and then save it
 * under the same profile.
 */
#include "win/cmd/bookmark_commands.h"

#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "core/bookmarks/bookmark_edit.h"
#include "core/bookmarks/bookmark_lists.h"
#include "core/bookmarks/bookmark_page.h"
#include "core/log/log.h"
#include "core/omnibox/resolve_input.h"
#include "win/app/page_post.h"
#include "win/cmd/command_profile.h"

namespace orvel::win {
namespace {

// The sending page and its profile's tree; none when the sender is not an
// internal page of this window or the browser keeps no stores.
struct PageStore {
  // The tab is where replies go, the profile is what a save is filed under.
  PageTab page;
  bookmarks::Bookmarks* store = nullptr;
};

std::optional<PageStore> page_store(CommandEnv& env) {
  std::optional<PageTab> page = page_tab_profile(env.app.win.tabs, env.source);
  if (!page) return std::nullopt;
  bookmarks::Bookmarks* store = env.services.profile_bookmarks(env.app, page->profile);
  if (store == nullptr) return std::nullopt;
  // The page is moved only here, after its profile has served to look up the store. The store
  // stays a borrowed pointer.
  return PageStore{std::move(*page), store};
}

}  // namespace

// Sends the first kPageRows top-level nodes, while the total counts the whole top level, so the
// page can tell that more rows remain and ask for them by offset.
json::Value bookmarks_message(const bookmarks::Bookmarks& store) {
  return {{"type", "bookmarks"},
          {"items", bookmarks::page_nodes_json(store.items, 0, bookmarks::kPageRows)},
          {"total", store.items.size()}};
}

void handle_command(CommandEnv& env, const ipc::cmd::BookmarksQuery&) {
  if (const auto target = page_store(env)) post_to_page(env.app, target->page.tab, bookmarks_message(*target->store));
}

void handle_command(CommandEnv& env, const ipc::cmd::BookmarkFolder& cmd) {
  const auto target = page_store(env);
  if (!target) return;
  std::span<const bookmarks::Bookmark> nodes;
  if (!cmd.id) {
    // No id means the top level. An id that names no folder leaves the span empty, so the page
    // still gets a reply, with no items and a total of 0.
    nodes = target->store->items;
  } else if (const bookmarks::Bookmark* folder = bookmarks::find_folder(target->store->items, *cmd.id)) {
    nodes = folder->children;
  }
  const uint64_t limit = cmd.limit.value_or(bookmarks::kPageRows);
  post_to_page(env.app, target->page.tab,
               {{"type", "bookmarkFolder"},
                {"id", cmd.id ? json::Value(*cmd.id) : json::Value(nullptr)},
                {"offset", cmd.offset},
                {"items", bookmarks::page_nodes_json(nodes, cmd.offset, limit)},
                {"total", nodes.size()}});
}

void handle_command(CommandEnv& env, const ipc::cmd::BookmarkSearch& cmd) {
  const auto target = page_store(env);
  if (!target) return;
  // One page of matches starting at the offset; the total comes from the search, not from the
  // number of items sent.
  const bookmarks::BookmarkMatches found =
      bookmarks::match_bookmarks(*target->store, cmd.query, cmd.offset, bookmarks::kPageRows);
  json::Value items = json::Value::array();
  for (const bookmarks::FlatBookmark& entry : found.items) items.push_back(bookmarks::flat_bookmark_json(entry));
  post_to_page(env.app, target->page.tab,
               {{"type", "bookmarkSearch"},
                {"query", cmd.query},
                {"offset", cmd.offset},
                {"items", std::move(items)},
                {"total", found.total}});
}

void handle_command(CommandEnv& env, const ipc::cmd::BookmarkAdd& cmd) {
  const auto target = page_store(env);
  if (!target) return;
  const std::optional<std::string> address = omnibox::resolve_input(cmd.url, env.app.settings.search_engine);
  // Text that resolves to no address ends here, before the tree is touched, and the page gets no
  // reply.
  if (!address) return;
  bookmarks::add_bookmark(*target->store, cmd.title, *address, static_cast<uint64_t>(log::epoch_ms_now()));
  env.services.save_bookmarks(env.app, target->page.profile);
  post_to_page(env.app, target->page.tab, bookmarks_message(*target->store));
  // The chrome page shows bookmarks as well, so its state has to go out again.
  env.app.win.state_dirty = true;
}

void handle_command(CommandEnv& env, const ipc::cmd::BookmarkRemove& cmd) {
  const auto target = page_store(env);
  if (!target) return;
  // The save, the fresh list and the dirty mark follow whether or not the id named a node.
  bookmarks::remove_bookmark(*target->store, cmd.id);
  env.services.save_bookmarks(env.app, target->page.profile);
  post_to_page(env.app, target->page.tab, bookmarks_message(*target->store));
  env.app.win.state_dirty = true;
}

void handle_command(CommandEnv& env, const ipc::cmd::BookmarkRename& cmd) {
  const auto target = page_store(env);
  if (!target) return;
  bookmarks::rename_bookmark(*target->store, cmd.id, cmd.title);
  env.services.save_bookmarks(env.app, target->page.profile);
}

}  // namespace orvel::win
