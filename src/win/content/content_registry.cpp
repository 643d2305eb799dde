/*
 * Finds and drops registry entries by their view's address, and has a registration drop its view's
 * entry when it is destroyed or reassigned.
 */
#include "win/content/content_registry.h"

#include <algorithm>

namespace orvel::win {

void ContentRegistry::forget(const platform::WebView* view) {
  std::erase_if(views, [&](const auto& entry) {
    if (entry->view != view) return false;
    // The gate is keyed by id, which must be read before the entry is erased.
    download_gate.forget_view(entry->view_id);
    return true;
  });
}

std::shared_ptr<PolledView> ContentRegistry::find(const platform::WebView* view) const {
  auto it = std::find_if(views.begin(), views.end(), [view](const auto& entry) { return entry->view == view; });
  return it == views.end() ? nullptr : *it;
}

PollRegistration::PollRegistration(std::weak_ptr<ContentRegistry> registry, const platform::WebView* view)
    : registry_(std::move(registry)), view_(view) {}

// Nulling the source's pointer keeps its destructor from forgetting the view that moved here.
PollRegistration::PollRegistration(PollRegistration&& other) noexcept
    : registry_(std::move(other.registry_)), view_(std::exchange(other.view_, nullptr)) {}

PollRegistration& PollRegistration::operator=(PollRegistration&& other) noexcept {
  // On self-assignment, release() would drop the entry still in use.
  if (this != &other) {
    release();
    registry_ = std::move(other.registry_);
    view_ = std::exchange(other.view_, nullptr);
  }
  return *this;
}

PollRegistration::~PollRegistration() {
  release();
}

void PollRegistration::release() {
  // A registry already destroyed leaves nothing to forget.
  if (auto registry = registry_.lock(); registry && view_) registry->forget(view_);
  view_ = nullptr;
}

}  // namespace orvel::win
