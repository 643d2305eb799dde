/*
 * Copies a tab's state into a task manager row, replacing the host with a fixed name for internal
 * pages and leaving `frame_id` at 0, since a tab record alone does not tell it.
 */
#include "win/app/task_tab_row.h"

#include <fmt/format.h>

#include "core/helpers/helpers.h"
#include "core/omnibox/internal_pages.h"

namespace orvel::win {

TaskTab task_row_for_tab(const tabs::Tab& tab, std::optional<uint64_t> active_tab) {
  const bool internal = omnibox::is_internal_page_url(tab.url);
  TaskTab row{.id = tab.id,
              .title = tab.title,
              .host = internal ? "Orvel" : url_host(tab.url).value_or(""),
              .favicon = std::nullopt,
              .active = active_tab == tab.id,
              .sleeping = tab.sleeping,
              .unresponsive = tab.unresponsive,
              .crashed = tab.crashed,
              .audible = tab.audible,
              .incognito = tab.incognito,
              .internal = internal};
  // Tab 7 at icon revision 2 gives "/favicon/7?v=2"; revision 0 leaves the field unset.
  if (tab.favicon != 0) row.favicon = fmt::format("/favicon/{}?v={}", tab.id, tab.favicon);
  return row;
}

}  // namespace orvel::win
