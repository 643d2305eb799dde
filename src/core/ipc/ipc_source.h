#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace orvel::ipc {

// Where a decoded command came from: the chrome page, the side panel and the
// mini player count as the shell; internal pages in tabs carry their tab id.
struct IpcSource {
  enum class Kind { Shell, Popup, Page };
  Kind kind = Kind::Shell;
  std::uint64_t tab = 0;  // only for Page

  static IpcSource shell() { return {Kind::Shell, 0}; }
  static IpcSource popup() { return {Kind::Popup, 0}; }
  static IpcSource page(std::uint64_t tab) { return {Kind::Page, tab}; }
  bool operator==(const IpcSource&) const = default;
};

// The spelling used in logs and breadcrumbs: "Shell", "Popup", "Page(7)".
std::string to_string(const IpcSource& source);

}  // namespace orvel::ipc
