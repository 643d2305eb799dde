#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/tabs/session.h"

namespace orvel::tabs {

// A session file as read, and what of it had to be left out.
//
// The file is read record by record, so that one damaged entry costs only
// that entry: a malformed element of `tabs`, `groups`, `collapsedProfiles`
// or `windows` (at the root or in a window) is skipped, and any other
// member that does not read (`active`, `split`, a window's frame) takes its
// default (none, 0, false). Each skipped part gives one warning
// "{file name}: bỏ qua {path}: {message}", e.g.
// "session.json: bỏ qua windows[0].tabs[1]: missing field `url`".
//
// A skipped tab leaves no hole in `tabs`: `active` and `split` are
// renumbered to the tabs that were read, so they still name the same tabs,
// and one that named a skipped tab reads as none.
struct SessionRead {
  SavedSession session;
  std::vector<std::string> warnings;

  bool skipped_any() const { return !warnings.empty(); }
};

// The session in `text`. Fails (with the reader's message) only when the
// text is no JSON or its root is no session record: neither an object nor
// an array, a key given twice, too many values.
Result<SessionRead> read_session_text(std::string_view text, std::string_view file_name);

// session.json or session.crashed.json. A missing file, or a sealed one in
// a run without the key, gives the empty session and stays in place. One
// that cannot be decrypted or fails read_session_text is logged, set aside
// whole under the ".bad" name and gives the empty session. When parts were
// skipped, the warnings are logged and the file as it stands is copied to
// the ".bad" name, so the next save does not destroy the evidence.
SessionRead load_session_file(const std::filesystem::path& path);

// The file text: pretty JSON in key order, keys left out as session.h says.
std::string serialize_saved_session(const SavedSession& session);

// Stores the session (sealed when the run has the key) through the ".tmp"
// name. Logs nothing; the caller logs a failure.
Status save_session_file(const std::filesystem::path& path, const SavedSession& session);

}  // namespace orvel::tabs
