// What the browser's pages report reaches the log as one line of bounded
// length; a restart is asked of the loop.

#include "win/cmd/diagnostic_commands.h"

#include <gtest/gtest.h>

#include "core/log/log.h"
#include "win/cmd/command_fixture.h"

namespace orvel::win::testing {
namespace {

class Diagnostics : public CommandWindow {
 protected:
  std::string last_warning() const { return logs.messages(log::Level::Warn).back(); }
};

TEST_F(Diagnostics, APagesErrorIsLoggedAsOneLineOfAtMost600Characters) {
  run(ipc::cmd::UiError{std::string(400, 'a') + std::string(600, 'b')});
  EXPECT_EQ(last_warning(), "lỗi giao diện: " + std::string(400, 'a') + std::string(200, 'b'));

  // Characters, not bytes: a Vietnamese letter is never cut in two.
  std::string wide;
  for (int i = 0; i < 700; ++i) wide += "ệ";
  run(ipc::cmd::UiError{wide});
  EXPECT_EQ(last_warning(), "lỗi giao diện: " + wide.substr(0, 600 * std::string("ệ").size()));

  run(ipc::cmd::UiError{"một\n1 ERROR [orvel_browser] giả"});
  const std::string line = log::format_log_line(1, log::Level::Warn, "t", last_warning());
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
}

TEST_F(Diagnostics, ASlowToolbarIsLoggedWithItsTime) {
  run(ipc::cmd::UiSlow{1234});
  EXPECT_EQ(last_warning(), "thanh công cụ bận 1234 ms (mã của giao diện)");
}

TEST_F(Diagnostics, ARestartQuitsAndStartsAgain) {
  run(ipc::cmd::Restart{});
  EXPECT_TRUE(app.quit);
  EXPECT_TRUE(app.restart);
}

}  // namespace
}  // namespace orvel::win::testing
