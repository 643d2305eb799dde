#pragma once

// Application events handed to the dispatcher in the active window of the
// headless double, with the parts of the browser not built yet recorded.

#include <algorithm>
#include <string>
#include <vector>

#include "win/cmd/command_fixture.h"
#include "win/mod/event_services_fake.h"
#include "win/mod/handle_user_event.h"

namespace orvel::win::testing {

class UserEventWindow : public CommandWindow {
 protected:
  RecordingEventServices fake;
  EventServices parts = fake.bundle();

  UserEventOutcome dispatch(AppEvent event) { return handle_user_event(app, services, parts, std::move(event)); }

  size_t info_count(const std::string& line) const {
    const auto all = infos();
    return std::count(all.begin(), all.end(), line);
  }

  // Messages that the page of `tab` received and that mention `text`.
  size_t page_messages(uint64_t tab, const std::string& text) const {
    const auto all = ops("view tab-" + std::to_string(tab));
    return std::count_if(all.begin(), all.end(), [&](const std::string& op) {
      return op.starts_with("evaluate") && op.find(text) != std::string::npos;
    });
  }
};

}  // namespace orvel::win::testing
