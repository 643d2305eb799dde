/*
 * Reads a stored session leniently and writes it back. The text is first buffered as a node tree;
 * members() then sorts the root's values into one slot per table field, and LenientReader turns
 * the slots into a record, collecting a warning for each part it skips. Saved windows take the
 * same path one level down, through members() and window() again. Syntax errors and a malformed
 * root fail the whole read, while damage further in costs only the part it sits in.
 * load_session_file decides from that outcome whether the file is set aside, copied or just used.
 */
#include "core/tabs/session_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <type_traits>

#include "core/json/error_text.h"
#include "core/json/json.h"
#include "core/json/lenient_list.h"
#include "core/paths/stored_json.h"

namespace orvel::tabs {
namespace {

namespace fs = std::filesystem;
using json::Buffered;

constexpr std::string_view log_target = "orvel_browser::core::tabs";

using Node = Buffered::Node;

// The elements of the array at `node`.
std::vector<Node> elements(const Buffered& tree, Node node) {
  // The first child stands right after its parent in the tree, and after() steps over a child with
  // all its descendants, so nested values are not taken for elements.
  std::vector<Node> out;
  Node child = node + 1;
  for (std::size_t i = 0; i < tree.size(node); ++i, child = tree.after(child)) out.push_back(child);
  return out;
}

// The values of a record's members by field, from an object or from an
// array of the values in field order; none where a member is absent.
template <class R>
Result<std::vector<std::optional<Node>>> members(const Buffered& tree, Node node, const json::Record<R>& record) {
  std::vector<std::optional<Node>> slots(record.fields.size());
  if (tree.kind(node) == Buffered::Kind::Array) {
    std::vector<Node> values = elements(tree, node);
    // Fewer values than fields are accepted here and leave the last slots empty; only a surplus
    // fails the record.
    if (values.size() > slots.size()) return fail(json::text::invalid_length(values.size(), "fewer elements in array"));
    for (std::size_t i = 0; i < values.size(); ++i) slots[i] = values[i];
    return slots;
  }
  if (tree.kind(node) != Buffered::Kind::Object)
    return fail(json::text::invalid_type(json::describe(tree, node), record.name));
  // An object's children alternate between key and value, so the next key is whatever follows the
  // whole value. Unknown keys are stepped over the same way.
  Node key = node + 1;
  for (std::size_t i = 0; i < tree.size(node); ++i) {
    const Node value = key + 1;
    auto field = std::find_if(record.fields.begin(), record.fields.end(),
                              [&](const json::Field<R>& f) { return f.key == tree.string(key); });
    if (field != record.fields.end()) {
      const std::size_t index = static_cast<std::size_t>(field - record.fields.begin());
      // A slot holds a node, not its content, so a repeated key is caught even when its first
      // value was null.
      if (slots[index]) return fail(json::text::duplicate_field(field->key));
      slots[index] = value;
    }
    key = tree.after(value);
  }
  return slots;
}

std::string member_path(std::string_view prefix, std::string_view key) {
  return prefix.empty() ? std::string(key) : fmt::format("{}.{}", prefix, key);
}

// An index into the tabs as read, for the tabs that were kept: none for a
// skipped tab; one past the end stays past the end.
std::optional<std::uint64_t> kept_index(std::optional<std::uint64_t> index, const std::vector<bool>& skipped) {
  // With an empty `skipped`, as when `tabs` was absent or no array, each index comes back
  // unchanged.
  if (!index || *index >= skipped.size()) return index;
  if (skipped[*index]) return std::nullopt;
  // Subtracts the skipped tabs before the index: with tab 1 of 0 to 2 skipped, index 2 becomes 2 -
  // 1 = 1, index 0 stays 0 and index 1 gives none.
  return *index - static_cast<std::uint64_t>(std::count(skipped.begin(), skipped.begin() + *index, true));
}

// Builds records from one buffered tree and gathers the warnings of all nested reads in a single
// list, in the order the parts are met.
class LenientReader {
 public:
  LenientReader(const Buffered& tree, std::string_view file_name) : tree_(tree), file_name_(file_name) {}

  // Moves the list out, so it is taken once, after window() has returned.
  std::vector<std::string> take_warnings() { return std::move(warnings_); }

  // The root (R = SavedSession) or one other window (R = SavedWindow).
  template <class R>
  R window(const std::vector<std::optional<Node>>& slots, std::string_view prefix) {
    const json::Record<R>& record = json_record(json::Tag<R>{});
    R out{};
    std::vector<bool> skipped_tabs;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      // An absent member keeps its default from `R out{}` and gives no warning, even if the table
      // marks it required.
      if (!slots[i]) continue;
      const Node value = *slots[i];
      const std::string_view key = record.fields[i].key;
      const std::string path = member_path(prefix, key);
      if (key == "tabs") {
        skipped_tabs = tabs(value, path, out.tabs);
      } else if (key == "groups") {
        list(value, path, out.groups);
      } else if (key == "collapsedProfiles") {
        list(value, path, out.collapsed_profiles);
      } else if (key == "windows") {
        // Only SavedSession has a `windows` member, so without the compile-time test the
        // SavedWindow instance would not compile.
        if constexpr (std::is_same_v<R, SavedSession>) windows(value, path, out.windows);
      } else {
        json::TreeReader reader(tree_, json::TreeReader::Origin::Value, value);
        // The readers of these members change them only on success.
        const Status read = record.fields[i].read(reader, out);
        if (!read) warn(path, read.message());
      }
    }
    // Renumbering waits for the end of the loop, when both the raw indexes and the skip list are
    // in, so it does not depend on the order of the fields.
    out.active = kept_index(out.active, skipped_tabs);
    if (out.split) {
      const auto a = kept_index(out.split->a, skipped_tabs);
      const auto b = kept_index(out.split->b, skipped_tabs);
      // A pair needs both its tabs: with tab 1 skipped, the pair 0 and 2 becomes 0 and 1; with tab
      // 2 skipped, there is no pair.
      out.split = a && b ? std::optional(SavedSplit{*a, *b, out.split->ratio}) : std::nullopt;
    }
    return out;
  }

 private:
  void warn(std::string_view path, std::string_view message) {
    warnings_.push_back(fmt::format("{}: bỏ qua {}: {}", file_name_, path, message));
  }

  bool is_list(Node value, std::string_view path) {
    if (tree_.kind(value) == Buffered::Kind::Array) return true;
    warn(path, json::text::invalid_type(json::describe(tree_, value), "a sequence"));
    return false;
  }

  template <class T>
  std::optional<T> element(Node value, std::string_view path, std::size_t index) {
    json::TreeReader reader(tree_, json::TreeReader::Origin::Value, value);
    // A failed read may leave this partly filled, so it is dropped and none is returned.
    T out{};
    const Status read = json::read(reader, out);
    if (read) return out;
    warn(fmt::format("{}[{}]", path, index), read.message());
    return std::nullopt;
  }

  template <class T>
  void list(Node value, std::string_view path, std::vector<T>& out) {
    if (!is_list(value, path)) return;
    out = json::read_elements<T>(tree_, value, [&](std::size_t index, std::string_view message) {
      warn(fmt::format("{}[{}]", path, index), message);
    });
  }

  // Which of the tabs as read were skipped.
  std::vector<bool> tabs(Node value, std::string_view path, std::vector<SavedTab>& out) {
    // Holds one flag per element of the stored array, not per kept tab, because kept_index counts
    // in stored positions. Three tabs with a bad second one give two tabs and the flags false,
    // true, false.
    std::vector<bool> skipped;
    if (!is_list(value, path)) return skipped;
    const std::vector<Node> values = elements(tree_, value);
    for (std::size_t i = 0; i < values.size(); ++i) {
      auto read = element<SavedTab>(values[i], path, i);
      skipped.push_back(!read);
      if (read) out.push_back(std::move(*read));
    }
    return skipped;
  }

  void windows(Node value, std::string_view path, std::vector<SavedWindow>& out) {
    if (!is_list(value, path)) return;
    const std::vector<Node> values = elements(tree_, value);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string element_path = fmt::format("{}[{}]", path, i);
      // Only a value of the wrong kind, a repeated key or too many values costs the whole window.
      // Any other damage is handled member by member in window().
      auto slots = members(tree_, values[i], json_record(json::Tag<SavedWindow>{}));
      if (!slots) {
        warn(element_path, slots.message());
        continue;
      }
      out.push_back(window<SavedWindow>(*slots, element_path));
    }
  }

  // Held by reference, so the tree must outlive the reader; the file name is copied.
  const Buffered& tree_;
  std::string file_name_;
  std::vector<std::string> warnings_;
};

}  // namespace

Result<SessionRead> read_session_text(std::string_view text, std::string_view file_name) {
  json::TextReader reader(text);
  Buffered root;
  ORVEL_TRY(reader.read_buffered(root));
  ORVEL_TRY(reader.finish());
  // From here on only the root's own shape can still fail the read; everything below it turns into
  // warnings.
  auto slots = members(root, Buffered::kRoot, json_record(json::Tag<SavedSession>{}));
  if (!slots) return slots.error();
  LenientReader lenient(root, file_name);
  SessionRead read;
  read.session = lenient.window<SavedSession>(*slots, "");
  read.warnings = lenient.take_warnings();
  return read;
}

SessionRead load_session_file(const fs::path& path) {
  const std::optional<std::string> text = paths::read_stored_text(path);
  if (!text) return {};
  Result<SessionRead> read = read_session_text(*text, path.filename().string());
  if (!read) {
    paths::set_aside_unreadable(path, read.message());
    return {};
  }
  // This runs before the caller can save the shortened session over the file.
  if (read->skipped_any()) paths::keep_damaged_copy(path, read->warnings, log_target);
  return std::move(read).value();
}

std::string serialize_saved_session(const SavedSession& session) {
  return json::to_text(session, json::Layout::Pretty);
}

Status save_session_file(const fs::path& path, const SavedSession& session) {
  return paths::save_json(path, session);
}

}  // namespace orvel::tabs
