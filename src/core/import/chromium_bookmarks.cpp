/*
 * Turns up to two JSON files into one list of top-level folders. Each file is parsed and its known
 * roots are walked by folder_children and chromium_node_to_bookmark, which call each other down
 * the tree; merge_roots then joins folders of the same title across the files. One budget goes
 * through the whole walk, so what the first file uses is gone for the second. A file that fails
 * adds a message and does not stop the other.
 */
#include "core/import/chromium_bookmarks.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "core/bookmarks/bookmark_edit.h"
#include "core/import/import_result.h"
#include "core/import/source_file.h"
#include "core/json/json.h"

namespace orvel::imports {
namespace fs = std::filesystem;
using bookmarks::Bookmark;

namespace {

struct RootKey {
  std::string_view key, title;
};
// This order is the order in which one file's top-level folders come out.
constexpr RootKey kRoots[] = {{"bookmark_bar", kBarTitle}, {"other", kOtherTitle}, {"synced", kMobileTitle}};

// A missing member or one of another type gives an empty string, so a node without a name is still
// imported, untitled.
std::string string_member(const json::Value& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The importable children of a folder node, in order, as far as the budget
// goes.
std::vector<Bookmark> folder_children(const json::Value& folder, uint64_t added_ms, NodeBudget& budget) {
  std::vector<Bookmark> children;
  auto list = folder.find("children");
  if (list == folder.end() || !list->is_array()) return children;
  for (const json::Value& child : *list) {
    // Asked before each child, so a long list ends here instead of having every remaining child
    // refused in turn.
    if (budget.exhausted()) break;
    if (auto node = chromium_node_to_bookmark(child, added_ms, budget)) children.push_back(std::move(*node));
  }
  return children;
}

bool is_folder(const json::Value& value) {
  if (!value.is_object()) return false;
  auto type = value.find("type");
  return type != value.end() && type->is_string() && *type == "folder";
}

Result<std::vector<Bookmark>> read_file_roots(const fs::path& file, uint64_t added_ms, NodeBudget& budget) {
  Result<std::string> text = read_source_file(file);
  if (!text) return text.error();
  json::Value tree;
  if (Status parsed = json::parse(*text, tree); !parsed) return parsed.error();
  std::vector<Bookmark> roots;
  for (const RootKey& root : kRoots) {
    const json::Value::json_pointer pointer(fmt::format("/roots/{}", root.key));
    // Asking contains first matters because at throws when the path is missing; a file without one
    // of the roots still gives the others.
    if (!tree.contains(pointer) || !is_folder(tree.at(pointer))) continue;
    // The roots themselves are not counted: they only file what is in them.
    std::vector<Bookmark> children = folder_children(tree.at(pointer), added_ms, budget);
    if (!children.empty())
      roots.push_back(bookmarks::new_bookmark_folder(std::string(root.title), std::move(children), added_ms));
  }
  return roots;
}

// A root of a title already taken adds its children to that folder.
void merge_roots(std::vector<Bookmark>& into, std::vector<Bookmark> roots) {
  for (Bookmark& root : roots) {
    auto same = std::find_if(into.begin(), into.end(), [&](const Bookmark& b) { return b.title == root.title; });
    if (same == into.end()) {
      into.push_back(std::move(root));
    } else {
      // Only the children of the found folder grow, so the list's order stays that of the first
      // file: a bar of 3 and a later bar of 2 make one bar of 5, the first file's 3 in front.
      for (Bookmark& child : root.children) same->children.push_back(std::move(child));
    }
  }
}

}  // namespace

std::optional<Bookmark> chromium_node_to_bookmark(const json::Value& value, uint64_t added_ms, NodeBudget& budget) {
  if (!value.is_object()) return std::nullopt;
  auto type = value.find("type");
  if (type == value.end() || !type->is_string()) return std::nullopt;
  std::string title = string_member(value, "name");
  if (*type == "folder") {
    // The folder is charged before its children are walked, so one the budget refuses is not gone
    // into.
    if (!budget.take()) return std::nullopt;
    return bookmarks::new_bookmark_folder(std::move(title), folder_children(value, added_ms, budget), added_ms);
  }
  if (*type == "url") {
    auto url = value.find("url");
    // The budget is asked last, so an address that is not imported uses none of it.
    if (url == value.end() || !url->is_string() || !importable_url(url->get_ref<const std::string&>()) ||
        !budget.take())
      return std::nullopt;
    return bookmarks::new_bookmark(std::move(title), url->get<std::string>(), added_ms);
  }
  return std::nullopt;
}

ChromiumBookmarks read_chromium_bookmarks(const fs::path& folder, uint64_t added_ms, NodeBudget& budget) {
  ChromiumBookmarks out;
  bool any_file = false;
  for (const char* name : {"AccountBookmarks", "Bookmarks"}) {
    const fs::path file = folder / name;
    if (!is_regular_source(file)) continue;
    // Set before the reading, so a file that exists but fails reports its own error and not the
    // message that none was found.
    any_file = true;
    Result<std::vector<Bookmark>> roots = read_file_roots(file, added_ms, budget);
    if (!roots) {
      out.failures.push_back(roots.message());
      continue;
    }
    // An empty list here still means that a file was read and held nothing to import; no list at
    // all means that none was read.
    if (!out.roots) out.roots.emplace();
    merge_roots(*out.roots, std::move(*roots));
  }
  if (!any_file) out.failures.push_back(fmt::format("không tìm thấy tệp dấu trang"));
  // Nothing read: the part fails with the last failure alone.
  if (!out.roots && out.failures.size() > 1) out.failures.erase(out.failures.begin(), out.failures.end() - 1);
  return out;
}

}  // namespace orvel::imports
