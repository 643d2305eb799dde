#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/settings/settings.h"

namespace orvel {

// The selectors hidden on `host` (a leading "www." ignored), or none.
std::span<const std::string> hidden_elements_for_host(const Settings& settings, std::string_view host);

// Whether `host` (leading "www." ignored) is one the shields stand down for.
bool host_in_shield_exceptions(const Settings& settings, std::string_view host);

// Whether pages of `host` may open pop-up windows.
bool popups_allowed_for_host(const Settings& settings, std::string_view host);
// The same test against a copy of the `popupAllow` list.
bool popups_allowed_for_host(std::span<const std::string> popup_allow, std::string_view host);

// Allows or refuses pop-ups for `host`, keyed trimmed, without its leading
// "www." and in lower case; an older entry of the same site (with or
// without the prefix) goes first. False when the host is blank.
bool set_popups_allowed(Settings& settings, std::string_view host, bool allow);

// Adds one zapper selector for `host`; false when nothing was added.
bool add_hidden_element(Settings& settings, std::string_view host, std::string_view selector);

// Removes every copy of `selector` from `host`'s list, and the empty entry.
void remove_hidden_element(Settings& settings, std::string_view host, std::string_view selector);

}  // namespace orvel
