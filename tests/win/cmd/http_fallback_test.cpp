// Plain HTTP after a failed secure connection: the failed address is
// forgotten in any case, and only an http:// one loads, its host allowed.

#include "win/cmd/http_fallback.h"

#include <gtest/gtest.h>

#include "win/cmd/command_fixture.h"

namespace orvel::win::testing {
namespace {

class HttpFallback : public CommandWindow {};

TEST_F(HttpFallback, OnlyAnHttpAddressLoadsAndItsHostIsAllowed) {
  struct Case {
    std::string failed;
    bool loads;
  };
  const Case cases[] = {
      {"", false},
      {"http:/", false},
      {"https://secure.test/", false},
      {"ftp://files.test/", false},
      {"http://Plain.Test/trang?x=1", true},
  };
  const uint64_t id = open("https://start.test/");
  for (const Case& c : cases) {
    tabs::tab_by_id(app.win.tabs, id)->https_failed = c.failed;
    desktop.clear_journal();
    clear_flags();
    run(ipc::cmd::HttpFallback{id});
    EXPECT_EQ(tab(id).https_failed, "") << c.failed;
    const auto loads = ops("view tab-" + std::to_string(id));
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "load " + c.failed), c.loads ? 1 : 0) << c.failed;
    EXPECT_EQ(app.win.state_dirty, c.loads) << c.failed;
  }
  EXPECT_EQ(app.content->shared.http_fallback_hosts, (std::set<std::string, std::less<>>{"plain.test"}));

  run(ipc::cmd::HttpFallback{999});  // no such tab
}

}  // namespace
}  // namespace orvel::win::testing
