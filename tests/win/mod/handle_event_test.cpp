#include "win/mod/handle_event.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "win/multiwin/window_build.h"

namespace orvel::win {
namespace {

using platform::WindowEvent;

TEST(StandInHandler, TheMainWindowsCloseEndsTheLoopAndResizesLayTheViewsOut) {
  platform::HeadlessPlatform desktop;
  AppLoop loop{desktop};
  App app{desktop, loop.proxy()};
  app.win.window = std::move(create_browser_window(desktop, std::nullopt, {}, 1280, 820).value());
  app.win.shell_view = std::move(create_chrome_view(desktop, *app.win.window, app.proxy, 0, nullptr).value());
  app.win.insets = {6, 90, 6, 6};
  auto other = std::move(create_browser_window(desktop, std::nullopt, {}, 800, 600).value());
  auto* shell = desktop.view("shell");

  ControlFlow flow;
  handle_event(app, WindowEvent{.window = other->id(), .kind = WindowEvent::CloseRequested}, flow);
  handle_event(app, AppEvent::ShellIpc{"{}", 0}, flow);
  EXPECT_EQ(flow.mode, ControlFlow::Wait);

  desktop.window(app.win.window->id())->set_scale(2);
  app.win.window->set_inner_size(1000, 700);
  handle_event(app, WindowEvent{.window = app.win.window->id(), .kind = WindowEvent::ScaleChanged}, flow);
  EXPECT_EQ(shell->frame(), (platform::RectPt{0, 0, 1000, 700}));
  EXPECT_FALSE(shell->hidden());

  handle_event(app, WindowEvent{.window = app.win.window->id(), .kind = WindowEvent::CloseRequested}, flow);
  EXPECT_EQ(flow.mode, ControlFlow::Exit);
  EXPECT_EQ(flow.code, 0);
}

}  // namespace
}  // namespace orvel::win
