#pragma once

// One tab as the task manager lists it.

#include <cstdint>
#include <optional>
#include <string>

#include "core/tabs/tab.h"

namespace orvel::win {

struct TaskTab {
  uint64_t id = 0;
  std::string title{};
  std::string host{};                    // "Orvel" for the browser's own pages
  std::optional<std::string> favicon{};  // the icon's path on the internal origin
  bool active = false;
  bool sleeping = false;
  bool unresponsive = false;
  bool crashed = false;
  bool audible = false;
  bool incognito = false;
  bool internal = false;  // one of the browser's own pages
  // The id a process measurement knows the tab's page by, from its view;
  // 0: unknown. Not shown to the page.
  uint32_t frame_id = 0;
  bool operator==(const TaskTab&) const = default;
};

// The row of `tab`; `active_tab`: the active tab of the window the rows
// are built for.
TaskTab task_row_for_tab(const tabs::Tab& tab, std::optional<uint64_t> active_tab);

}  // namespace orvel::win
