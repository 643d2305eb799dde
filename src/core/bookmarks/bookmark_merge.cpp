#include "core/bookmarks/bookmark_merge.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "core/bookmarks/bookmark_edit.h"
#include "core/text/unicode_lower.h"
#include "core/text/utf8.h"

namespace orvel::bookmarks {
namespace {

using UrlKeys = std::set<std::string, std::less<>>;

// The form in which two addresses count as the same bookmark.
std::string url_key(std::string_view url) {
  std::string_view key = text::trim_unicode_space(url);
  while (key.ends_with('/')) key.remove_suffix(1);
  return text::unicode_lower(key);
}

void collect_keys(std::span<const Bookmark> nodes, UrlKeys& keys) {
  for (const Bookmark& node : nodes) {
    if (node.url) keys.insert(url_key(*node.url));
    collect_keys(node.children, keys);
  }
}

void merge_nodes(std::vector<Bookmark>& target, std::vector<Bookmark> incoming, UrlKeys& keys, uint64_t added_ms,
                 MergeCounts& counts) {
  for (Bookmark& node : incoming) {
    if (node.url) {
      if (keys.insert(url_key(*node.url)).second) {
        target.push_back(std::move(node));
        ++counts.added;
      } else {
        ++counts.present;
      }
      continue;
    }
    auto folder =
        std::find_if(target.begin(), target.end(), [&](const Bookmark& b) { return !b.url && b.title == node.title; });
    const bool made = folder == target.end();
    if (made) {
      target.push_back(new_bookmark_folder(node.title, {}, added_ms));
      folder = std::prev(target.end());
    }
    merge_nodes(folder->children, std::move(node.children), keys, added_ms, counts);
    if (made && folder->children.empty()) target.erase(folder);
  }
}

void number_new_nodes(Bookmarks& store, std::vector<Bookmark>& nodes) {
  for (Bookmark& node : nodes) {
    if (node.id == 0) {
      node.id = store.next_id == 0 ? 1 : store.next_id;
      store.next_id = node.id + 1;
    }
    number_new_nodes(store, node.children);
  }
}

}  // namespace

void drop_import_folders(Bookmarks& store, std::string_view title) {
  std::erase_if(store.items, [&](const Bookmark& node) { return !node.url && node.title == title; });
}

MergeCounts merge_imported_bookmarks(Bookmarks& store, std::vector<Bookmark> imported, uint64_t added_ms) {
  UrlKeys keys;
  collect_keys(store.items, keys);
  MergeCounts counts;
  for (Bookmark& root : imported) {
    // A bookmark that happens to carry the bar's title is merged as itself;
    // taking its (empty) contents instead would lose it.
    if (!root.url && root.title == kImportedBarFolder) {
      merge_nodes(store.items, std::move(root.children), keys, added_ms, counts);
    } else {
      std::vector<Bookmark> one;
      one.push_back(std::move(root));
      merge_nodes(store.items, std::move(one), keys, added_ms, counts);
    }
  }
  number_new_nodes(store, store.items);
  return counts;
}

}  // namespace orvel::bookmarks
