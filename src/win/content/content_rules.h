#pragma once

// The compiled content-rule list in force: compiled or looked up in the
// platform's rule store when a filter run hands its rules over, made
// current, and the store pruned to it. Main thread only.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/filters/filter_catalogue.h"
#include "platform/platform.h"
#include "win/content/content_registry.h"

namespace orvel::win {

// `folder` is the filter folder; the store and its markers live in its
// `webkit` folder. No key: no list is in force from now on. A key alone:
// the stored lists of that key. A key with rules (the JSON of one or more
// lists): the lists compiled under the key's ids one after another, so that
// the engine reads one list's JSON at a time, and put in force together.
// Completions come later; the latest request decides.
void install_content_rules(platform::Platform& platform, const std::shared_ptr<ContentRegistry>& registry,
                           const std::filesystem::path& folder, std::optional<std::string> key,
                           std::optional<std::vector<std::string>> rules);

// At start-up, before the first views: the list a start can have at once
// (the compiled one of the current lists, else the built-in rules), made
// current when it comes unless a later request's list came first. The
// views' navigations wait for it, `hold` at the longest.
void install_start_rules(platform::Platform& platform, const std::shared_ptr<ContentRegistry>& registry,
                         const std::filesystem::path& folder, const FilterSeed& seed, std::chrono::milliseconds hold);

// Lets the navigations held for the start's list go ahead.
void release_start_hold(ContentRegistry& registry);

// Makes `list` (or none) the current list under a new number and brings
// every view in line at once.
void set_content_rule_list(ContentRegistry& registry, std::shared_ptr<platform::RuleList> list, platform::Instant now);

}  // namespace orvel::win
