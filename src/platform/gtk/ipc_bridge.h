#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace orvel::platform::gtk {

// The page's message channel, `window.ipc.postMessage(text)`. The page
// world only raises a DOM event; a listener in an isolated world, which page
// scripts cannot reach, hands the handler the text together with the
// posting document's address, so a page can neither forge that address nor
// post under the address of the next page while the view navigates away.
// Installed before every other start script, main frame only.
void install_message_bridge(WebKitUserContentManager* manager);

// Connects `deliver(doc_url, text)` to the bridge's messages.
using BridgeHandler = std::function<void(std::string doc_url, std::string text)>;
gulong connect_message_bridge(WebKitUserContentManager* manager, BridgeHandler* deliver);

}  // namespace orvel::platform::gtk
