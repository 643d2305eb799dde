/*
 * These tests build content views on a headless desktop and then read back what each one left
 * behind: the spec its page was created with, the registry's views, the desktop's journal of calls
 * and the events sent to the browser. Time moves only when a test advances the desktop's clock, so
 * the poll's timing is checked to the millisecond without waiting. Taking the events also empties
 * them, so each check sees just what came since the one before. Two tests step onto a real second
 * thread to check what is refused off the main thread.
 */
#include "win/content/content_view.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "support/log_capture.h"
#include "win/content/content_fixture.h"

namespace orvel::win::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two digits for each byte, zeros kept, so that 16 bytes always give 32 digits and ids compare as
// plain text.
std::string hex(const platform::Uuid& id) {
  std::string out;
  for (uint8_t b : id) out += fmt::format("{:02x}", b);
  return out;
}

TEST(ProfileStoreId, IsAVersion8UuidOfTheKeysDigest) {
  // A literal pins the derivation itself: the checks below would still pass if every key moved to
  // another id, and a profile would then open a different store.
  EXPECT_EQ(hex(profile_store_id("orvel-default")), "7ea959a3d9678a40a26be8af9158037f");
  for (std::string_view key : {"orvel-default", "orvel-work", "", "orvel-hồ sơ"}) {
    const platform::Uuid id = profile_store_id(key);
    // Byte 6 carries the version in its high half and byte 8 the variant in its top two bits. In
    // the id above they are 8a and a2: 0x8a >> 4 is 8, and 0xa2 >> 6 is 2.
    EXPECT_EQ(id[6] >> 4, 8) << key;
    EXPECT_EQ(id[8] >> 6, 2) << key;
    EXPECT_EQ(id, profile_store_id(key)) << key;
  }
  EXPECT_NE(profile_store_id("orvel-a"), profile_store_id("orvel-b"));
}

TEST(ContentUserAgent, IsTheFixedLinuxText) {
  // The whole text is compared, so a new version number in it has to be changed here too.
  EXPECT_EQ(content_user_agent(),
            "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.6 "
            "Safari/605.1.15 Orvel/0.1.29");
}

TEST_F(ContentTest, EachProfileHasItsStoreAndEachPrivateViewAThrowAwayOne) {
  struct Case {
    std::string key;
    bool incognito;
    platform::ViewSpec::Store store;
  };
  // The first two share a key and the third differs, for the comparisons at the end. The last two
  // reuse the first key, to show that incognito wins over a profile that has a store.
  const std::vector<Case> cases = {{"orvel-a", false, platform::ViewSpec::Profile},
                                   {"orvel-a", false, platform::ViewSpec::Profile},
                                   {"orvel-b", false, platform::ViewSpec::Profile},
                                   {"orvel-a", true, platform::ViewSpec::Ephemeral},
                                   {"orvel-a", true, platform::ViewSpec::Ephemeral}};
  std::vector<ContentView> views;
  for (size_t i = 0; i < cases.size(); ++i)
    views.push_back(make(
        {.profile_key = cases[i].key, .url = "http://a.test/", .view_id = i + 1, .incognito = cases[i].incognito}));
  for (size_t i = 0; i < cases.size(); ++i) {
    const platform::ViewSpec& spec = page(views[i]).spec();
    EXPECT_EQ(spec.store, cases[i].store) << i;
    // A store id is compared for profile views only; for the private ones the kind of store is all
    // that is checked.
    if (spec.store == platform::ViewSpec::Profile) {
      EXPECT_EQ(spec.store_id, profile_store_id(cases[i].key)) << i;
    }
  }
  EXPECT_EQ(page(views[0]).spec().store_id, page(views[1]).spec().store_id);
  EXPECT_NE(page(views[0]).spec().store_id, page(views[2]).spec().store_id);
}

TEST_F(ContentTest, ANewViewIsHiddenNamedAfterItsIdAndLoadsItsFirstAddressAsGiven) {
  ContentView view = make({.profile_key = "orvel-default",
                           .url = "orvel://localhost/newtab",
                           .frame = {10, 90, 400, 300},
                           .view_id = 7,
                           .dev_tools = true});
  const platform::ViewSpec& spec = page(view).spec();
  EXPECT_EQ(spec.name, "tab-7");
  EXPECT_EQ(spec.url, "orvel://localhost/newtab");
  EXPECT_EQ(spec.user_agent, content_user_agent());
  EXPECT_EQ(spec.frame, (platform::RectPt{10, 90, 400, 300}));
  EXPECT_TRUE(spec.dev_extras);
  EXPECT_TRUE(page(view).hidden());
  EXPECT_FALSE(page(view).focused());
  EXPECT_EQ(view.zoom, 1.0);
  EXPECT_FALSE(view.shown);
  EXPECT_EQ(view.state->view_id, 7u);
  EXPECT_FALSE(view.state->internal_page);
  // Left out of the request, the developer extras stay off.
  EXPECT_FALSE(page(make({.view_id = 8})).spec().dev_extras);
}

TEST_F(ContentTest, ThePageHelpersRunBeforeTheFocusHookEachInItsWorldAndAreLeftOutWhenEmpty) {
  ContentView both = make({.page_helper = "helper()", .page_world_helper = "page()", .view_id = 1});
  ContentView one = make({.page_helper = "helper()", .view_id = 2});
  ContentView none = make({.view_id = 3});
  auto scripts = [this](const ContentView& view) {
    std::vector<std::string> out;
    for (const auto& s : page(view).spec().start_scripts)
      out.push_back((s.world == platform::ScriptWorld::Helper ? "helper: " : "page: ") + s.text);
    return out;
  };
  const std::string focus = "helper: " + std::string(kFocusHookScript);
  // The page's own world comes first, then the helper world, with the focus hook last in every
  // case.
  EXPECT_THAT(scripts(both), ElementsAre("page: page()", "helper: helper()", focus));
  EXPECT_THAT(scripts(one), ElementsAre("helper: helper()", focus));
  EXPECT_THAT(scripts(none), ElementsAre(focus));
  // Pins the length of the hook's text, so an edit to the script shows up here.
  EXPECT_EQ(kFocusHookScript.size(), 282u);
}

TEST_F(ContentTest, EveryNewViewSetsTheAppearanceOfItsTheme) {
  std::vector<ContentView> views;
  for (Theme theme : {Theme::System, Theme::Light, Theme::Dark}) views.push_back(make({.theme = theme}));
  // One call for each view, in the order they were made; nothing is carried over from the view
  // before.
  EXPECT_THAT(calls("set_app_appearance"), ElementsAre("desktop: 0", "desktop: 1", "desktop: 2"));
}

// Two views made 50 ms apart: a second timer would fire 50 ms after the
// first one, and a pass then would report the change made in between.
TEST_F(ContentTest, TheFirstViewStartsTheOnlyPollTimer) {
  using namespace std::chrono_literals;
  // On the clock: a is made at 0 ms and b at 50, and the pass at 150 finds nothing new. The change
  // is made just after it, so a timer of b's own would report it at 200, while the shared one does
  // so at 300.
  ContentView a = make({.view_id = 1});
  desktop.advance(50ms);
  ContentView b = make({.view_id = 2});
  desktop.advance(100ms);
  EXPECT_THAT(events.take(), IsEmpty());
  page(b).set_state("http://b.test/", false, false, false);
  desktop.advance(50ms);
  EXPECT_THAT(events.take(), IsEmpty());
  desktop.advance(100ms);
  EXPECT_THAT(events.take(), ElementsAre("SourceChanged 2 http://b.test/"));
}

// An idle browser is not woken to read its views: the pass stops a while
// after the last change the engine reported, and the engine's next report
// is read at once and starts it again; a load keeps it going.
TEST_F(ContentTest, ThePollRunsOnlyWhileSomethingMoves) {
  using namespace std::chrono_literals;
  ContentView view = make({.url = "http://a.test/", .view_id = 1});
  desktop.advance(150ms);
  EXPECT_THAT(events.take(), ElementsAre("SourceChanged 1 http://a.test/"));
  // Long enough without a change for the pass to stop.
  desktop.advance(5s);
  // Changed without a word from the engine: nothing reads it any more.
  page(view).set_state("http://b.test/", false, false, false);
  desktop.advance(2s);
  EXPECT_THAT(events.take(), IsEmpty());
  // The report is read inside this call; the clock does not move before the events are taken.
  page(view).spec().hooks.load_moved();
  EXPECT_THAT(events.take(), ElementsAre("SourceChanged 1 http://b.test/"));
  // Reading again: a change just after is found by the pass.
  page(view).set_state("http://c.test/", false, false, false);
  desktop.advance(150ms);
  EXPECT_THAT(events.take(), ElementsAre("SourceChanged 1 http://c.test/"));

  page(view).set_state("http://c.test/", true, false, false);
  page(view).spec().hooks.load_moved();
  EXPECT_THAT(events.take(), ElementsAre("NavStarting 1 http://c.test/"));
  // Twice the quiet time that stopped the pass above, but this time the page is still loading.
  desktop.advance(10s);
  page(view).set_state("http://d.test/", false, false, false);
  desktop.advance(150ms);
  const std::vector<std::string> ended = events.take();
  ASSERT_FALSE(ended.empty()) << "a load keeps the pass going";
  // Only the first event is compared, since the end of the load can add others in the same pass.
  EXPECT_EQ(ended.front(), "SourceChanged 1 http://d.test/");
}

TEST_F(ContentTest, AViewThatFailsToBuildLeavesNothingBehind) {
  using namespace std::chrono_literals;
  // Fails just the next creation, so the later view in this test can be built.
  desktop.fail_next("create_view", 1, "not on the main thread");
  auto made = create_content_view({.view_id = 3}, desktop, *window, events.proxy(), registry);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.message(), "not on the main thread");
  EXPECT_THAT(registry->views, IsEmpty());
  EXPECT_THAT(calls("set_app_appearance"), IsEmpty());
  // No timer either: the next view's pass comes 150 ms after it was made.
  desktop.advance(100ms);
  // Made at 100 ms. A timer left by the failed view would fire at 150 and show up in the check at
  // 200; the view's own first pass comes at 250.
  ContentView later = make({.url = "http://a.test/", .view_id = 4});
  desktop.advance(100ms);
  EXPECT_THAT(events.take(), IsEmpty());
  desktop.advance(50ms);
  EXPECT_THAT(events.take(), ElementsAre("SourceChanged 4 http://a.test/"));
}

TEST_F(ContentTest, ADroppedViewLeavesThePoll) {
  ContentView a = make({.url = "http://a.test/", .view_id = 1});
  ContentView b = make({.url = "http://b.test/", .view_id = 2});
  // Assigning an empty view destroys the old one, which takes it out of the registry before the
  // next pass.
  a = ContentView{};
  EXPECT_EQ(registry->views.size(), 1u);
  EXPECT_THAT(poll(), ElementsAre("SourceChanged 2 http://b.test/"));
}

TEST_F(ContentTest, AProfileStoreInUseIsKeptAndTheFailureLogged) {
  orvel::testing::LogCapture log;
  // Has to live to the end of the test: it is what keeps the store of orvel-a open.
  ContentView view = make({.profile_key = "orvel-a", .view_id = 1});
  delete_profile_data_store(desktop, profile_store_id("orvel-a"), "orvel-a");
  delete_profile_data_store(desktop, profile_store_id("orvel-b"), "orvel-b");
  // Joined at once, so the warnings come in a fixed order and the log is not read while the thread
  // still writes.
  std::thread([&] { delete_profile_data_store(desktop, profile_store_id("orvel-c"), "orvel-c"); }).join();
  // Refused removals leave no entry in the journal, so the one for orvel-b stands alone.
  EXPECT_THAT(calls("remove_profile_store"), ElementsAre("desktop: " + hex(profile_store_id("orvel-b"))));
  EXPECT_THAT(log.messages(log::Level::Warn),
              ElementsAre("không xoá được dữ liệu hồ sơ orvel-a: data store is currently opened",
                          "không xoá được dữ liệu hồ sơ orvel-c: not on the main thread"));
  for (const auto& record : log.records()) EXPECT_EQ(record.target, "orvel_browser::win::content");
}

TEST_F(ContentTest, TheAppearanceIsLeftAloneOffTheMainThread) {
  std::thread([&] { set_app_appearance(desktop, Theme::Dark); }).join();
  // The same call from the main thread goes through, which shows that the thread made the
  // difference: Light is 1, and a 2 would mean that Dark got in.
  set_app_appearance(desktop, Theme::Light);
  EXPECT_THAT(calls("set_app_appearance"), ElementsAre("desktop: 1"));
}

}  // namespace
}  // namespace orvel::win::testing
