// Package bytes are outside input: reading the CRX header, choosing its
// key and walking the archive must never crash, hang or write a path that
// leaves the destination, and never hold more than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/extensions/archive_walk.h"
#include "core/extensions/crx_header.h"
#include "core/extensions/memory_writer.h"
#include "core/extensions/package_limits.h"
#include "core/extensions/protobuf_field.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool inside(std::span<const std::uint8_t> outer, std::span<const std::uint8_t> part) {
  return part.empty() || (part.data() >= outer.data() && part.data() + part.size() <= outer.data() + outer.size());
}

bool plain_path(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos ||
        part.find('\0') != std::string::npos)
      return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvel::extensions;
  const std::span<const std::uint8_t> input(data, size);

  // The cursor only ever moves forward inside the message.
  std::span<const std::uint8_t> cursor = input;
  while (auto field = read_protobuf_field(cursor)) {
    check(inside(input, field->bytes) && inside(input, cursor));
    check(field->bytes.data() + field->bytes.size() <= cursor.data() || cursor.empty());
  }

  const auto parts = split_package(input);
  if (!parts) return 0;
  check(inside(input, parts->archive));
  if (parts->key) check(inside(input, *parts->key));

  MemoryWriter out;
  (void)extract_archive(parts->archive, out);
  std::uint64_t total = 0;
  for (const auto& [path, content] : out.files) {
    check(plain_path(path) && !out.folders.contains(path));
    total += content.size();
  }
  for (const auto& folder : out.folders) check(plain_path(folder));
  check(total <= kMaxPackageBytes);
  check(out.files.size() <= kMaxPackageFiles);
  return 0;
}
