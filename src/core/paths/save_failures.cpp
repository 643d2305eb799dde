/*
 * Turns the outcome of each write into a list of unsaved data and a decision whether to tell the
 * user. note() works on two records: `unsaved_` follows the present state and shrinks on success,
 * while `told_` only grows. The cause words are part of the key in `told_`, so they also settle
 * what counts as a new failure.
 */
#include "core/paths/save_failures.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include <algorithm>

namespace orvel::paths {

std::string save_failure_cause(const Error& error) {
  struct Cause {
    int code;
    std::string_view words;
  };
  // EACCES and EPERM share their words, so a change from one to the other is not announced again.
  static constexpr Cause kCauses[] = {
      {ENOSPC, "ổ đĩa đã đầy"},
      {EDQUOT, "ổ đĩa đã hết dung lượng cho phép"},
      {EROFS, "thư mục dữ liệu chỉ cho phép đọc"},
      {EACCES, "không có quyền ghi vào thư mục dữ liệu"},
      {EPERM, "không có quyền ghi vào thư mục dữ liệu"},
  };
  const std::string_view message = error.message;
  for (const Cause& cause : kCauses)
    if (message.ends_with(std::strerror(cause.code))) return std::string(cause.words);
  // Keeps what follows the last ": ", which drops the path: "/d/a.json: Input/output error" gives
  // "Input/output error".
  const size_t colon = message.rfind(": ");
  const std::string_view reason = colon == std::string_view::npos ? message : message.substr(colon + 2);
  return fmt::format("lỗi khi ghi tệp ({})", reason);
}

bool SaveFailures::note(std::string_view key, std::string_view data, const Status& outcome) {
  auto here = std::find_if(unsaved_.begin(), unsaved_.end(), [&](const UnsavedData& u) { return u.key == key; });
  if (outcome.ok()) {
    if (here != unsaved_.end()) unsaved_.erase(here);
    return false;
  }
  UnsavedData now{std::string(key), std::string(data), save_failure_cause(outcome.error())};
  if (here != unsaved_.end())
    *here = now;
  else
    unsaved_.push_back(now);
  // True for a new pair only. A full disk on the same key gives true, then false, even after a
  // good save in between; a read-only folder then gives true again.
  return told_.emplace(now.key, now.cause).second;
}

std::string unsaved_list_text(const std::vector<UnsavedData>& unsaved) {
  std::string out;
  for (const UnsavedData& u : unsaved) {
    if (!out.empty()) out += ", ";
    out += fmt::format("{} ({})", u.data, u.cause);
  }
  return out;
}

}  // namespace orvel::paths
