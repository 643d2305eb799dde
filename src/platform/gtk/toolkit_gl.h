#pragma once

// The toolkit's own GL on a machine without a GPU.

namespace orvel::platform::gtk {

// The environment variable that turns the toolkit's GL off.
inline constexpr const char* kToolkitGlVariable = "GDK_GL";

// Called before the toolkit comes up. Without a GPU (no DRM render node)
// the toolkit's GL could only be software GL, which none of the browser's
// windows draws with (the engine presents pages without it), and setting
// it up, loading the software driver, costs the browser's start 50 to
// 90 ms and each web process's start the same kind of work: it is turned
// off for this process and the engine's processes, which inherit the
// setting. True when it was; a value the user set is left as it is.
bool switch_off_software_toolkit_gl();

}  // namespace orvel::platform::gtk
