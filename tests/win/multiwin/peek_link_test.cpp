/*
 * Drives peek_link with links from a browser tab and from a tab inside a peek window, and checks
 * what reaches the app. From a browser tab the link either queues a PeekWindow action or loads in
 * the peek window that is already parked. Nothing here runs the queue, so the second case parks
 * that window by hand.
 */
#include "win/multiwin/peek_link.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "win/multiwin/windows_fixture.h"

namespace orvel::win {
namespace {

using PeekLinks = testing::Windows;

using std::chrono::milliseconds;
using A = PendingWindowAction;

TEST_F(PeekLinks, OnlyWebLinksOfTheWindowsTabsArePeeked) {
  const uint64_t tab = open("https://a.vn/");
  // 13 + 8192 = 8205 characters: a well-formed https address, turned away for its length.
  const std::string too_long = "https://a.vn/" + std::string(8192, 'x');
  for (const std::string& url :
       {std::string("ftp://a.vn/f"), std::string("javascript:alert(1)"), too_long, std::string("không phải địa chỉ")})
    peek_link(app, tab, url);
  peek_link(app, 12345, "https://b.vn/");
  EXPECT_TRUE(app.pending_actions.empty());
  EXPECT_FALSE(app.last_peek);
}

TEST_F(PeekLinks, APeekOpensOnceAndIsThenReused) {
  const uint64_t tab = open_tab(app, "https://a.vn/", std::nullopt, true, std::nullopt, true);
  peek_link(app, tab, "https://b.vn/");
  ASSERT_EQ(app.pending_actions.size(), 1u);
  const auto& queued = std::get<A::PeekWindow>(app.pending_actions[0].value);
  EXPECT_EQ(queued.url, "https://b.vn/");
  EXPECT_TRUE(queued.incognito);
  EXPECT_THAT(infos(), ::testing::Contains(fmt::format("xem nhanh liên kết từ tab {}", tab)));

  // Within 600 ms the next is ignored.
  desktop.advance(milliseconds(599));
  peek_link(app, tab, "https://c.vn/");
  EXPECT_EQ(app.pending_actions.size(), 1u);

  // Later, the window's own peek window shows the next link.
  app.pending_actions.clear();
  park(1, {WindowKind::Peek, 0}, {"https://b.vn/"});
  const uint64_t peeked = window(1).tabs.tabs.front().id;
  // The 599 ms before plus this one make exactly 600, which is enough. It also shows that the
  // ignored link did not start the wait again, or only 1 ms would count.
  desktop.advance(milliseconds(1));
  desktop.clear_journal();
  peek_link(app, tab, "https://d.vn/");
  EXPECT_TRUE(app.pending_actions.empty());
  EXPECT_EQ(app.win.id, 1u);
  EXPECT_EQ(tabs::tab_by_id(app.win.tabs, peeked)->url, "https://d.vn/");
  EXPECT_THAT(ops("view tab-" + std::to_string(peeked)), ::testing::Contains("load https://d.vn/"));

  // In the peek window a link loads in place, at once.
  peek_link(app, peeked, "https://e.vn/");
  EXPECT_EQ(tabs::tab_by_id(app.win.tabs, peeked)->url, "https://e.vn/");
  EXPECT_TRUE(app.pending_actions.empty());
}

}  // namespace
}  // namespace orvel::win
