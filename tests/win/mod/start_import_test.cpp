// The import of the remembered source at start-up: it runs only while the
// scan still finds that profile of that browser.

#include <gtest/gtest.h>

#include "core/import/import_fixture.h"
#include "support/files.h"
#include "win/mod/browser_start.h"
#include "win/mod/user_event_fixture.h"

namespace orvel::win::testing {
namespace {

namespace fs = std::filesystem;

// Joins a browser window with a home folder that holds a Chromium profile. The step that would run
// an import is replaced, so the tests see which job was built without anything being imported.
class StartImport : public UserEventWindow, public imports::testing::ChromiumHome {
 protected:
  std::vector<ImportJob> jobs;
  BrowserStartServices start;

  StartImport() {
    orvel::testing::write_bytes(profile / "History", "");
    // Keeps the job and returns true in place of running it. The lambda holds `this`, so it is
    // tied to the fixture's lifetime.
    app.start_import_run = [this](ImportJob job) {
      jobs.push_back(std::move(job));
      return true;
    };
  }
};

TEST_F(StartImport, TheRememberedSourceRunsOnlyWhileTheScanFindsIt) {
  const SyncSource remembered{.browser = "chromium",
                              .profile_path = profile.string(),
                              .target_profile = "p7",
                              .bookmarks = false,
                              .history = true};
  start.start_import(app, remembered, 0);
  ASSERT_EQ(jobs.size(), 1u);
  // Request 0 produces a job with no page to report to. The target profile and the two choices are
  // carried over from the remembered source.
  EXPECT_EQ(jobs[0], (ImportJob{.page = std::nullopt,
                                .folder = profile,
                                .profile = "p7",
                                .label = "Từ Chromium",
                                .engine = imports::ImportEngine::Chromium,
                                .bookmarks = false,
                                .history = true}));

  // With the folder gone, the same source that ran above is no longer found.
  fs::remove_all(profile);
  SyncSource firefox = remembered;
  firefox.browser = "firefox";
  for (const SyncSource& gone : {remembered, firefox}) {
    const size_t warned = logs.messages(log::Level::Warn).size();
    start.start_import(app, gone, 0);
    // The count stays at the one job from before; a source that is missing adds one warning
    // instead.
    EXPECT_EQ(jobs.size(), 1u) << gone.browser;
    EXPECT_EQ(logs.messages(log::Level::Warn).size(), warned + 1) << gone.browser;
  }
}

}  // namespace
}  // namespace orvel::win::testing
