#pragma once

// How the last run ended, and what this start does about it: features that
// were running when the browser died are switched off, safe mode follows
// repeated unexplained crashes, and the recovery page is offered.

#include <optional>
#include <string>
#include <string_view>

#include "core/runstate/run_state.h"
#include "core/settings/settings.h"
#include "win/app/app.h"

namespace orvel::win {

// Two or more unclean ends in a row, none of them during a labelled risky
// operation.
bool safe_mode_for(const runstate::PreviousRun& previous);

struct Judgement {
  std::vector<std::string> disabled;     // features switched off now
  std::optional<RecoveryInfo> recovery;  // after an unclean end: what the recovery page shows
  std::string warning;                   // the log line; empty after a clean end
};

// Applies the risk label of an unclean end to `settings`; `log_text` is the
// log file as read (none when it could not be read) and `webkit_version`
// the version of the engine the pages run on.
Judgement judge_previous_run(Settings& settings, const runstate::PreviousRun& previous,
                             const std::optional<std::string>& log_text, std::string_view webkit_version);

// The recovery page opens by itself only when the crash left something to
// show: features switched off, safe mode, a crash report.
bool offer_recovery_page(const std::optional<RecoveryInfo>& recovery);

}  // namespace orvel::win
