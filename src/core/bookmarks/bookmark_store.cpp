/*
 * Loads a profile's tree from JSON and writes it back. Both savers go through write_bookmarks,
 * which logs a failure before returning it, so save_bookmarks can drop the status.
 */
#include "core/bookmarks/bookmark_store.h"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "core/log/log.h"
#include "core/paths/stored_json.h"

namespace orvel::bookmarks {
namespace {

constexpr std::string_view kTarget = "orvel_browser::core::bookmarks";

// Goes into a bookmark's own children too, since an id there is also taken. An empty list gives 0.
uint64_t largest_id(std::span<const Bookmark> nodes) {
  uint64_t largest = 0;
  for (const Bookmark& node : nodes) largest = std::max({largest, node.id, largest_id(node.children)});
  return largest;
}

}  // namespace

BookmarkStore load_bookmarks(const std::filesystem::path& path) {
  BookmarkStore store{.tree = paths::load_json<Bookmarks>(path), .path = path};
  const uint64_t largest = largest_id(store.tree.items);
  // A largest id of 9 with next_id 5 gives 10. An empty tree with next_id 0 gives 1, which keeps 0
  // for nodes not numbered yet.
  if (largest >= store.tree.next_id) store.tree.next_id = largest + 1;
  return store;
}

void save_bookmarks(const BookmarkStore& store) {
  (void)write_bookmarks(store);
}

Status write_bookmarks(const BookmarkStore& store) {
  Status saved = paths::save_json(store.path, store.tree);
  if (!saved.ok()) log::error(kTarget, fmt::format("lưu bookmarks thất bại: {}", saved.message()));
  return saved;
}

}  // namespace orvel::bookmarks
