#pragma once

// Thin helpers over the desktop that the rest of the browser calls: modal
// alerts and file panels, taking borderless child windows down, the
// cursor position, a per-window memory of the appearance, opening files and
// the clipboard.

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace orvel::win {

using platform::AlertAnswer;
using platform::Platform;
using platform::Window;

enum class ThemeSeen { Light, Dark };

// Style: 0 warning, 1 informational, 2 critical. The answer is 1000 for the
// first button, 1001 for the second and so on; not shown off the main thread.
AlertAnswer show_alert(Platform& platform, const std::string& title, const std::string& text, int style,
                       const std::vector<std::string>& buttons);
// A critical alert "Orvel" with one "OK" button; on standard error when it
// cannot be shown.
void show_message(Platform& platform, const std::string& text);

std::optional<std::string> pick_folder(Platform& platform, const std::string& message, const std::string& start);
std::optional<std::string> pick_file(Platform& platform, const std::string& message);
// Over `parent` when given.
std::optional<std::string> pick_save_path(Platform& platform, const std::string& suggested, Window* parent = nullptr);

// Takes a borderless child window (the popup layer's) off the screen and
// from its parent.
void detach_child_window(Window& window);

// True when the appearance differs from the last one recorded for the window.
bool window_theme_changed(uint64_t window_id, ThemeSeen appearance);

platform::PointPx cursor_position(Platform& platform);
void open_path(Platform& platform, const std::string& path);
bool copy_to_clipboard(Platform& platform, const std::string& text);

}  // namespace orvel::win
