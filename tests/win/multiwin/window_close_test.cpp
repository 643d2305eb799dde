/*
 * Closes windows through close_window and checks what outlives them. The call works on the active
 * window: when that is the last normal one, or the only window, app.quit is set and the window
 * stays. Otherwise its peek window closes first, its ordinary tabs go to app.reopen, and the
 * newest normal window in app.focus_order becomes app.win. Pages whose download runs, as told by
 * WindowCloseServices, are moved to that window and listed in app.kept_pages.
 */
#include "win/multiwin/window_close.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "win/multiwin/windows_fixture.h"

namespace orvel::win {
namespace {

using ClosingWindows = testing::Windows;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Downloads run in the tabs named.
class Downloading final : public WindowCloseServices {
 public:
  explicit Downloading(std::set<uint64_t> tabs) : tabs_(std::move(tabs)) {}
  bool tab_downloading(const App&, uint64_t tab) override { return tabs_.contains(tab); }

 private:
  std::set<uint64_t> tabs_;
};

struct QuitCase {
  const char* name;
  WindowKind::Kind closing;
  std::vector<WindowKind::Kind> parked;
  bool quits;
};

TEST_F(ClosingWindows, TheLastNormalWindowQuitsInsteadOfClosing) {
  const QuitCase cases[] = {
      {"the only window", WindowKind::Normal, {}, true},
      {"the only normal window beside a small one", WindowKind::Normal, {WindowKind::Small}, true},
      {"a normal window beside another", WindowKind::Normal, {WindowKind::Normal}, false},
      {"a small window beside a normal one", WindowKind::Small, {WindowKind::Normal}, false},
      {"the only window, small", WindowKind::Small, {}, true},
  };
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.name);
    app.windows.clear();
    app.quit = false;
    app.win = make_window(0, c.closing);
    uint32_t id = 1;
    for (WindowKind::Kind kind : c.parked) park(id++, {kind, 0});
    close_window(app);
    EXPECT_EQ(app.quit, c.quits);
    // Quitting takes nothing apart at this point: window 0 still exists in exactly the rows that
    // quit.
    EXPECT_EQ(exists(0), c.quits);
    if (!c.quits) {
      EXPECT_EQ(app.win.id, 1u);
    }
  }
}

TEST_F(ClosingWindows, ClosingAWindowClosesItsPeekFirstAndKeepsItsTabsForReopening) {
  // The list holds 25 at most. 24 old entries and two new ones make 26, so old entry 0 falls out,
  // 1 to 23 fill places 0 to 22, and the new ones take 23 and 24. The incognito tab, the new-tab
  // page and the peek window's page are not added.
  for (int i = 0; i < 24; ++i) app.reopen.push_back({"default", fmt::format("https://old.vn/{}", i), false});
  open("https://a.vn/");
  open_tab(app, "https://private.vn/", std::nullopt, true, std::nullopt, true);
  open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true);  // the new-tab page
  open("https://x.vn/");
  park(1, {}, {"https://other.vn/"});
  park(2, {WindowKind::Peek, 0}, {"https://peek.vn/"});
  // Read now, since both records are gone after the call.
  const uint64_t native_peek = window(2).window->id(), native_closed = app.win.window->id();
  app.window_drag = 0;
  app.focus_order = {1, 0};

  close_window(app);

  EXPECT_EQ(app.win.id, 1u);
  EXPECT_FALSE(exists(0));
  EXPECT_FALSE(exists(2));
  EXPECT_EQ(desktop.window(native_peek), nullptr);
  EXPECT_EQ(desktop.window(native_closed), nullptr);
  EXPECT_EQ(app.reopen.size(), 25u);
  EXPECT_EQ(app.reopen.front().url, "https://old.vn/1");
  EXPECT_EQ(app.reopen[23].url, "https://a.vn/");
  EXPECT_EQ(app.reopen[24].url, "https://x.vn/");
  EXPECT_FALSE(app.window_drag);
  EXPECT_THAT(app.focus_order, ElementsAre(1u));
  EXPECT_THAT(infos(), ::testing::IsSupersetOf({"đóng cửa sổ 2 (peek)", "đóng cửa sổ 0 (normal)"}));
  // One copy of the log, so that both iterators below come from the same vector.
  const auto lines = infos();
  EXPECT_LT(std::find(lines.begin(), lines.end(), "đóng cửa sổ 2 (peek)"),
            std::find(lines.begin(), lines.end(), "đóng cửa sổ 0 (normal)"));
}

TEST_F(ClosingWindows, ClosingASmallWindowActivatesTheNewestNormalOne) {
  park(1, {});
  park(2, {WindowKind::Small, 0}, {"https://small.vn/"});
  // Oldest first: window 0 was focused last and is activated next. A small window is not in the
  // list, so closing it leaves the order as it was.
  app.focus_order = {1, 0};
  ASSERT_TRUE(switch_to_window(app, 2));
  close_window(app);
  EXPECT_EQ(app.win.id, 0u);
  EXPECT_FALSE(exists(2));
  EXPECT_EQ(app.reopen.back().url, "https://small.vn/");
  EXPECT_THAT(app.focus_order, ElementsAre(1u, 0u));
}

// A page whose download runs moves, hidden, into the window that becomes
// active; the others go with their window.
TEST_F(ClosingWindows, ADownloadingPageOutlivesItsWindow) {
  const uint64_t downloading = open("https://files.vn/");
  const uint64_t idle = open("https://a.vn/");
  park(1, {}, {"https://b.vn/"});
  platform::HeadlessView* page = view_of(downloading);
  Downloading downloads({downloading});

  close_window(app, downloads);

  ASSERT_EQ(app.win.id, 1u);
  EXPECT_EQ(view_of(idle), nullptr);
  // The entry names the window that hosts the page now, which has to stay right when that window
  // closes in its turn.
  ASSERT_EQ(app.kept_pages.size(), 1u);
  EXPECT_EQ(app.kept_pages[0].tab, downloading);
  EXPECT_EQ(app.kept_pages[0].window, 1u);
  EXPECT_EQ(view_of(downloading), page);
  EXPECT_EQ(&page->window(), &native(1));
  EXPECT_TRUE(page->hidden());
  EXPECT_TRUE(page->muted());
  // Not reloaded: it only lets go of its page, the transfer goes on.
  std::vector<std::string> loads = ops("view tab-" + std::to_string(downloading));
  std::erase_if(loads, [](const std::string& op) { return !op.starts_with("load") && !op.starts_with("reload"); });
  EXPECT_THAT(loads, ElementsAre("load about:blank"));

  // Closing that window too hands the page on again.
  park(2, {}, {"https://c.vn/"});
  // Window 1 closes, window 2 becomes active, and the same page object moves on with its entry
  // brought up to date.
  close_window(app, downloads);
  ASSERT_EQ(app.kept_pages.size(), 1u);
  EXPECT_EQ(app.kept_pages[0].window, 2u);
  EXPECT_EQ(&page->window(), &native(2));
}

TEST_F(ClosingWindows, ADownloadingPageThatCannotMoveIsDropped) {
  const uint64_t downloading = open("https://files.vn/");
  park(1, {}, {"https://b.vn/"});
  Downloading downloads({downloading});
  // The close is not held up by this: the page is destroyed and gets no entry, so kept_pages does
  // not name a page that is gone.
  desktop.fail_next("move_to", 1, "không chuyển được");

  close_window(app, downloads);

  EXPECT_THAT(app.kept_pages, IsEmpty());
  EXPECT_EQ(view_of(downloading), nullptr);
  EXPECT_THAT(warnings(),
              ElementsAre(fmt::format("không giữ được trang đang tải tệp của tab {}: không chuyển được", downloading)));
}

}  // namespace
}  // namespace orvel::win
