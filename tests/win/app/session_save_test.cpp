#include "win/app/session_save.h"

#include <gtest/gtest.h>

#include "core/tabs/operations.h"
#include "core/tabs/session_file.h"
#include "platform/headless/headless_platform.h"
#include "support/blocked_writes.h"
#include "support/data_key.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

constexpr int64_t kNow = 1'700'000'000'000;

class SaveSession : public ::testing::Test {
 protected:
  orvel::testing::TempDir dir;
  orvel::testing::ScopedEnv env{"ORVEL_DATA_DIR", dir.path().string()};
  orvel::testing::LogCapture logs;
  platform::HeadlessPlatform desktop;
  AppLoop loop{desktop};
  App app{desktop, loop.proxy()};

  void SetUp() override { orvel::testing::use_data_key(std::nullopt); }

  WindowRecord window(uint32_t id, WindowKind::Kind kind, const std::string& url) {
    WindowRecord w;
    w.id = id;
    w.kind.kind = kind;
    w.tabs = tabs::empty_tab_store(id);
    tabs::insert_new_tab(w.tabs, "default", false, url, {}, true, kNow);
    w.window = std::move(desktop.create_window({.title = "Orvel Browser", .w = 1000, .h = 700}).value());
    return w;
  }

  tabs::SavedSession saved() { return tabs::load_session_file(dir / "session.json").session; }
};

TEST_F(SaveSession, TheNewestNormalWindowIsTheRootAndTheOthersFollowById) {
  app.win = window(3, WindowKind::Normal, "https://three.vn/");
  app.windows.push_back(window(2, WindowKind::Normal, "https://two.vn/"));
  app.windows.push_back(window(5, WindowKind::Peek, "https://peek.vn/"));
  app.windows.push_back(window(1, WindowKind::Normal, "https://one.vn/"));
  app.windows.back().window->set(platform::Window::Maximized, true);
  app.focus_order = {3, 2};
  app.session_dirty = true;

  save_session(app);
  EXPECT_FALSE(app.session_dirty);
  tabs::SavedSession s = saved();
  ASSERT_EQ(s.tabs.size(), 1u);
  EXPECT_EQ(s.tabs[0].url, "https://two.vn/");
  ASSERT_EQ(s.windows.size(), 2u);
  EXPECT_EQ(s.windows[0].tabs[0].url, "https://one.vn/");
  EXPECT_EQ(s.windows[1].tabs[0].url, "https://three.vn/");
  const tabs::SavedWindow& maximized = s.windows[0];
  EXPECT_EQ(std::tie(maximized.x, maximized.y, maximized.width, maximized.height, maximized.maximized),
            std::make_tuple(-1, -1, 0u, 0u, true));
  EXPECT_EQ(s.windows[1].width, 1000u);
  EXPECT_EQ(s.windows[1].height, 700u);
}

// A failed write must not lose the change: the next save tick tries again.
TEST_F(SaveSession, AFailedWriteKeepsTheSessionDirtyUntilAWriteSucceeds) {
  app.win = window(0, WindowKind::Normal, "https://a.vn/");
  app.session_dirty = true;
  {
    orvel::testing::BlockedWrites blocked;  // the write cannot go through
    save_session(app);
    save_session(app);
  }
  EXPECT_TRUE(app.session_dirty);
  auto errors = logs.messages(log::Level::Error);
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& m) { return m.starts_with("lưu phiên thất bại: "); }),
            2);
  EXPECT_FALSE(std::filesystem::exists(dir / "session.json"));

  save_session(app);
  EXPECT_FALSE(app.session_dirty);
  EXPECT_EQ(saved().tabs.at(0).url, "https://a.vn/");
}

}  // namespace
}  // namespace orvel::win
