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

// Adds one zapper selector for `host`; false when nothing was added.
bool add_hidden_element(Settings& settings, std::string_view host, std::string_view selector);

// Removes every copy of `selector` from `host`'s list, and the empty entry.
void remove_hidden_element(Settings& settings, std::string_view host, std::string_view selector);

}  // namespace orvel
