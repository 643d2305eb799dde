#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/tabs/store.h"

namespace orvel::tabs::testing {

// One tab of a test store; its title names it in expectations.
struct Spec {
  std::string name;
  std::string profile = "p1";
  bool incognito = false;
  bool pinned = false;
  std::optional<std::uint64_t> group = std::nullopt;
  std::uint32_t space = 0;
};

inline constexpr std::int64_t kNow = 1'700'000'000'000;

// Tabs with ids 1, 2, … in the order given (not normalised), titled by
// name, on "https://<name>.vn/"; every group a tab names exists, in order
// of first use. The counters stand past the ids used.
inline TabStore store_of(const std::vector<Spec>& specs) {
  TabStore store;
  for (const Spec& spec : specs) {
    Tab tab = new_tab_record(store.tabs.size() + 1, spec.profile, spec.incognito, "https://" + spec.name + ".vn/", 0);
    tab.title = spec.name;
    tab.pinned = spec.pinned;
    tab.group = spec.group;
    tab.space = spec.space;
    store.tabs.push_back(tab);
    const bool known =
        std::any_of(store.groups.begin(), store.groups.end(), [&](const TabGroup& g) { return spec.group == g.id; });
    if (spec.group && !known) {
      store.groups.push_back({*spec.group, spec.profile, "", std::string(kGroupColors[*spec.group % 8]), false});
      store.next_group_id = std::max(store.next_group_id, *spec.group + 1);
    }
  }
  store.next_tab_id = store.tabs.size() + 1;
  return store;
}

inline std::vector<std::string> titles(const TabStore& store) {
  std::vector<std::string> out;
  for (const Tab& tab : store.tabs) out.push_back(tab.title);
  return out;
}

inline std::uint64_t id_of(const TabStore& store, std::string_view name) {
  for (const Tab& tab : store.tabs)
    if (tab.title == name) return tab.id;
  throw std::invalid_argument("no tab named " + std::string(name));
}

inline const Tab& tab_named(const TabStore& store, std::string_view name) {
  return *tab_by_id(store, id_of(store, name));
}

// The titles of the tabs in the activation order, oldest first.
inline std::vector<std::string> activation_titles(const TabStore& store) {
  std::vector<std::string> out;
  for (std::uint64_t id : store.activation_order) out.push_back(tab_by_id(store, id)->title);
  return out;
}

// Activates the named tabs in turn, the last one ending active.
inline void activate_in_turn(TabStore& store, const std::vector<std::string>& names) {
  for (const std::string& name : names) make_tab_active(store, *tab_by_id(store, id_of(store, name)), kNow);
}

inline std::vector<std::uint64_t> group_ids(const TabStore& store) {
  std::vector<std::uint64_t> out;
  for (const TabGroup& group : store.groups) out.push_back(group.id);
  return out;
}

}  // namespace orvel::tabs::testing
