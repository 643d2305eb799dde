#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/buffered.h"
#include "core/json/codec.h"
#include "core/json/error_text.h"
#include "core/json/text_reader.h"
#include "core/json/tree_reader.h"
#include "core/result.h"

namespace orvel::json {

// Reads each element of the array at `node` on its own, so that one damaged
// element costs only that element: one that does not read is left out, and
// `skipped(index, message)` is told which and why.
template <class T, class C = Codec<T>, class Skipped>
std::vector<T> read_elements(const Buffered& tree, Buffered::Node node, Skipped&& skipped) {
  std::vector<T> out;
  Buffered::Node child = node + 1;
  for (std::size_t i = 0; i < tree.size(node); ++i, child = tree.after(child)) {
    TreeReader reader(tree, TreeReader::Origin::Value, child);
    T element{};
    if (const Status read = C::read(reader, element); read) {
      out.push_back(std::move(element));
    } else {
      skipped(i, read.message());
    }
  }
  return out;
}

// A stored list as read, and one line for each element that was left out:
// "{file name}: bỏ qua [{index}]: {message}".
template <class T>
struct ListRead {
  std::vector<T> items;
  std::vector<std::string> warnings;
};

// The list in `content`, element by element. Fails (with the reader's
// message) only when the text is no JSON or its root is no array.
template <class T, class C = Codec<T>>
Result<ListRead<T>> read_list_leniently(std::string_view content, std::string_view file_name) {
  TextReader reader(content);
  Buffered root;
  ORVEL_TRY(reader.read_buffered(root));
  ORVEL_TRY(reader.finish());
  if (root.kind(Buffered::kRoot) != Buffered::Kind::Array)
    return fail(text::invalid_type(describe(root, Buffered::kRoot), "a sequence"));
  ListRead<T> read;
  read.items = read_elements<T, C>(root, Buffered::kRoot, [&](std::size_t index, std::string_view message) {
    read.warnings.push_back(std::string(file_name) + ": bỏ qua [" + std::to_string(index) +
                            "]: " + std::string(message));
  });
  return read;
}

}  // namespace orvel::json
