#pragma once

// The engine's context menu read into the browser's terms: what lay under
// the pointer, and the engine's entries the browser can carry out, each
// with a command number of its own and what running it means.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/platform.h"

namespace orvel::platform::gtk {

// What running one entry of the menu does.
struct MenuCommand {
  enum Kind { Editing, InsertText, Copy, Inspect, Download, CopyImage, MediaScript, CopyFrame, SavePage };
  Kind kind = Editing;
  // The editing command, the text to insert or to copy, the address to
  // download or whose picture to copy, or the script for the media element
  // under the pointer.
  std::string arg{};
};

struct ReadMenu {
  ContextMenuRequest request{};
  std::map<int32_t, MenuCommand> commands{};
};

// The entries and the target from the engine's menu and hit test; undo and
// redo are not among the engine's entries (add_undo_redo puts them in).
ReadMenu read_context_menu(WebKitContextMenu* menu, WebKitHitTestResult* hit);

// Appends "undo" and "redo" to an editable field's menu, enabled as given.
void add_undo_redo(ReadMenu& menu, bool can_undo, bool can_redo);

// Adds what the browser does itself where the engine's menu has no entry:
// saving a web page (`target.pageUrl` set) and copying a video's frame.
void add_browser_entries(ReadMenu& menu);

}  // namespace orvel::platform::gtk
