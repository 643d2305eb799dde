/*
 * Pins down the AppEvent variant: the name of each alternative, which alternatives carry a tab,
 * and how sending behaves around the end of the loop. The first two tests build an event for every
 * variant index through make_event, so a new alternative is covered by the loops as soon as the
 * expected tables know it. The last test follows one proxy through a running, an ended and a
 * destroyed loop.
 */
#include "win/mod/app_event.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/headless/headless_platform.h"

namespace orvel::win {
namespace {

// The event of variant `index` with every field at its default and the tab
// field, where there is one, set to `tab`.
template <size_t... I>
AppEvent make_event(size_t index, uint64_t tab, std::index_sequence<I...>) {
  std::optional<AppEvent> out;
  (
      [&] {
        if (I != index) return;
        // Value-initialising the alternative means that each one must be constructible from empty
        // braces.
        std::variant_alternative_t<I, AppEvent::Value> e{};
        // The requires test drops the assignment for alternatives without a tab field, which would
        // not compile otherwise. It also accepts an optional tab.
        if constexpr (requires { e.tab = tab; }) e.tab = tab;
        out.emplace(std::move(e));
      }(),
      ...);
  // The index must be below AppEvent::kVariants; with a larger one no branch fills the optional
  // and this dereference is undefined.
  return std::move(*out);
}

AppEvent make_event(size_t index, uint64_t tab) {
  // Supplies the sequence 0 to kVariants - 1 so that callers pass only a run-time index.
  return make_event(index, tab, std::make_index_sequence<AppEvent::kVariants>());
}

TEST(AppEvent, NamesAllFiftyFourVariantsInOrder) {
  // The order here is the order of the alternatives in AppEvent::Value, since position i is
  // compared with the event of index i. An alternative inserted in the middle shifts all later
  // names.
  const std::vector<std::string> expected = {"ShellIpc",         "PopupIpc",
                                             "SideIpc",          "MiniIpc",
                                             "ContentIpc",       "NavStarting",
                                             "HttpsUpgrade",     "HttpsBlocked",
                                             "NavCompleted",     "SourceChanged",
                                             "TitleChanged",     "HistoryChanged",
                                             "Favicon",          "Thumbnail",
                                             "LinkCard",         "Audio",
                                             "ContentRules",     "FindResult",
                                             "Security",         "CertError",
                                             "Fullscreen",       "Zoom",
                                             "OpenInNewTab",     "News",
                                             "IconsFetched",     "ExtListed",
                                             "ExtAdded",         "ExtPackage",
                                             "Update",           "DownloadStarted",
                                             "DownloadProgress", "DownloadAsk",
                                             "DownloadState",    "NewWindow",
                                             "SignInWindow",     "SignInClosed",
                                             "CloseRequested",   "Crashed",
                                             "ContentFocused",   "Shortcut",
                                             "ExternalOpen",     "MenuCommand",
                                             "Memory",           "Unresponsive",
                                             "ContextMenu",      "ContextMenuProbed",
                                             "ImageSaved",       "MediaSaving",
                                             "Responsive",       "WatchdogActed",
                                             "FilterEngine",     "FilterStatus",
                                             "ImportFinished",   "ExtUnpacked",
                                             "DownloadsHeld"};
  // The count is asserted first, so a variant added without a name in the list stops the test and
  // cannot slip past the loop, which runs only over the list.
  ASSERT_EQ(AppEvent::kVariants, 55u);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(user_event_name(make_event(i, 0)), expected[i]) << i;
}

TEST(AppEvent, EventTabReadsTheTabColumn) {
  const std::set<std::string> with_tab = {
      "ContentIpc",      "NavStarting",    "HttpsUpgrade", "HttpsBlocked",      "NavCompleted", "SourceChanged",
      "TitleChanged",    "HistoryChanged", "Favicon",      "Thumbnail",         "LinkCard",     "Audio",
      "FindResult",      "Security",       "CertError",    "Fullscreen",        "Zoom",         "OpenInNewTab",
      "DownloadStarted", "NewWindow",      "SignInWindow", "CloseRequested",    "Crashed",      "ContentFocused",
      "Shortcut",        "Unresponsive",   "ContextMenu",  "ContextMenuProbed", "ImageSaved",   "Responsive",
      "DownloadsHeld"};
  for (size_t i = 0; i < AppEvent::kVariants; ++i) {
    // 42 differs from a default of zero, so a tab that event_tab reads from the wrong field shows
    // up as a mismatch.
    AppEvent e = make_event(i, 42);
    std::string name(user_event_name(e));
    // Names outside the set must give no tab at all, so a new variant with a tab field fails here
    // until it is added to the set.
    EXPECT_EQ(event_tab(e), with_tab.contains(name) ? std::optional<uint64_t>(42) : std::nullopt) << name;
  }
  // Ids that are not tabs: the page of an import, a sign-in window.
  EXPECT_EQ(event_tab(AppEvent::ImportFinished{.page = 5}), std::nullopt);
  // make_event fills only fields named tab, so ids under other names are set by hand to show that
  // they are not taken for tabs.
  EXPECT_EQ(event_tab(AppEvent::SignInClosed{.window = 5}), std::nullopt);
  // A shortcut without a tab names none.
  EXPECT_EQ(event_tab(AppEvent::Shortcut{}), std::nullopt);
}

TEST(AppEvent, SendingAfterTheLoopEndedFailsWithoutEffect) {
  platform::HeadlessPlatform platform;
  auto loop = std::make_unique<AppLoop>(platform);
  AppProxy proxy = loop->proxy();
  // Sending succeeds before run() starts; the event waits in the queue and is the one that ends
  // the loop below.
  EXPECT_TRUE(send_app_event(proxy, AppEvent::MenuCommand{"quit"}).ok());
  platform.then([] {});
  int code = loop->run([](AppLoop::Event&& e, platform::ControlFlow& flow) {
    if (std::holds_alternative<AppEvent>(e)) flow.exit(0);
  });
  EXPECT_EQ(code, 0);
  // The loop object still exists here but has finished, which is enough for a send to fail.
  EXPECT_FALSE(send_app_event(proxy, AppEvent::ExternalOpen{{"a"}}).ok());
  loop.reset();
  // The proxy outlives the loop, so it must report failure without touching the destroyed object.
  EXPECT_FALSE(send_app_event(proxy, AppEvent::IconsFetched{}).ok());
}

}  // namespace
}  // namespace orvel::win
