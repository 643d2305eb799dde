#include "win/mod/handle_event.h"

#include "win/app/view_layout.h"

namespace orvel::win {

void handle_event(App& app, LoopEvent&& event, ControlFlow& flow) {
  const auto* e = std::get_if<platform::WindowEvent>(&event);
  if (!e || !app.win.window || e->window != app.win.window->id()) return;
  switch (e->kind) {
    case platform::WindowEvent::CloseRequested: flow.exit(0); break;
    case platform::WindowEvent::Resized:
    case platform::WindowEvent::ScaleChanged: relayout(app); break;
    default: break;
  }
}

}  // namespace orvel::win
