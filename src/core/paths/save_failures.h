#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace orvel::paths {

// Why a write of a stored file failed, in words the user reads: a full
// disk, a folder that may only be read, one the browser may not write to,
// or the system's own message for any other error. The stored-file writers
// end every failure of a system call with the system's text for its errno
// ("…/bookmarks.json: No space left on device"), which is read back here.
std::string save_failure_cause(const Error& error);

// The stored data whose last write failed, kept for the user: the browser
// goes on trying to save, but what changed since stays in memory only, and
// a quit now would lose it.
struct UnsavedData {
  std::string key;    // which file it is: the data's name, or that and a profile
  std::string data;   // what it is, as the user knows it: "dấu trang"
  std::string cause;  // save_failure_cause of the last failure

  bool operator==(const UnsavedData&) const = default;
};

// Every save of stored data reports here. The user is told of a failure
// once per kind of data and cause; a later write of that data that goes
// through takes it off the list.
class SaveFailures {
 public:
  // What one write of the data `key` gave; `data` names it for the user.
  // True when it failed in a way the user has not been told of in this run.
  bool note(std::string_view key, std::string_view data, const Status& outcome);
  bool note(std::string_view data, const Status& outcome) { return note(data, data, outcome); }

  const std::vector<UnsavedData>& unsaved() const { return unsaved_; }
  bool any() const { return !unsaved_.empty(); }

 private:
  std::vector<UnsavedData> unsaved_;
  std::set<std::pair<std::string, std::string>> told_;  // key and cause
};

// "dấu trang (ổ đĩa đã đầy), cài đặt (…)": the list as one sentence part.
std::string unsaved_list_text(const std::vector<UnsavedData>& unsaved);

}  // namespace orvel::paths
