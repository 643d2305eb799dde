/*
 * Sends application events through dispatch() and checks how they are routed, without the parts
 * that do the real work. Two traces show the route: the breadcrumb trail, which tells what was
 * handled and in which order, and the fake services' call list, which tells who received the
 * payload. Where an event changes the browser itself, the number of tabs is checked instead. The
 * first test walks through the whole event variant, so a newly added event is covered there
 * without a new case.
 */
#include "win/mod/handle_user_event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "core/crash/breadcrumbs.h"
#include "win/mod/user_event_fixture.h"

namespace orvel::win {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every variant with its payload left at its defaults, by number.
template <size_t... I>
std::array<AppEvent (*)(), sizeof...(I)> default_events(std::index_sequence<I...>) {
  // Makes one function per variant number. The unary plus turns each captureless lambda into a
  // plain function pointer, which gives them a common type for the array. Functions are stored
  // rather than events so that each use gets a fresh event it can move from.
  return {+[] { return AppEvent(std::variant_alternative_t<I, AppEvent::Value>{}); }...};
}
// The position in this array is the variant's number, the same number user_event_name() takes.
const auto kDefaultEvent = default_events(std::make_index_sequence<AppEvent::kVariants>{});

class UserEvents : public testing::UserEventWindow {
 protected:
  // The breadcrumbs left since `mark` was recorded, without their times.
  static std::vector<std::string> crumbs_since(const std::string& mark) {
    const std::vector<std::string> entries = crash::breadcrumbs().try_entries().value_or(std::vector<std::string>{});
    std::vector<std::string> texts;
    // An entry starts with its time and a space, and the text follows. If there were no space,
    // find() would give npos, and adding 1 wraps to 0, which keeps the whole entry.
    for (const std::string& entry : entries) texts.push_back(entry.substr(entry.find(' ') + 1));
    // Searching from the back finds the latest mark, which matters because the numbering starts
    // again with each test object. base() of the reverse iterator points just past the mark: from
    // "test mark 1", "NewWindow", "OpenInNewTab" the last two are returned.
    const auto at = std::find(texts.rbegin(), texts.rend(), mark);
    if (at == texts.rend()) return {};
    return {at.base(), texts.end()};
  }
  // Leaves a new mark, handles the event, and returns what was added after the mark, so crumbs
  // from earlier events or from set-up do not count.
  std::vector<std::string> crumbs_of(AppEvent event) {
    const std::string mark = "test mark " + std::to_string(++marks_);
    crash::add_breadcrumb(mark);
    dispatch(std::move(event));
    return crumbs_since(mark);
  }

 private:
  int marks_ = 0;
};

TEST_F(UserEvents, EveryEventLeavesItsNameButPageMessagesLeaveTheirCommands) {
  open("https://a.example/");
  for (size_t i = 0; i < AppEvent::kVariants; ++i) {
    const std::string name(user_event_name(i));
    const std::vector<std::string> crumbs = crumbs_of(kDefaultEvent[i]());
    // The bound depends on the order of the variants in AppEvent: inserting one among the first
    // four shifts it.
    if (i <= 3) {
      EXPECT_THAT(crumbs, IsEmpty()) << name;  // their text is no command
    } else if (name == "NewWindow") {
      // A blank window request opens its tab through the page-opened tab event.
      EXPECT_THAT(crumbs, ElementsAre("NewWindow", "OpenInNewTab"));
    } else {
      EXPECT_THAT(crumbs, ElementsAre(name)) << name;
    }
  }

  struct Case {
    AppEvent event;
    std::string crumb;
  };
  const std::string stop = R"({"cmd":"stopTab","id":4242})";
  // The label names the command channel rather than the page: messages from the side panel and the
  // mini player are recorded as "Shell" too, and only the popup has its own label.
  Case cases[] = {
      {AppEvent::ShellIpc{.text = stop, .window = 0}, "Shell StopTab"},
      {AppEvent::PopupIpc{.text = stop, .window = 0}, "Popup StopTab"},
      {AppEvent::SideIpc{.text = stop}, "Shell StopTab"},
      // The mini player's page may send its media commands only.
      {AppEvent::MiniIpc{.text = R"({"cmd":"media","action":"toggle","id":4242})"}, "Shell Media"},
  };
  for (auto& c : cases) EXPECT_THAT(crumbs_of(std::move(c.event)), ElementsAre(c.crumb));
}

TEST_F(UserEvents, APageMessageOfAClosedWindowRunsNothing) {
  struct Case {
    AppEvent event;
    UserEventOutcome outcome;
  };
  const std::string new_tab = R"({"cmd":"newTab"})";
  // No window 7 exists, so its messages are reported as WindowGone and add no tab. The same text
  // from window 0 runs and adds one, which shows that the window makes the difference and not the
  // command.
  Case cases[] = {
      {AppEvent::ShellIpc{.text = new_tab, .window = 7}, UserEventOutcome::WindowGone},
      {AppEvent::PopupIpc{.text = new_tab, .window = 7}, UserEventOutcome::WindowGone},
      {AppEvent::ShellIpc{.text = new_tab, .window = 0}, UserEventOutcome::Handled},
      {AppEvent::PopupIpc{.text = new_tab, .window = 0}, UserEventOutcome::Handled},
  };
  for (auto& c : cases) {
    // Counted anew for each case, because the handled cases leave their new tab open.
    const size_t before = app.win.tabs.tabs.size();
    const bool runs = c.outcome == UserEventOutcome::Handled;
    EXPECT_EQ(dispatch(std::move(c.event)), c.outcome);
    EXPECT_EQ(app.win.tabs.tabs.size(), before + (runs ? 1 : 0));
  }
}

TEST_F(UserEvents, AnEventTheSidePanelKeepsGoesNoFurther) {
  open("https://a.example/");
  const uint64_t tab = open("https://b.example/");
  // The breadcrumb is left even though the panel keeps the event, while the tab stays open.
  // Sending the same event again with the panel declining closes it, so two tabs become one.
  fake.takes_side_events = true;
  EXPECT_THAT(crumbs_of(AppEvent::CloseRequested{.tab = tab}), ElementsAre("CloseRequested"));
  EXPECT_EQ(app.win.tabs.tabs.size(), 2u);
  fake.takes_side_events = false;
  dispatch(AppEvent::CloseRequested{.tab = tab});
  EXPECT_EQ(app.win.tabs.tabs.size(), 1u);
}

// The events whose work belongs to parts of the browser not built here
// reach those parts with their payload.
TEST_F(UserEvents, WorkIsHandedToThePartThatOwnsIt) {
  struct Case {
    AppEvent event;
    std::string call;
  };
  // Enum values appear as numbers, so ShortcutAction::Tab reads 7. A context menu takes two
  // events: the first has the image probed, and ContextMenuProbed then shows the menu.
  Case cases[] = {
      {AppEvent::News{}, "news_fetched"},
      {AppEvent::ContentRules{.key = "k1", .rules = std::nullopt}, "install_content_rules k1"},
      {AppEvent::Update{}, "on_update"},
      {AppEvent::ExtListed{.profile = "p2"}, "on_ext_listed p2"},
      {AppEvent::ExtAdded{.profile = "p3"}, "on_ext_added p3"},
      {AppEvent::DownloadStarted{.url = "https://a.example/f", .path = "/d/f", .tab = 4, .id = 9},
       "track_new_download 9 4"},
      {AppEvent::DownloadProgress{.id = 9, .received = 10, .total = 10}, "on_download_progress 9 10 10"},
      {AppEvent::DownloadState{.state = "failed", .id = 9, .reason = 12}, "on_download_state 9 failed"},
      {AppEvent::ImageSaved{.path = "/d/i.png"}, "on_image_saved /d/i.png"},
      {AppEvent::MediaSaving{.id = 3, .status = 2}, "on_media_saving 3 2"},
      {AppEvent::Crashed{.tab = 5}, "on_crashed 5"},
      {AppEvent::Unresponsive{.tab = 5}, "on_unresponsive 5"},
      {AppEvent::Memory{}, "on_memory"},
      {AppEvent::WatchdogActed{.pid = 77}, "on_watchdog_acted 77"},
      {AppEvent::Shortcut{.action = ShortcutAction::Tab, .index = 2}, "run_shortcut 7 2"},
      {AppEvent::ContextMenu{ContextMenuData{.tab = 6}}, "probe_context_image 6"},
      {AppEvent::ContextMenuProbed{ContextMenuData{.tab = 6}}, "show_context_menu 6"},
      {AppEvent::SignInWindow{.tab = 8}, "sign_in_requested 8"},
      {AppEvent::SignInClosed{.window = 2}, "sign_in_closed 2"},
      {AppEvent::LinkCard{.url = "https://l.example/"}, "show_link_card https://l.example/"},
  };
  for (auto& c : cases) {
    fake.calls.clear();
    dispatch(std::move(c.event));
    // ElementsAre with one string demands exactly that call, so an event that also reached a
    // second logged service would fail here.
    EXPECT_THAT(fake.calls, ElementsAre(c.call));
  }
}

}  // namespace
}  // namespace orvel::win
