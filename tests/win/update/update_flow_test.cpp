/*
 * Drives the update schedule and its announcements without a network or real waiting. A fixture
 * swaps in a check starter that keeps each job and a wall clock that is a plain number, then moves
 * time forward and runs the tick's due test after each move. Results are fed back through the same
 * handler a finished check would call, so a test alternates between a started job and a reported
 * outcome. A started check counts as running until an outcome is reported, and a further request
 * before that adds no job. The later tests read the outcome from the state sent to the chrome and
 * from the journals of the tabs' views.
 */
#include "win/update/update_flow.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/omnibox/internal_pages.h"
#include "core/update/release_values.h"
#include "win/app/ui_state_fixture.h"
#include "win/cmd/command_fixture.h"

namespace orvel::win::testing {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using update::UpdatePhase;
using update::UpdateStatus;

constexpr int64_t kHourMs = 3'600'000;

// The schedule and the status on the headless double's clock and a wall
// clock of the test's own; checks are recorded, never run.
class UpdateWindow : public CommandWindow {
 protected:
  std::vector<update::UpdateCheckJob> started;
  // False makes the starter refuse, as when no thread can be created; the refused job is not
  // recorded.
  bool threads_start = true;
  // Milliseconds. It moves together with the desktop clock in pass(), and a test can set
  // last_update_check against it to make the two disagree.
  int64_t wall = 1'765'000'000'000;
  Instant start_time;

  UpdateWindow() {
    app.updates.start_check = [this](update::UpdateCheckJob job) {
      if (threads_start) started.push_back(std::move(job));
      return threads_start;
    };
    app.updates.wall_ms = [this] { return wall; };
    start_time = desktop.now();
    app.update_due = start_time + seconds(10);
  }

  // One pass of the tick's schedule step.
  void tick() {
    if (update_check_due(app, desktop.now(), wall)) check_update(app, false);
  }
  // Both clocks move before the single tick, so a long jump gives the schedule one chance to start
  // a check, however many due times it crosses.
  void pass(std::chrono::nanoseconds d) {
    desktop.advance(d);
    wall += std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    tick();
  }
  // Time passes until the next check starts; how long it took, in seconds.
  int64_t seconds_to_next_check() {
    // Counts one-second ticks up to eight hours, longer than the six-hour wait after a success.
    // The job that ends the count is left running, so the caller must report its outcome before
    // expecting another. -1 means nothing started.
    const size_t before = started.size();
    for (int64_t s = 1; s <= 8 * 3600; ++s) {
      pass(seconds(1));
      if (started.size() > before) return s;
    }
    return -1;
  }
  void report(UpdatePhase phase, std::string version = "", uint64_t checked_at = 0) {
    UpdateStatus s;
    s.phase = phase;
    s.version = std::move(version);
    s.checked_at = checked_at;
    // Only an available version carries the manual mark here; a failure reports false, which lets
    // a test see whether the earlier mark survives.
    s.manual = phase == UpdatePhase::Available;
    if (phase == UpdatePhase::Error) s.message = "không tải được thông tin bản mới: lỗi";
    on_update(app, std::make_shared<const UpdateStatus>(s), std::nullopt);
  }
};

TEST_F(UpdateWindow, FirstCheckAtTenSecondsThenBackOffThenSixHourly) {
  app.settings.last_update_check = static_cast<uint64_t>(wall - 60'000);  // a minute ago: still checked at start
  EXPECT_EQ(seconds_to_next_check(), 10);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].feed, update::kReleaseFeed);
  EXPECT_EQ(started[0].compare_with, ORVEL_VERSION);
  EXPECT_EQ(started[0].public_key, update::kReleaseKey);
  EXPECT_TRUE(started[0].automatic);

  // A manual request while it runs does nothing more.
  check_update(app, true);
  EXPECT_EQ(started.size(), 1u);

  // Each round fails the check the previous round started, so the waits follow the failure count:
  // 120 s after the first, 600 s after the second, 3600 s after the third and fourth. The last
  // wait starts a fifth check, which the success below ends.
  for (int64_t expected : {120, 600, 3600, 3600}) {
    report(UpdatePhase::Checking);
    report(UpdatePhase::Error);
    EXPECT_EQ(seconds_to_next_check(), expected);
  }
  EXPECT_EQ(app.updates.failures, 4u);

  // A success resets the failures and is kept in the settings.
  app.settings_dirty = false;
  report(UpdatePhase::Unsupported, "0.1.29", static_cast<uint64_t>(wall));
  EXPECT_EQ(app.updates.failures, 0u);
  EXPECT_EQ(app.settings.last_update_check, static_cast<uint64_t>(wall));
  EXPECT_TRUE(app.settings_dirty);
  EXPECT_FALSE(app.tick.update_running);
  // Due again after the hour, but only six hours after the success.
  EXPECT_EQ(seconds_to_next_check(), 6 * 3600);

  // A failure now retries sooner than the hour; a success again waits.
  report(UpdatePhase::Error);
  EXPECT_EQ(seconds_to_next_check(), 120);
}

TEST_F(UpdateWindow, AfterASuccessChecksComeAtMostHourly) {
  pass(seconds(10));
  report(UpdatePhase::Unsupported, "0.1.29", static_cast<uint64_t>(wall));
  // The wall clock says the last success was seven hours ago (set back
  // by another run): the hourly due time still holds.
  app.settings.last_update_check = static_cast<uint64_t>(wall - 7 * kHourMs);
  // Half of the hour is spent here. By the wall clock over seven hours have passed since the
  // success, so the due time alone holds the check back, for the 1800 s that remain.
  pass(minutes(30));
  EXPECT_EQ(started.size(), 1u);
  EXPECT_EQ(seconds_to_next_check(), 1800);
  // A wall clock that went back counts as no time passed.
  report(UpdatePhase::Unsupported, "0.1.29", static_cast<uint64_t>(wall));
  app.settings.last_update_check = static_cast<uint64_t>(wall + 10 * kHourMs);
  // The hourly due time has passed, but the recorded success still lies eight hours ahead of the
  // wall clock, so the count stays at two.
  pass(hours(2));
  EXPECT_EQ(started.size(), 2u);
}

TEST_F(UpdateWindow, AThreadThatCannotStartCountsAsAFailure) {
  threads_start = false;
  pass(seconds(10));
  EXPECT_FALSE(app.tick.update_running);
  EXPECT_EQ(app.updates.failures, 1u);
  EXPECT_EQ(logs.messages(log::Level::Warn), std::vector<std::string>{"cập nhật: không tạo được luồng kiểm tra"});
  threads_start = true;
  EXPECT_EQ(seconds_to_next_check(), 120);

  // The browser's own threads, failing the same way.
  report(UpdatePhase::Error);
  app.updates.start_check = nullptr;
  // With no starter set, the check goes to the browser's own threads, whose next start is made to
  // fail. This is the third failure: the refused start, the reported error and this one.
  app.updates.threads.fail_next_starts(1);
  check_update(app, true);
  EXPECT_FALSE(app.tick.update_running);
  EXPECT_EQ(app.updates.failures, 3u);
}

TEST_F(UpdateWindow, TheFeedSettingAndAnInstalledVersionAreWhatACheckUses) {
  app.settings.update_feed = "https://127.0.0.1:9/latest.json";
  app.settings.auto_update = false;
  // An update already installed replaces the running version in the comparison, so the same
  // release is not found again.
  app.updates.status.phase = UpdatePhase::Ready;
  app.updates.status.version = "0.1.31";
  check_update(app, false);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].feed, "https://127.0.0.1:9/latest.json");
  EXPECT_EQ(started[0].compare_with, "0.1.31");
  EXPECT_FALSE(started[0].automatic);
  // Ends the first check; while it counted as running, the manual one would be ignored.
  report(UpdatePhase::Error);
  check_update(app, true);
  // A check asked for by hand is automatic even with the setting off.
  EXPECT_TRUE(started.at(1).automatic);
}

class UpdateAnnouncement : public UpdateWindow {
 protected:
  nlohmann::json snapshot() {
    send_ui_state(app, nullptr);
    const auto all = ops("view shell");
    // The journal is searched from its end because earlier states are still in it; the JSON is the
    // text between the call's opening and the closing of its try block.
    for (auto op = all.rbegin(); op != all.rend(); ++op) {
      const std::string call = "window.__orvelReceive(";
      const size_t from = op->find(call), to = op->rfind(");}catch");
      if (from != std::string::npos && to != std::string::npos)
        return nlohmann::json::parse(op->substr(from + call.size(), to - from - call.size()));
    }
    ADD_FAILURE() << "no state";
    return nullptr;
  }
};

TEST_F(UpdateAnnouncement, AnAnnouncementOutlivesAFailedCheckAndTheSnoozeFollowsTheVersion) {
  add_popup_layer();
  check_update(app, false);
  report(UpdatePhase::Checking);
  report(UpdatePhase::Available, "0.1.30", 1000);
  nlohmann::json s = snapshot();
  EXPECT_EQ(s["update"]["phase"], "available");
  EXPECT_EQ(s["update"]["version"], "0.1.30");
  EXPECT_EQ(s["updateSnoozed"], false);

  // Cleared so that a change made by the failed check would show.
  app.win.state_dirty = false;
  check_update(app, true);
  report(UpdatePhase::Checking);
  report(UpdatePhase::Error, "", 5000);
  EXPECT_FALSE(app.win.state_dirty) << "nothing the chrome shows changed";
  s = snapshot();
  EXPECT_EQ(s["update"]["phase"], "available");
  EXPECT_EQ(s["update"]["version"], "0.1.30");
  // The failed check moves the time to 5000 while phase, version and manual mark stay those of the
  // announcement.
  EXPECT_EQ(s["update"]["checkedAt"], 5000);
  EXPECT_EQ(s["update"]["manual"], true);

  run(ipc::cmd::UpdateSnooze{}, ipc::IpcSource::popup());
  EXPECT_EQ(services.calls, std::vector<std::string>{"close_popup"});
  EXPECT_EQ(snapshot()["updateSnoozed"], true);

  // Another version announced: no longer the one put off.
  check_update(app, true);
  report(UpdatePhase::Unsupported, "0.1.29", 6000);
  report(UpdatePhase::Available, "0.1.31", 7000);
  s = snapshot();
  EXPECT_EQ(s["update"]["version"], "0.1.31");
  EXPECT_EQ(s["updateSnoozed"], false);
}

TEST_F(UpdateAnnouncement, TheDownloadPageOpensInAnActiveTabOfTheFirstProfile) {
  profiles::Profile work;
  work.id = "work";
  work.name = "Công việc";
  app.profiles.profiles.push_back(work);
  // The active tab belongs to another profile, so a page that merely followed it would fail the
  // profile check below.
  const uint64_t mine = open("https://example.com/", "work");
  ASSERT_EQ(app.win.tabs.active, mine);
  run(ipc::cmd::UpdateDownloadPage{}, ipc::IpcSource::popup());
  EXPECT_EQ(services.calls, std::vector<std::string>{"close_popup"});
  ASSERT_TRUE(app.win.tabs.active.has_value());
  EXPECT_NE(*app.win.tabs.active, mine);
  const tabs::Tab& page = tab(*app.win.tabs.active);
  EXPECT_EQ(page.url, "https://orvel.invalid/tai-ve#orvel-browser");
  EXPECT_EQ(page.profile, profiles::default_profile_id(app.profiles));
  EXPECT_FALSE(page.incognito);

  // checkUpdate is a manual check.
  run(ipc::cmd::CheckUpdate{}, ipc::IpcSource::page(page.id));
  ASSERT_EQ(started.size(), 1u);
}

TEST_F(UpdateAnnouncement, EveryReportReachesTheBrowsersOwnPages) {
  const uint64_t about = open(omnibox::internal_page_url("about"));
  const uint64_t web = open("https://example.com/");
  // Drops what opening the tabs recorded, leaving only what the report sends.
  desktop.clear_journal();
  report(UpdatePhase::Available, "0.1.30", 1000);
  auto received = [&](uint64_t tab) {
    for (const std::string& op : ops("view tab-" + std::to_string(tab)))
      if (op.find("\"type\":\"update\"") != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(received(about));
  EXPECT_FALSE(received(web));
}

}  // namespace
}  // namespace orvel::win::testing
