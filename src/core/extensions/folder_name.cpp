#include "core/extensions/folder_name.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/extensions/extension_ids.h"
#include "core/text/slug.h"

namespace orvel::extensions {
namespace {

constexpr std::size_t kMaxBaseLength = 40;

// The slug with its runs of "-" made single and none at either end.
std::string collapsed_slug(std::string_view name) {
  const std::string slug = text::slugify(name);
  std::string out;
  for (std::size_t at = 0; at < slug.size();) {
    const std::size_t dash = std::min(slug.find('-', at), slug.size());
    if (dash > at) {
      if (!out.empty()) out.push_back('-');
      out.append(slug, at, dash - at);
    }
    at = dash + 1;
  }
  return out;
}

}  // namespace

bool is_plain_folder_name(std::string_view dir) {
  return !dir.empty() && !dir.starts_with('.') &&
         dir.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string extension_folder_name(const Extension& record, std::uint64_t now) {
  if (is_extension_id(record.id)) return record.id;
  std::string base = collapsed_slug(record.name);
  if (base.empty()) base = "tien-ich";
  // The slug is ASCII, so the cut falls between characters.
  if (base.size() > kMaxBaseLength) base.resize(kMaxBaseLength);
  return fmt::format("{}-{:08x}", base, static_cast<std::uint32_t>(now));
}

}  // namespace orvel::extensions
