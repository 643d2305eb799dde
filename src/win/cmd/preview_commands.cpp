#include "win/cmd/preview_commands.h"

#include <chrono>

#include "core/tabs/store.h"
#include "win/app/popup_layer.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/tab_records.h"
#include "win/tasks/measurement.h"

namespace orvel::win {
namespace {

using namespace std::chrono_literals;

// A crash while a card is drawn is blamed on previews for this long.
constexpr uint32_t kPreviewRiskMs = 3000;
// The active tab's page is pictured again when its last picture is older.
constexpr auto kRecaptureAfter = 1500ms;

bool preview_open(const App& app) {
  return app.win.popup && app.win.popup->kind == "preview";
}

void refresh_active_capture(CommandEnv& env, uint64_t tab) {
  App& app = env.app;
  if (app.win.tabs.active != tab) return;
  const auto last = app.win.last_capture.find(tab);
  if (last == app.win.last_capture.end() || app.platform.now() - last->second > kRecaptureAfter)
    env.services.capture_page(app, tab);
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::HoverTab& cmd) {
  App& app = env.app;
  if (!app.settings.tab_previews || app.safe_mode) return;
  if (app.win.popup && !preview_open(app)) return;
  mark_doing(app, "preview", kPreviewRiskMs);
  refresh_active_capture(env, cmd.id);
  const char* placement = app.settings.tab_layout == TabLayout::Vertical ? "right" : "below";
  if (const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, cmd.id);
      tab && app.settings.thumbnails && !app.safe_mode && !tab->incognito && tab->thumb == 0)
    env.services.load_tab_thumbnail(app, cmd.id);
  json::Value card = tab_ui_json(app, cmd.id);
  if (card.is_null()) return;
  open_popup(app, "preview", cmd.anchor, std::move(card), false, placement);
  app.win.popup_tab = cmd.id;
  // The card shows the tab's memory.
  env.services.request_measurement(app, kPreviewCardAge);
}

void handle_command(CommandEnv& env, const ipc::cmd::HoverEnd&) {
  if (preview_open(env.app)) env.services.close_popup(env.app);
}

}  // namespace orvel::win
