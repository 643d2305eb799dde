#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/platform.h"

namespace orvel::platform::gtk {

// The isolated world the browser's own page scripts run in, and the only
// world the bridge's message handler is registered in.
inline constexpr char kHelperWorld[] = "orvel";

// The world name the engine takes for `world`: none for the page's own.
inline const char* world_name(ScriptWorld world) {
  return world == ScriptWorld::Helper ? kHelperWorld : nullptr;
}

// The page's message channel, `window.ipc.postMessage(text)`. The page
// world only raises a DOM event; a listener in the isolated world, which page
// scripts cannot reach, hands the handler the text together with the
// posting document's address, so a page can neither forge that address nor
// post under the address of the next page while the view navigates away.
// The isolated world has a `window.ipc` of its own that posts straight to
// the handler and marks its messages as the helper's.
// Installed before every other start script, main frame only.
void install_message_bridge(WebKitUserContentManager* manager);

// A start script, main frame only, in its world.
void add_start_script(WebKitUserContentManager* manager, const std::string& source, ScriptWorld world);

// Connects `deliver(doc_url, text, from_helper)` to the bridge's messages.
using BridgeHandler = std::function<void(std::string doc_url, std::string text, bool from_helper)>;
gulong connect_message_bridge(WebKitUserContentManager* manager, BridgeHandler* deliver);

}  // namespace orvel::platform::gtk
