/*
 * Turns the toolkit's GL off through the environment when /dev/dri lists no render node.
 */
#include "platform/gtk/toolkit_gl.h"

#include <glib.h>

#include <filesystem>
#include <system_error>

namespace orvel::platform::gtk {
namespace {

bool has_render_node() {
  std::error_code error;
  // A missing /dev/dri sets the error and gives an empty range, so it counts as no render node.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().starts_with("renderD")) return true;
  return false;
}

}  // namespace

bool switch_off_software_toolkit_gl() {
  if (g_getenv(kToolkitGlVariable) || has_render_node()) return false;
  return g_setenv(kToolkitGlVariable, "disable", TRUE);
}

}  // namespace orvel::platform::gtk
