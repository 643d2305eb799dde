#include "win/app/popup_state.h"

#include <fmt/format.h>

#include "core/log/log.h"
#include "win/app/app.h"

namespace orvel::win {

void close_popup(App& app) {
  if (!app.win.popup) return;
  app.win.popup.reset();
  app.win.popup_tab.reset();
  if (app.win.popup_window) app.win.popup_window->hide();
}

void close_popup_logged(App& app, std::string_view reason) {
  if (!app.win.popup) return;
  log::info("orvel_browser::win::app", fmt::format("đóng popup {}: {}", app.win.popup->kind, reason));
  close_popup(app);
}

void on_window_timer(App& app) {
  const bool peek = app.win.kind.kind == WindowKind::Peek;
  if (!peek && !app.win.popup) return;
  const auto at = app.platform.now() + std::chrono::milliseconds(peek ? 150 : 220);
  app.win.window_timer = at;
  app.win.deadline = std::min(app.win.deadline, at);
}

}  // namespace orvel::win
