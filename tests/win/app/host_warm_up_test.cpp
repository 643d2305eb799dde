/*
 * Checks when warming up a host leads to a lookup: repeats are merged, the number running at once
 * is capped, some settings and names stop it, and a failed thread start does not block the next
 * one. The fixture swaps in a resolver that notes the host under a mutex and then waits while
 * `held` is set, so a test decides how long lookups stay running. Lookups run beside the test, so
 * the record is read under the same mutex, after waiting for a count or for the end of the
 * lookups.
 */
#include "win/app/host_warm_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/net/resolver.h"
#include "win/app/tab_fixture.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

// The App's lookups go to a resolver that records each host and holds the
// lookup until the test lets the held ones go.
class HostWarmUp : public TabWindow {
 protected:
  struct Lookups {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> asked;
    bool held = false;
  };

  HostWarmUp() {
    // The capture copies the shared pointer, so a running lookup keeps the record alive by itself.
    // `lookups` is declared last but already set here, because member initialisers run before the
    // constructor body.
    app.warm_up_resolver = [lookups = lookups](std::string_view host,
                                               net::Deadline deadline) -> Result<std::vector<net::IpAddress>> {
      std::unique_lock lock(lookups->mutex);
      lookups->asked.emplace_back(host);
      lookups->changed.notify_all();
      // Waiting gives up the mutex, so other lookups can note their hosts while this one is held.
      // The deadline ends the wait even if nobody lets go.
      lookups->changed.wait_until(lock, deadline, [&] { return !lookups->held; });
      return fail(net::unknown_host_message(host));
    };
  }
  ~HostWarmUp() override {
    // Letting go must come before the wait, or a held lookup would keep the destructor waiting
    // until its deadline.
    hold(false);
    app.host_warm_ups.wait();
  }

  void hold(bool held) {
    std::lock_guard lock(lookups->mutex);
    lookups->held = held;
    lookups->changed.notify_all();
  }
  // The hosts looked up, in byte order (the lookups run side by side),
  // once `count` of them have been or 10 s passed.
  std::vector<std::string> asked(size_t count) {
    std::unique_lock lock(lookups->mutex);
    // With a count of 0 the condition is true at once, so this just copies the record. After a
    // timeout the caller gets what there is, and its own check on the hosts fails.
    lookups->changed.wait_for(lock, 10s, [&] { return lookups->asked.size() >= count; });
    std::vector<std::string> hosts = lookups->asked;
    std::ranges::sort(hosts);
    return hosts;
  }
  // The hosts looked up once every lookup has ended.
  std::vector<std::string> asked_when_done() {
    hold(false);
    app.host_warm_ups.wait();
    return asked(0);
  }

  std::shared_ptr<Lookups> lookups = std::make_shared<Lookups>();
};

TEST_F(HostWarmUp, AHostWarmedTwiceWithinTwoMinutesIsLookedUpOnce) {
  // Blanks are trimmed and capitals lowered before the mark is checked, so this and the next call
  // both mean example.com.
  warm_up_host(app, "  Example.COM\t");
  warm_up_host(app, "example.com");
  warm_up_host(app, "other.example");
  EXPECT_EQ(asked_when_done(), (std::vector<std::string>{"example.com", "other.example"}));
  EXPECT_TRUE(app.warmed_hosts.contains("example.com"));
}

TEST_F(HostWarmUp, AFifthLookupWhileFourRunIsDroppedButMarked) {
  hold(true);
  for (const char* host : {"a.example", "b.example", "c.example", "d.example"}) warm_up_host(app, host);
  // Four noted hosts prove that four lookups are inside the resolver, where `held` keeps them, so
  // the next call meets a full set.
  ASSERT_EQ(asked(4).size(), 4u);
  EXPECT_EQ(app.host_warm_ups.running(), kHostWarmUpsRunning);

  warm_up_host(app, "e.example");
  EXPECT_TRUE(app.warmed_hosts.contains("e.example"));
  EXPECT_EQ(asked_when_done(), (std::vector<std::string>{"a.example", "b.example", "c.example", "d.example"}));

  // Marked, so not asked again soon even with room to run.
  warm_up_host(app, "e.example");
  // f.example does run, which shows there was room: e.example is missing because of its mark, not
  // the cap.
  warm_up_host(app, "f.example");
  EXPECT_EQ(asked_when_done(),
            (std::vector<std::string>{"a.example", "b.example", "c.example", "d.example", "f.example"}));
}

TEST_F(HostWarmUp, NothingInSafeModeOrWithPreloadingOffOrForNamesNotPublic) {
  const struct {
    std::string name;
    bool safe_mode;
    Preload preload;
    std::string host;
  } cases[] = {
      {"safe mode", true, Preload::Standard, "a.example"},
      {"preloading off", false, Preload::Off, "a.example"},
      {"a local name", false, Preload::Full, "printer.local"},
      {"an address", false, Preload::Full, "192.168.1.1"},
      {"blank", false, Preload::Full, "  "},
  };
  for (const auto& c : cases) {
    app.safe_mode = c.safe_mode;
    app.settings.preload = c.preload;
    warm_up_host(app, c.host);
    EXPECT_TRUE(asked_when_done().empty()) << c.name;
    EXPECT_TRUE(app.warmed_hosts.empty()) << c.name;
  }
}

TEST_F(HostWarmUp, ALookupWithoutAThreadIsLoggedAndTheNextOneRuns) {
  // The failed start must also give its place back, hence the count of 0 below. The error count
  // staying at 1 shows that the second start went through.
  app.host_warm_ups.fail_next_starts(1);
  warm_up_host(app, "a.example");
  EXPECT_EQ(errors(), std::vector<std::string>{"failed to spawn thread"});
  EXPECT_EQ(app.host_warm_ups.running(), 0u);

  warm_up_host(app, "b.example");
  EXPECT_EQ(asked_when_done(), std::vector<std::string>{"b.example"});
  EXPECT_EQ(errors().size(), 1u);
}

}  // namespace
}  // namespace orvel::win::testing
