// An install from the extension store, from the address bar's button to
// the package's arrival: the busy list and store page, the one download
// at a time, and the outcome told to every page in its order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "core/profiles/profiles.h"
#include "crx_package.h"
#include "extension_fixture.h"
#include "win/cmd/extension_commands.h"
#include "win/extensions/extension_install.h"
#include "win/extensions/profile_extensions.h"

namespace orvel::win::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class StoreInstall : public ExtensionWindow {
 protected:
  uint64_t settings = 0, store = 0;
  std::string id;

  StoreInstall() {
    const CrxPackage crx = crx_package("Chặn quảng cáo");
    id = crx.id;
    package = crx.bytes;
    settings = open("orvel://localhost/settings");
    store = open("https://chromewebstore.google.com/detail/chan-quang-cao/" + id);
  }

  Bytes package;

  void ask() { run(ipc::cmd::ExtInstallStore{.input = tab(store).url}); }
};

TEST_F(StoreInstall, FromTheButtonToTheInstalledExtension) {
  ask();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].id, id);
  EXPECT_EQ(page_messages(settings, R"("busy":true)"), 1u);
  EXPECT_EQ(evaluations_of(tab_view(store), "window.__orvelStore && window.__orvelStore('busy');"), 1u);

  // A second press while it runs starts nothing and tells nobody.
  desktop.clear_journal();
  ask();
  EXPECT_EQ(jobs.size(), 1u);
  EXPECT_THAT(desktop.journal(), IsEmpty());

  deliver(store_download_event(jobs[0], package));
  EXPECT_FALSE(app.store_install);
  const auto& list = profile_extensions(app, "default").list;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, id);
  EXPECT_EQ(list[0].name, "Chặn quảng cáo");

  // In its order: the outcome, the list, the chrome page's result, the store
  // page's button.
  const std::vector<std::string> order = sent({R"("type":"extensionInstalled")", R"("busy":false)",
                                               R"("type":"extInstallResult")", "__orvelStore('installed')"});
  const auto installed = std::ranges::find(order, "view " + tab_view(settings) + R"(: "type":"extensionInstalled")");
  ASSERT_NE(installed, order.end());
  EXPECT_THAT(
      std::vector<std::string>(installed, order.end()),
      ElementsAre("view " + tab_view(settings) + R"(: "type":"extensionInstalled")",
                  "view " + tab_view(settings) + R"(: "busy":false)", R"(view shell: "type":"extInstallResult")",
                  "view " + tab_view(store) + ": __orvelStore('installed')"));
  EXPECT_EQ(shell_messages(R"({"ok":true,"text":"Chặn quảng cáo","type":"extInstallResult"})"), 1u);
}

TEST_F(StoreInstall, APackageOfAnotherExtensionIsRefused) {
  const CrxPackage other = crx_package("Khác");
  ASSERT_NE(other.id, id);
  ask();
  deliver(store_download_event(jobs[0], other.bytes));
  EXPECT_THAT(profile_extensions(app, "default").list, IsEmpty());
  EXPECT_FALSE(fs::exists(profile_folder() / "Extensions" / other.id));
  const std::string refused = std::string(R"({"message":")") + std::string(kForeignPackage) +
                              R"(","profile":"default","type":"extensionError"})";
  EXPECT_EQ(page_messages(settings, refused), 1u);
  EXPECT_EQ(shell_messages(std::string(R"({"ok":false,"text":")") + std::string(kForeignPackage) +
                           R"(","type":"extInstallResult"})"),
            1u);
  EXPECT_EQ(evaluations_of(tab_view(store), "__orvelStore('add')"), 1u);

  // The next press starts afresh.
  ask();
  EXPECT_EQ(jobs.size(), 2u);
}

// A package that comes after its profile was deleted makes nothing anew
// for that id: no folder, no list, and the install ends as failed.
TEST_F(StoreInstall, APackageForAProfileDeletedMeanwhileIsNotInstalled) {
  ask();
  ASSERT_EQ(jobs.size(), 1u);
  extensions::StoreDownloadJob job = jobs[0];
  job.profile = "da-xoa";
  deliver(store_download_event(job, package));
  EXPECT_FALSE(app.store_install);
  EXPECT_FALSE(fs::exists(profile_folder("da-xoa")));
  EXPECT_EQ(shell_messages(R"("ok":false)"), 1u);
  EXPECT_EQ(shell_messages("Không tìm thấy hồ sơ da-xoa"), 1u);
}

// A large package unpacks on the browser's own thread: the main loop keeps
// answering meanwhile, the profile stays busy and nothing is listed until
// the outcome comes back as an event.
TEST_F(StoreInstall, ALargePackageUnpacksWhileTheMainLoopAnswers) {
  using namespace std::chrono_literals;
  const CrxPackage large = crx_package("Chặn quảng cáo", 96u << 20);
  ASSERT_EQ(large.id, id);
  app.start_extension_unpack = nullptr;
  ask();
  ASSERT_EQ(jobs.size(), 1u);
  deliver(store_download_event(jobs[0], large.bytes));
  EXPECT_TRUE(app.store_install);
  EXPECT_THAT(profile_extensions(app, "default").list, IsEmpty());
  EXPECT_EQ(shell_messages("extInstallResult"), 0u);

  // The loop's own steps go on while the package unpacks.
  std::optional<AppEvent::ExtUnpacked> unpacked;
  size_t steps_while_unpacking = 0;
  const auto give_up = std::chrono::steady_clock::now() + 120s;
  std::function<void()> step = [&] {
    if (unpacked || std::chrono::steady_clock::now() > give_up) return;
    if (app.extension_unpacks.running() > 0) ++steps_while_unpacking;
    std::this_thread::sleep_for(5ms);
    desktop.then(step);
  };
  desktop.then(step);
  (void)loop.run([&](AppLoop::Event&& e, platform::ControlFlow&) {
    if (auto* event = std::get_if<AppEvent>(&e))
      if (auto* done = std::get_if<AppEvent::ExtUnpacked>(&event->value)) unpacked = std::move(*done);
  });
  ASSERT_TRUE(unpacked);
  EXPECT_GE(steps_while_unpacking, 2u);
  EXPECT_TRUE(app.store_install);

  deliver(AppEvent{std::move(*unpacked)});
  EXPECT_FALSE(app.store_install);
  const auto& list = profile_extensions(app, "default").list;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, id);
  EXPECT_EQ(fs::file_size(profile_folder() / "Extensions" / list[0].dir / "data.bin"), 96u << 20);
  EXPECT_EQ(shell_messages(R"({"ok":true,"text":"Chặn quảng cáo","type":"extInstallResult"})"), 1u);
}

// The package's unpack comes back after its profile was deleted: the
// unpacked folder is not installed, and nothing of the profile is left.
TEST_F(StoreInstall, AnUnpackForAProfileDeletedMeanwhileLeavesNothing) {
  std::optional<ExtensionUnpack> held;
  app.start_extension_unpack = [&](ExtensionUnpack job) {
    held = std::move(job);
    return true;
  };
  const std::string work = profiles::create_profile(app.profiles, "Công việc", std::nullopt).id;
  const uint64_t work_store = open("https://chromewebstore.google.com/detail/chan-quang-cao/" + id, work);
  run(ipc::cmd::ExtInstallStore{.input = tab(work_store).url});
  ASSERT_EQ(jobs.size(), 1u);
  deliver(store_download_event(jobs[0], package));
  ASSERT_TRUE(held);
  AppEvent::ExtUnpacked done = unpack_package(*held);
  ASSERT_TRUE(done.staged) << done.failure;
  ASSERT_TRUE(fs::exists(done.staged->folder));

  app.profiles.profiles.erase(std::ranges::find(app.profiles.profiles, work, &profiles::Profile::id));
  deliver(AppEvent{std::move(done)});
  EXPECT_FALSE(app.store_install);
  EXPECT_FALSE(fs::exists(profile_folder(work)));
  EXPECT_EQ(shell_messages("Không tìm thấy hồ sơ " + work), 1u);
}

// The browser's own thread: it posts what the store answered, here that
// nothing answers.
TEST_F(StoreInstall, TheDownloadThreadPostsOnePackageEvent) {
  using namespace std::chrono_literals;
  app.start_store_download = nullptr;
  ASSERT_TRUE(start_store_download(
      app, {.id = id, .engine_version = "", .profile = "default", .service = "https://127.0.0.1:9"}));
  std::optional<AppEvent::ExtPackage> posted;
  const auto give_up = std::chrono::steady_clock::now() + 60s;
  std::function<void()> step = [&] {
    if (posted || std::chrono::steady_clock::now() > give_up) return;
    std::this_thread::sleep_for(10ms);
    desktop.then(step);
  };
  desktop.then(step);
  (void)loop.run([&](AppLoop::Event&& e, platform::ControlFlow&) {
    if (auto* event = std::get_if<AppEvent>(&e))
      if (auto* package = std::get_if<AppEvent::ExtPackage>(&event->value)) posted = std::move(*package);
  });
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->profile, "default");
  ASSERT_TRUE(std::holds_alternative<std::string>(posted->package));
  EXPECT_FALSE(std::get<std::string>(posted->package).empty());
}

}  // namespace
}  // namespace orvel::win::testing
