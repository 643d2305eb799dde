#pragma once

// A view's back and forward list as bytes the rest of the browser keeps
// without reading: what the engine's serialised session state holds.

#include <webkit2/webkit2.h>

#include "platform/platform.h"

namespace orvel::platform::gtk {

// The view's list; empty when the engine gives none.
Bytes read_view_history(WebKitWebView* view);

// Replaces the view's list with `history` and loads its current entry;
// false (nothing done) when the bytes are empty, not a list the engine
// reads, or the list has no current entry.
bool restore_view_history(WebKitWebView* view, const Bytes& history);

}  // namespace orvel::platform::gtk
