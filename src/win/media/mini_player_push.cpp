#include <nlohmann/json.hpp>

#include "core/ipc/page_calls.h"
#include "core/json/sink.h"
#include "win/media/media_rows.h"
#include "win/media/mini_player.h"

namespace orvel::win {

void push_media_state(App& app) {
  MediaState& media = app.media;
  if (!media.mini_ready || !media.mini_view) return;
  json::Value message = media_sources_json(app);
  message["type"] = "media";
  message["accent"] = app.settings.accent;
  message["motion"] = app.settings.motion;

  // The clock moves on every time; a message that differs only there would
  // redraw the page for nothing.
  json::Value timeless = message;
  timeless["now"] = 0;
  std::string text = json::write_text(timeless, json::Layout::Compact);
  if (text == media.mini_pushed) return;
  media.mini_view->evaluate(ipc::receive_script(message), platform::ScriptWorld::Page);
  media.mini_pushed = std::move(text);
}

}  // namespace orvel::win
