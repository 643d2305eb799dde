/*
 * Turns a source into its log spelling; the tab id is printed only for a page.
 */
#include "core/ipc/ipc_source.h"

namespace orvel::ipc {

std::string to_string(const IpcSource& source) {
  switch (source.kind) {
    case IpcSource::Kind::Shell: return "Shell";
    case IpcSource::Kind::Popup: return "Popup";
    case IpcSource::Kind::Page: return "Page(" + std::to_string(source.tab) + ")";
  }
  return "Shell";
}

}  // namespace orvel::ipc
