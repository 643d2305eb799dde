// The tabs other parts pick from a store.
#include <gtest/gtest.h>

#include "core/tabs/operations.h"
#include "fixture.h"

namespace orvel::tabs {
namespace {

using testing::activate_in_turn;
using testing::id_of;
using testing::store_of;

// The latest activation decides, and where no matching tab was ever active the first in the list
// is taken, as with B in space 2. newest_sibling_tab has no such fallback.
TEST(Lookups, NewestElseFirst) {
  TabStore store = store_of({{.name = "A", .space = 1},
                             {.name = "B", .space = 2},
                             {.name = "C", .space = 1},
                             {.name = "X", .profile = "p1", .incognito = true, .space = 0},
                             {.name = "Q", .profile = "p2", .space = 3}});
  // X is the newest of all, yet p1 answers with A below, because private tabs are looked up under
  // "incognito" and not under their profile.
  activate_in_turn(store, {"C", "A", "X"});

  EXPECT_EQ(newest_tab_of_profile(store, "p1"), id_of(store, "A"));
  EXPECT_EQ(newest_tab_of_profile(store, "incognito"), id_of(store, "X"));
  EXPECT_EQ(newest_tab_of_profile(store, "p2"), id_of(store, "Q")) << "never active: the first";
  EXPECT_FALSE(newest_tab_of_profile(store, "p9"));

  EXPECT_EQ(newest_tab_in_space(store, "p1", 1), id_of(store, "A"));
  EXPECT_EQ(newest_tab_in_space(store, "p1", 2), id_of(store, "B"));
  EXPECT_FALSE(newest_tab_in_space(store, "p1", 0)) << "the private tab of p1 is not in a space";

  // A itself is left out, so the answer is C, the next newest in the same space.
  EXPECT_EQ(newest_sibling_tab(store, id_of(store, "A")), id_of(store, "C"));
  EXPECT_FALSE(newest_sibling_tab(store, id_of(store, "Q"))) << "no fall-back to the list order";
  EXPECT_FALSE(newest_sibling_tab(store, 42));

  // Private X adds no entry, and p2, never active, takes the space of its first tab.
  EXPECT_EQ(current_space_by_profile(store), (std::map<std::string, std::uint32_t>{{"p1", 1}, {"p2", 3}}));
  activate_in_turn(store, {"B"});
  EXPECT_EQ(current_space_by_profile(store).at("p1"), 2u);
}

}  // namespace
}  // namespace orvel::tabs
