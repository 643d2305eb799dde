/*
 * Turns a file into a JSON value: read_whole collects the bytes, then read_json_file checks the
 * UTF-8, drops leading marks and parses. without_comment_lines runs only after a failed parse, so
 * text that parses at once is never altered by it. When both tries fail, the error kept is the
 * first one, which speaks of the text before any lines were removed.
 */
#include "core/extensions/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "core/fd/unique_fd.h"
#include "core/json/json.h"
#include "core/text/utf8.h"

namespace orvel::extensions {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The whole file as bytes; only a regular file is read (a FIFO would
// block the caller).
Result<std::string> read_whole(const std::filesystem::path& path) {
  // O_NONBLOCK lets the open of a FIFO return without waiting for a writer. The type is then
  // checked on the descriptor, so the file checked is the file read.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return fail(std::strerror(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return fail(std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail("not a regular file");
  std::string bytes;
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(std::strerror(errno));
    if (got == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

// The text without the lines whose first non-space characters are "//".
std::string without_comment_lines(std::string_view text) {
  std::string out;
  bool first = true;
  std::size_t at = 0;
  // "<=" gives a text ending in a newline one last empty line, which keeps that newline:
  // "a\n//b\n" becomes "a\n".
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (end < text.size() && line.ends_with('\r')) line.remove_suffix(1);
    // A valid JSON string holds no raw newline, so no line of one can start inside a string. A
    // comment that follows a value on its line is left in.
    if (text::trim_unicode_space(line).starts_with("//")) continue;
    if (!first) out.push_back('\n');
    out.append(line);
    first = false;
  }
  return out;
}

}  // namespace

Result<json::Value> read_json_file(const std::filesystem::path& path) {
  auto bytes = read_whole(path);
  const std::string name = path.filename().string();
  if (!bytes) return fail("không đọc được " + name + ": " + bytes.message());
  if (!text::is_valid_utf8(*bytes)) return fail("không đọc được " + name + ": stream did not contain valid UTF-8");
  std::string_view text = *bytes;
  while (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  json::Value value;
  const Status first = json::parse(text, value);
  if (first) return value;
  if (json::parse(without_comment_lines(text), value)) return value;
  return fail("manifest.json không hợp lệ: " + first.message());
}

}  // namespace orvel::extensions
