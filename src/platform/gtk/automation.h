#pragma once

// WebDriver sessions over one web context: the application they see, and
// the windows they ask for, answered by the platform's automation host.

#include <webkit2/webkit2.h>

namespace orvel::platform::gtk {

class GtkPlatform;

// Lets the context be driven; its sessions ask `platform` for their views.
void allow_context_automation(WebKitWebContext* context, GtkPlatform& platform);

// A driven view takes the keyboard from the user's input and from the
// browser (`grab_view_focus`), never from the session alone: the engine
// focuses the view a session switches to, which would take the keys from
// the view beside it that has them.
void keep_focus_from_session(WebKitWebView* view);

// Gives `view` the keyboard, as the browser asks for it.
void grab_view_focus(WebKitWebView* view);

}  // namespace orvel::platform::gtk
