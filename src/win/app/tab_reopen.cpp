// Reopening the most recently closed tab where it stood.

#include "win/app/tab_lifecycle.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

// The closed tab's window comes to the front when it is still open.
void return_to_window(App& app, uint32_t id) {
  if (id == app.win.id) return;
  const WindowRecord* record = window_record(app, id);
  if (!record || record->kind.kind != WindowKind::Normal || !switch_to_window(app, id) || !app.win.window) return;
  app.win.window->set(platform::Window::Minimized, false);
  app.win.window->show(true);
  app.win.window->bring_to_front();
}

}  // namespace

void reopen_closed_tab(App& app) {
  if (app.reopen.empty()) return;
  ClosedTab closed = std::move(app.reopen.back());
  app.reopen.pop_back();
  return_to_window(app, closed.place.window);
  open_tab(app, std::move(closed.url), std::move(closed.profile), closed.incognito, std::nullopt, true, &closed.place);
}

}  // namespace orvel::win
