#include <gtest/gtest.h>

#include <chrono>

#include "core/runstate/run_state.h"
#include "tab_fixture.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

using RiskMark = TabWindow;

TEST_F(RiskMark, LabelsReachTheRunStateAndPreviewsWin) {
  const auto run_state = dir.path() / "run-state.json";
  app.win.deadline = desktop.now() + 10s;
  mark_doing(app, "capture", 2500);
  EXPECT_EQ(app.risk_label, "capture");
  EXPECT_EQ(runstate::read_run_state(run_state).risk, "capture");
  EXPECT_EQ(app.risk_deadline, desktop.now() + 2500ms);
  EXPECT_EQ(app.win.deadline, desktop.now() + 2500ms);

  mark_doing(app, "preview", 3000);
  EXPECT_EQ(runstate::read_run_state(run_state).risk, "preview");
  const auto until = desktop.now() + 3000ms;

  desktop.advance(1s);
  for (const char* other : {"capture", "memory"}) {
    mark_doing(app, other, 2500);
    EXPECT_EQ(app.risk_label, "preview") << other;
    EXPECT_EQ(app.risk_deadline, until) << other;
    EXPECT_EQ(runstate::read_run_state(run_state).risk, "preview") << other;
  }
  // The same label only moves its expiry on.
  mark_doing(app, "preview", 3000);
  EXPECT_EQ(app.risk_deadline, desktop.now() + 3000ms);
}

TEST_F(RiskMark, CapturesOfATabComeAtLeast330msApart) {
  app.win.deadline = desktop.now() + 10s;
  const auto start = desktop.now();
  app.win.last_capture[5] = start;
  note_tab_activity(app, 5, 90);
  EXPECT_EQ(app.win.capture_due.at(5), start + 330ms);
  EXPECT_EQ(app.win.deadline, start + 330ms);
  // An earlier capture stays; a later one does not move it on.
  note_tab_activity(app, 5, 250);
  EXPECT_EQ(app.win.capture_due.at(5), start + 330ms);
  // A capture due later is brought forward when the tab is busy sooner.
  app.win.capture_due[6] = start + 5s;
  note_tab_activity(app, 6, 90);
  EXPECT_EQ(app.win.capture_due.at(6), start + 90ms);
  EXPECT_EQ(app.win.deadline, start + 90ms);
}

}  // namespace
}  // namespace orvel::win::testing
