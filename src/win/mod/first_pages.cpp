#include "win/mod/first_pages.h"

#include <fmt/format.h>

#include "core/log/log.h"
#include "core/update/version.h"
#include "win/mod/previous_run.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

// Records the running version; true when the what's-new page is due: after
// an update from an older version, or from one too old to have said which.
bool note_running_version(App& app) {
  std::string prev = app.settings.last_run_version;
  if (prev == ORVEL_VERSION) return false;
  app.settings.last_run_version = ORVEL_VERSION;
  app.settings_dirty = true;
  if (!prev.empty()) {
    auto before = update::parse_version(prev);
    auto now = update::parse_version(ORVEL_VERSION);
    if (!before || !now || !(*before < *now)) return false;
  }
  log::info(kTarget,
            fmt::format("đã cập nhật từ {} lên {}: mở trang Có gì mới", prev.empty() ? "bản cũ" : prev, ORVEL_VERSION));
  app.whats_new_from = prev;
  return true;
}

}  // namespace

void open_first_pages(App& app, StartWindow& window, bool pinned_only, bool covered) {
  // A page built only to be covered by the launch's own tab would cost a
  // web process and its memory for nothing.
  if (!app.win.tabs.active || pinned_only) {
    if (covered)
      window.open_waiting_tab(app);
    else
      window.open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true);
  } else if (!covered) {
    window.activate_tab(app, *app.win.tabs.active);
  }
  if (offer_recovery_page(app.recovery)) window.open_internal_page(app, "recovery");
  if (note_running_version(app)) window.open_internal_page(app, "whatsnew");
}

}  // namespace orvel::win
