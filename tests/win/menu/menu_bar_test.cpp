/*
 * Checks the menu bar's table of items and the events its keys post. The first test walks the
 * whole table for key chords that clash and ids that lead to no action. The second presses keys on
 * a headless desktop, runs an AppLoop until its queue is handled, and compares the events that
 * came out, written as text.
 */
#include "win/menu/menu_bar.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <fmt/format.h>
#include "core/shortcuts/shortcut_action.h"
#include "platform/headless/headless_platform.h"
#include "platform/key_chord.h"

#include "win/mod/app_event.h"

namespace orvel::win {
namespace {

using platform::MenuItem;

TEST(MenuBar, EveryKeyReadsAndActsOnceAndEveryIdNamesAnAction) {
  std::map<std::string, std::string> owner;  // chord, as read → id
  for (const auto& [title, items] : menu_bar_menus())
    for (const MenuItem& item : items) {
      const auto chord = platform::parse_key_chord(item.key);
      ASSERT_TRUE(chord) << item.id << " " << item.key;
      // The chord is rebuilt from its parsed parts in a fixed order, so two spellings of one chord
      // collide: Ctrl+Shift+Comma reads as CSComma.
      const std::string read = fmt::format("{}{}{}{}", chord->control ? "C" : "", chord->shift ? "S" : "",
                                           chord->alt ? "A" : "", chord->key);
      // emplace keeps the first owner and reports whether the chord was new, which lets the
      // failure message name both items.
      const auto [at, fresh] = owner.emplace(read, item.id);
      EXPECT_TRUE(fresh) << item.key << " is " << at->second << " and " << item.id;
      // The loop's own items: quitting, zooming and the page's save and source.
      const bool loop_item =
          item.id == "quit" || item.id.starts_with("zoom") || item.id == "savePage" || item.id == "viewSource";
      // An id may be resolved by either lookup; None from both means that choosing the item would
      // do nothing.
      const bool named = menu_shortcut_action(item.id).action != ShortcutAction::None ||
                         shortcut_action(item.id).action != ShortcutAction::None;
      EXPECT_TRUE(loop_item || named) << item.id;
    }
  // Keys of the text fields stay theirs; Shift+Escape is the task manager's.
  for (const char* kept : {"CY", "CZ", "CC", "CV", "CX", "CA", "Escape"}) EXPECT_EQ(owner.count(kept), 0u) << kept;
}

TEST(MenuBar, KeysPostTheirEventWithTheWindowThatHadTheKeyboard) {
  platform::HeadlessPlatform desktop;
  struct Case {
    const char* key;
    uint64_t window;
    std::string seen;
  };
  // The number after "shortcut" is the action's enum value, so these rows change if the
  // enumerators are reordered. The next one is a zero-based index: Alt+Digit3 gives 2. Window 0
  // means that no window had the keyboard, and the event then carries no window.
  const Case cases[] = {
      {"Ctrl+T", 7, "menu newTab in 7"},
      {"Ctrl+Q", 7, "menu quit in 7"},
      {"Ctrl+Digit0", 0, "menu zoomReset"},
      {"F12", 3, "menu devTools in 3"},
      {"Ctrl+Shift+Comma", 3, "menu toggleLayout in 3"},
      {"Ctrl+PageDown", 3, "menu nextTab in 3"},
      {"Ctrl+Alt+N", 3, "menu smallWindow in 3"},
      {"Alt+Digit3", 5, "shortcut 31 2 in 5"},
      {"Shift+Escape", 4, "shortcut 26 0 in 4"},
  };
  for (const Case& c : cases) {
    // A loop runs once: each press gets its own.
    AppLoop loop{desktop};
    // The bar is built anew for each loop because its keys post through the proxy it was given,
    // and a finished loop accepts no more events.
    build_menu_bar(desktop, loop.proxy());
    ASSERT_TRUE(desktop.press(c.key, c.window)) << c.key;
    std::vector<std::string> seen;
    // The press came before run(), so its event is already queued; AllHandled then ends the loop,
    // which would otherwise go on waiting.
    loop.run([&](AppLoop::Event&& e, platform::ControlFlow& flow) {
      if (auto* event = std::get_if<AppEvent>(&e)) {
        const auto in = [](const std::optional<uint64_t>& w) { return w ? fmt::format(" in {}", *w) : ""; };
        if (auto* m = std::get_if<AppEvent::MenuCommand>(&event->value))
          seen.push_back("menu " + m->id + in(m->native_window));
        if (auto* s = std::get_if<AppEvent::Shortcut>(&event->value))
          seen.push_back(fmt::format("shortcut {} {}{}", static_cast<int>(s->action), s->index, in(s->native_window)));
      } else if (std::holds_alternative<platform::AllHandled>(e)) {
        flow.exit(0);
      }
    });
    EXPECT_EQ(seen, std::vector<std::string>{c.seen}) << c.key;
  }
  // A chord that no item claims is reported as not taken.
  EXPECT_FALSE(desktop.press("Ctrl+Y"));
}

}  // namespace
}  // namespace orvel::win
