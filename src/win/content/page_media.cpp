#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/json/json.h"
#include "win/content/page_scripts.h"
#include "win/content/view_ops.h"

namespace orvel::win {
namespace {

constexpr std::array<std::string_view, 7> kHelperActions = {"play", "pause", "toggle", "next",
                                                            "prev", "seek",  "seekBy"};

// The shortest decimal text that reads back as the same number (1.5, -10);
// nothing usable gives 0.
std::string number_text(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return "0";
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *value);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

}  // namespace

void set_view_muted(ContentView& view, bool muted) {
  if (!view.view || view.view->set_muted(muted)) return;
  // Without the engine's own switch only the media elements there now go quiet.
  evaluate_script(view, fill_script(kMuteMediaScript, {muted ? "true" : "false"}));
}

void send_media_command(ContentView& view, std::string_view action, std::optional<double> value) {
  if (!view.view) return;
  if (std::find(kHelperActions.begin(), kHelperActions.end(), action) == kHelperActions.end()) return;
  const std::string name = json::to_text(std::string(action), json::Layout::Compact);
  // The media entry point lives in the page's world, beside the players.
  evaluate_page_script(view, fill_script(kMediaCallScript, {name, number_text(value)}));
}

}  // namespace orvel::win
