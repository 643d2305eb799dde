// Messages that pages in tabs post to the browser.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "core/ipc/cmd_decode.h"
#include "core/ipc/content_decode.h"
#include "core/json/json.h"
#include "core/tabs/security.h"
#include "win/cmd/ui_only.h"
#include "win/mod/page_messages.h"
#include "win/mod/tab_event_services.h"
#include "win/mod/tab_events.h"
#include "win/tasks/tab_health.h"

namespace orvel::win {
namespace {

// Whether a text that is no command is an object tagged as a page message:
// one of the page scripts that run on the browser's own pages too (the
// reader's, say) posted it. Longer texts are no page message.
bool tagged_as_page_message(std::string_view text) {
  if (text.size() > ipc::kMaxContentMsgBytes) return false;
  json::Value value;
  if (!json::parse(text, value) || !value.is_object()) return false;
  return value.contains("t") && !value.contains("cmd");
}

}  // namespace

ContentRoute route_content_ipc(const AppEvent::ContentIpc& event) {
  if (tabs::is_internal_origin_url(event.url)) {
    if (Result<ipc::Cmd> cmd = ipc::read_cmd(event.text)) {
      if (ui_only(*cmd)) return std::monostate{};
      return std::move(*cmd);
    }
    // A page message goes where every page's go, refused there without a
    // word when it is malformed; any other text is a command that failed.
    if (!tagged_as_page_message(event.text)) {
      (void)ipc::parse_cmd(event.text);  // logs the refused text
      return std::monostate{};
    }
  }
  if (std::optional<ipc::ContentMsg> msg = ipc::parse_content_msg(event.text)) return std::move(*msg);
  return std::monostate{};
}

void on_content_ipc(App& app, AppEvent::ContentIpc event, const CommandRunner& run_command) {
  on_page_life(app, event.tab);
  ContentRoute route = route_content_ipc(event);
  // A message can be large (the new-tab page sends a picture of its own):
  // its text goes once it is read, before what it asks for runs.
  std::string().swap(event.text);
  event.held.reset();
  if (auto* cmd = std::get_if<ipc::Cmd>(&route)) {
    if (run_command) run_command(app, std::move(*cmd), ipc::IpcSource::page(event.tab));
  } else if (auto* msg = std::get_if<ipc::ContentMsg>(&route)) {
    // Page scripts can post too: of theirs only the page-world part's
    // reports count, everything else must come from the helper's world.
    if (event.from_helper || page_world_may_send(*msg)) handle_page_message(app, event.tab, event.url, std::move(*msg));
  }
}

}  // namespace orvel::win
