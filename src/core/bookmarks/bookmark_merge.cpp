#include "core/bookmarks/bookmark_merge.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/bookmarks/bookmark_edit.h"
#include "core/text/unicode_lower.h"
#include "core/text/utf8.h"

namespace orvel::bookmarks {
namespace {

using UrlKeys = std::unordered_set<std::string>;

// The form in which two addresses count as the same bookmark. Addresses are
// nearly always ASCII, whose lower case needs no Unicode tables.
std::string url_key(std::string_view url) {
  std::string_view key = text::trim_unicode_space(url);
  while (key.ends_with('/')) key.remove_suffix(1);
  if (std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string lower(key);
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
  }
  return text::unicode_lower(key);
}

void collect_keys(std::span<const Bookmark> nodes, UrlKeys& keys) {
  for (const Bookmark& node : nodes) {
    if (node.url) keys.insert(url_key(*node.url));
    collect_keys(node.children, keys);
  }
}

// One level of the tree as the merge finds its way in it: the first folder
// of each title, and the levels below the folders merged into, by their
// place. A merge only appends to a level (and takes back the folder it just
// appended), so places stay put; found by a search, a level of many
// folders would cost its length for every folder merged into it.
struct Level {
  bool indexed = false;
  std::unordered_map<std::string, size_t> folders;
  std::unordered_map<size_t, Level> below;
};

void merge_nodes(std::vector<Bookmark>& target, Level& level, std::vector<Bookmark> incoming, UrlKeys& keys,
                 uint64_t added_ms, MergeCounts& counts) {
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
    if (!level.indexed) {
      for (size_t at = 0; at < target.size(); ++at)
        if (!target[at].url) level.folders.try_emplace(target[at].title, at);
      level.indexed = true;
    }
    const auto [found, made] = level.folders.try_emplace(node.title, target.size());
    const size_t at = found->second;
    if (made) target.push_back(new_bookmark_folder(node.title, {}, added_ms));
    merge_nodes(target[at].children, level.below[at], std::move(node.children), keys, added_ms, counts);
    if (made && target[at].children.empty()) {
      target.pop_back();
      level.below.erase(at);
      level.folders.erase(found);
    }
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
  Level top;
  for (Bookmark& root : imported) {
    // A bookmark that happens to carry the bar's title is merged as itself;
    // taking its (empty) contents instead would lose it.
    if (!root.url && root.title == kImportedBarFolder) {
      merge_nodes(store.items, top, std::move(root.children), keys, added_ms, counts);
    } else {
      std::vector<Bookmark> one;
      one.push_back(std::move(root));
      merge_nodes(store.items, top, std::move(one), keys, added_ms, counts);
    }
  }
  number_new_nodes(store, store.items);
  return counts;
}

}  // namespace orvel::bookmarks
