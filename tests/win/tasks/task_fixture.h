#pragma once

// The task manager and the crash and hang handling in the headless double's
// windows, driven as the browser drives them: commands through the
// dispatcher, events through the event handler's window routing and the
// browser's own event services. What the views and the browser post waits
// in a queue of the test's until `settle` handles it.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "win/cmd/page_window.h"
#include "win/cmd/run_command.h"
#include "win/mod/handle_event.h"
#include "win/mod/handle_user_event.h"
#include "win/multiwin/window_list.h"

namespace orvel::win::testing {

class TaskWindow : public PageWindow {
 protected:
  std::shared_ptr<platform::Channel<AppEvent>> queue = std::make_shared<platform::Channel<AppEvent>>([] {});

  TaskWindow() { app.proxy = AppProxy(queue); }

  // The event as the loop hands it on: in the window of its tab.
  void deliver(AppEvent event) {
    if (route_app_event(app, event)) (void)handle_user_event(app, services, std::move(event));
  }

  // Handles what was posted until nothing is left; how many measurements
  // answered on the way.
  size_t settle() {
    size_t measured = 0;
    while (std::optional<AppEvent> event = queue->pop()) {
      measured += std::holds_alternative<AppEvent::Memory>(event->value);
      deliver(std::move(*event));
    }
    return measured;
  }

  // The measurements asked for since the last call, dropped unanswered.
  size_t drop_measurements() {
    size_t asked = 0;
    while (std::optional<AppEvent> event = queue->pop())
      asked += std::holds_alternative<AppEvent::Memory>(event->value);
    return asked;
  }

  template <class Cmd>
  void command(const Cmd& cmd, ipc::IpcSource source = ipc::IpcSource::shell()) {
    run_command(app, services, cmd, source);
  }

  // The tasks messages the page of `tab` received, in order.
  std::vector<nlohmann::json> tasks_messages(uint64_t tab) const {
    std::vector<nlohmann::json> out;
    for (nlohmann::json& message : received(tab))
      if (message.value("type", "") == "tasks") out.push_back(std::move(message));
    return out;
  }

  // The journal of a tab's view: the "reload" ops and the loads.
  size_t reloads(uint64_t tab) const {
    const auto all = ops("view tab-" + std::to_string(tab));
    return std::count_if(all.begin(), all.end(), [](const std::string& op) { return op.starts_with("reload"); });
  }

  std::vector<std::string> warnings() const { return logs.messages(log::Level::Warn); }
  size_t info_count(const std::string& line) const {
    const auto all = infos();
    return std::count(all.begin(), all.end(), line);
  }

  // A second normal window, parked and focused less recently than the
  // active one.
  void park_window(uint32_t id) {
    app.windows.push_back(make_window(id, WindowKind::Normal));
    app.focus_order.insert(app.focus_order.begin(), id);
  }

  // A tab opened with its view in window `window`, which is active
  // meanwhile.
  uint64_t open_in(uint32_t window, const std::string& url) {
    const uint32_t here = app.win.id;
    switch_to_window(app, window);
    const uint64_t id = open(url);
    switch_to_window(app, here);
    return id;
  }
};

}  // namespace orvel::win::testing
