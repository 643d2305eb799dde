// The run state's mark of risky work, so that a crash during it is blamed
// on that work at the next start.

#include <chrono>

#include "core/paths/paths.h"
#include "core/runstate/run_state.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/tick_deadline.h"

namespace orvel::win {

void mark_doing(App& app, std::string_view label, uint32_t ms) {
  // Tab previews are the riskiest work: nothing else replaces their mark.
  if (app.risk_label == "preview" && label != "preview") return;
  if (label != app.risk_label) {
    app.risk_label = std::string(label);
    runstate::set_risk(paths::data_dir() / "run-state.json", app.risk_label);
  }
  const Instant until = app.platform.now() + std::chrono::milliseconds(ms);
  app.risk_deadline = until;
  bring_deadline_forward(app, until);
}

}  // namespace orvel::win
