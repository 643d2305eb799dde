#include "core/url/file_path.h"

#include "core/url/percent_encoding.h"
#include "core/url/url.h"

namespace orvel::url {
namespace {

// A segment's bytes must read back as themselves: besides the path set,
// "%" would start an escape, "\" would split the segment and "|" could
// turn a first segment into a drive letter.
constexpr EncodeSet kFileSegmentSet = kPathSet.with("%\\|");

}  // namespace

Result<std::string> file_url_from_path(std::string_view path) {
  if (path.empty() || path.front() != '/') return fail("not an absolute path");
  if (path.find('\0') != std::string_view::npos) return fail("path holds a NUL byte");
  std::string text = "file://";
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      text.push_back('/');
      percent_encode_append(text, segment, kFileSegmentSet);
    }
    start = end + 1;
  }
  // A folder keeps its trailing slash; the root is "file:///".
  if (path.back() == '/' || path.ends_with("/.") || text.size() == 7) text.push_back('/');
  auto parsed = parse(text);
  if (!parsed) return fail("path makes no file address");
  return std::string(parsed->href());
}

}  // namespace orvel::url
