#pragma once

// The toolkit's picture loaders as a yes/no check of bytes, for the kinds
// the core decodes with no library of its own.

#include <string_view>

namespace orvel::platform::gtk {

// Decodes `bytes` in full with the loader named `loader`, "gif" or "ico"
// only: the loader is made by that name, never picked by sniffing, so no
// other loader the toolkit has installed ever reads them. True when the
// bytes decode into a picture. Any thread.
bool pixbuf_decodes(std::string_view loader, std::string_view bytes);

}  // namespace orvel::platform::gtk
