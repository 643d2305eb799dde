/*
 * Finding in a page runs on two tracks: the engine selects and marks the match, while a script in
 * the page counts matches in its text. The count comes back later through a callback and is posted
 * as FindResult; an empty query posts 0 at once.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/json/json.h"
#include "core/text/unicode_lower.h"
#include "core/text/utf8.h"
#include "win/content/page_scripts.h"
#include "win/content/view_ops.h"

namespace orvel::win {

// The whole trimmed text must be one number: "12" gives 12, "12px" and "null" give 0. NaN is
// refused because clamping would let it through to the integer cast.
uint32_t find_count_from(std::string_view json) {
  const std::string_view text = text::trim_unicode_space(json);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || std::isnan(value)) return 0;
  return static_cast<uint32_t>(std::clamp(value, 0.0, 4294967295.0));
}

void end_find_in_page(ContentView& view) {
  if (view.view) view.view->find("", false);
}

void find_in_page(ContentView& view, const std::string& query, bool backwards, const AppProxy& proxy) {
  if (!view.view) return;
  // Copied out because the callback may run after this call has returned.
  const uint64_t id = view.state ? view.state->view_id : 0;
  if (query.empty()) {
    end_find_in_page(view);
    view.view->evaluate(std::string(kClearSelectionScript), platform::ScriptWorld::Page);
    (void)send_app_event(proxy, AppEvent::FindResult{.tab = id, .count = 0});
    return;
  }
  view.view->find(query, backwards);
  // Lower-cased to match the script's lower-cased page text, and written as JSON so that quotes in
  // the query stay inside the script's string.
  const std::string needle = json::to_text(text::unicode_lower(query), json::Layout::Compact);
  view.view->evaluate(fill_script(kFindCountScript, {needle}), platform::ScriptWorld::Page,
                      [proxy, id](std::string json) {
                        (void)send_app_event(proxy, AppEvent::FindResult{.tab = id, .count = find_count_from(json)});
                      });
}

}  // namespace orvel::win
