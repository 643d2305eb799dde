/*
 * Passes alerts, file panels, cursor, file-opening and clipboard requests on to the Platform it is
 * given, filling in fixed arguments where callers have no choice to make. The one piece of state
 * is the table of window appearances; it is thread-local, so calls about a window must come from
 * the same thread to see what was recorded before.
 */
#include "win/sys/native.h"

#include <cstdio>
#include <map>

namespace orvel::win {

namespace {

// Main-thread table: window id → last appearance.
thread_local std::map<uint64_t, ThemeSeen> appearance_table;

}  // namespace

AlertAnswer show_alert(Platform& platform, const std::string& title, const std::string& text, int style,
                       const std::vector<std::string>& buttons) {
  // The answer returned here counts as not shown, which sends show_message to standard error.
  if (!platform.on_main_thread()) return {};
  return platform.alert(title, text, style, buttons);
}

void show_message(Platform& platform, const std::string& text) {
  if (!show_alert(platform, "Orvel", text, 2, {"OK"}).shown) std::fprintf(stderr, "%s\n", text.c_str());
}

std::optional<std::string> pick_folder(Platform& platform, const std::string& message, const std::string& start) {
  return platform.pick(Platform::Pick::Folder, nullptr, message, start);
}

std::optional<std::string> pick_file(Platform& platform, const std::string& message) {
  return platform.pick(Platform::Pick::File, nullptr, message, "");
}

std::optional<std::string> pick_save_path(Platform& platform, const std::string& suggested, Window* parent) {
  return platform.pick(Platform::Pick::Save, parent, "Lưu tệp tải xuống", suggested);
}

void detach_child_window(Window& window) {
  window.detach_and_order_out();
}

bool window_theme_changed(uint64_t window_id, ThemeSeen appearance) {
  // Inserts only when the window has no entry, so a first sight counts as a change: Light, Light,
  // Dark for a new window gives true, false, true.
  auto [it, added] = appearance_table.try_emplace(window_id, appearance);
  if (added) return true;
  bool changed = it->second != appearance;
  it->second = appearance;
  return changed;
}

platform::PointPx cursor_position(Platform& platform) {
  return platform.cursor_px();
}

void open_path(Platform& platform, const std::string& path) {
  platform.open_path(path, false);
}

bool copy_to_clipboard(Platform& platform, const std::string& text) {
  return platform.copy_text(text);
}

}  // namespace orvel::win
