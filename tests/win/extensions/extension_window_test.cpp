// Extensions in the browser window: the notices of an engine that runs
// none, the toolbar's menu, the store button and the list the pages get.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "extension_fixture.h"
#include "win/app/ui_state.h"
#include "win/cmd/extension_commands.h"
#include "win/extensions/extension_engine.h"
#include "win/extensions/extension_messages.h"
#include "win/extensions/profile_extensions.h"

namespace orvel::win::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kPopupManifest =
    R"({"manifest_version": 3, "name": "Ghi chú", "version": "2.1", "action": {"default_popup": "popup.html"}})";

// The helpers look at the same records through different outlets: `list_of` and `item` give what
// the internal pages receive, `state` what the window's own interface receives. `install_folder`
// goes through the real command, so the tests see the effects of a whole install and not of a
// seeded file.
class ExtensionsInTheWindow : public ExtensionWindow {
 protected:
  json::Value list_of(const std::string& profile = "default") { return extensions_json(app, profile); }

  // Looks the item up by its folder, the one key each record has, as ids may be empty. A folder
  // that is not listed gives a JSON null.
  json::Value item(const std::string& dir, const std::string& profile = "default") {
    const json::Value list = list_of(profile);
    for (const json::Value& i : list["items"])
      if (i["dir"] == dir) return i;
    return nullptr;
  }

  // The fixture unpacks on the calling thread, so the record is already in the list when the
  // command returns. The front record is the new one only while the profile holds no other. An
  // empty string means that nothing was installed, which callers check first.
  std::string install_folder() {
    desktop.answer_pick(platform::Platform::Pick::Folder, manifest_folder("notes", kPopupManifest).string());
    run(ipc::cmd::ExtInstallFolder{});
    const auto& list = profile_extensions(app, "default").list;
    return list.empty() ? std::string() : list.front().dir;
  }

  json::Value state() { return nlohmann::json::parse(ui_state_text(app, nullptr)); }
};

TEST_F(ExtensionsInTheWindow, AnInstallWithARegularTabOpenCarriesTheEngineNotice) {
  // The settings page counts as a regular tab of the profile.
  const uint64_t settings = open("orvel://localhost/settings");
  const std::string dir = install_folder();
  ASSERT_FALSE(dir.empty());
  // The name comes from the manifest inside the folder, not from the folder's own name, "notes".
  EXPECT_EQ(page_messages(settings, R"({"name":"Ghi chú","profile":"default","type":"extensionInstalled"})"), 1u);
  EXPECT_EQ(item(dir)["error"], kEngineNotice);
  EXPECT_THAT(infos(), ::testing::Contains("tiện ích: đã cài Ghi chú 2.1 vào hồ sơ default"));

  // Off and on again: still the one notice.
  run(ipc::cmd::ExtSetEnabled{.dir = dir, .enabled = false});
  // Switching off keeps the notice; only the removal below drops it.
  EXPECT_EQ(item(dir)["error"], kEngineNotice);
  run(ipc::cmd::ExtSetEnabled{.dir = dir, .enabled = true});
  EXPECT_EQ(app.extension_notices.size(), 1u);
  EXPECT_EQ(item(dir)["error"], kEngineNotice);

  // A removal has to clear three places: the notice, the folder on disk and the record in the
  // list. A notice left behind would outlive its extension.
  run(ipc::cmd::ExtRemove{.dir = dir});
  EXPECT_THAT(app.extension_notices, IsEmpty());
  EXPECT_FALSE(fs::exists(profile_folder() / "Extensions" / dir));
  EXPECT_THAT(list_of()["items"], IsEmpty());
  EXPECT_THAT(infos(), ::testing::Contains("tiện ích: gỡ Ghi chú khỏi hồ sơ default"));

  // A fresh install is switched on and records it again.
  const std::string again = install_folder();
  EXPECT_EQ(item(again)["error"], kEngineNotice);
}

TEST_F(ExtensionsInTheWindow, WithoutAViewNoNoticeAndTheProfileIsLookedAtAgain) {
  add_tab("https://a.example/");  // no view
  // The profile is marked as seen beforehand, so that its absence after the install shows that the
  // install took the mark away.
  app.engine_seen_profiles.insert("default");
  const std::string dir = install_folder();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(item(dir)["error"], nullptr);
  EXPECT_FALSE(app.engine_seen_profiles.contains("default"));

  // The next view of the profile warns once, and only once.
  const auto warned = [&] {
    // Counts the whole warning text, so other warnings in the log do not disturb the result.
    const auto all = logs.messages(log::Level::Warn);
    return std::count(all.begin(), all.end(), std::string(kEngineWarning));
  };
  // The first view finds the profile unmarked, warns and marks it; the second finds the mark and
  // stays silent, so the count stops at 1.
  open("https://b.example/");
  open("https://c.example/");
  EXPECT_EQ(warned(), 1);
  EXPECT_TRUE(app.engine_seen_profiles.contains("default"));
  // A private view is no view of the profile's.
  open("https://d.example/", "other", true);
  EXPECT_FALSE(app.engine_seen_profiles.contains("other"));
}

// The profile is marked as seen even though there was nothing to warn about, so the mark means
// "looked at", not "warned".
TEST_F(ExtensionsInTheWindow, AProfileWithoutExtensionsWarnsOfNothing) {
  open("https://a.example/");
  EXPECT_TRUE(app.engine_seen_profiles.contains("default"));
  EXPECT_THAT(logs.messages(log::Level::Warn), IsEmpty());
}

TEST_F(ExtensionsInTheWindow, SafeModeSaysSoAndRecordsNoNotice) {
  // Safe mode is set before the first view opens, because opening a view is what marks a profile
  // as seen.
  app.safe_mode = true;
  auto off = record("off", "Tắt");
  // The record starts switched off so that the command below is a real change; asking for the
  // current value would return early and prove nothing about safe mode.
  off.enabled = false;
  seed({off});
  open("orvel://localhost/settings");
  run(ipc::cmd::ExtSetEnabled{.dir = "off", .enabled = true});
  EXPECT_EQ(list_of()["safeMode"], true);
  EXPECT_THAT(app.extension_notices, IsEmpty());
  EXPECT_FALSE(app.engine_seen_profiles.contains("default"));
}

// One set of records, read by two functions with different rules. The page list shows all three,
// the switched-off one included; the menu leaves that one out and offers only pages that can be
// opened.
TEST_F(ExtensionsInTheWindow, ListItemsAndMenuItemsOfTheSameRecords) {
  auto full = record("full", "Đầy đủ", kIdA);
  full.popup = "popup.html";
  full.options = "options.html";
  full.icon = "icons/128.png";
  // The install time returns as the `v` parameter of the icon address, so a reinstalled extension
  // gets a new address. The icon's path inside the package does not appear there; profile and
  // folder name it.
  full.installed_at = 1700000000000;
  full.from_store = true;
  // The markup comes out of the list unchanged, as plain text; the list does not escape it.
  full.description = "<b>mô tả</b>";
  auto no_id = record("no-id", "Không mã");
  no_id.popup = "popup.html";
  no_id.options = "options.html";
  auto off = record("off", "Tắt", kIdB);
  off.enabled = false;
  seed({full, no_id, off});

  const json::Value list = list_of();
  EXPECT_EQ(list["profile"], "default");
  EXPECT_EQ(list["busy"], false);
  EXPECT_EQ(list["safeMode"], false);
  ASSERT_EQ(list["items"].size(), 3u);
  // The whole object is compared, so a field added to the list items needs an entry here too. The
  // order of the keys does not matter.
  EXPECT_EQ(list["items"][0],
            nlohmann::json::parse(R"({"id":")" + kIdA + R"(","dir":"full","name":"Đầy đủ","version":"1.0",
      "description":"<b>mô tả</b>","enabled":true,"fromStore":true,"hasPopup":true,"hasOptions":true,
      "icon":"/ext-icon/default/full?v=1700000000000","error":null})"));
  // The list tells what the record has; the menu, what can be opened.
  EXPECT_EQ(list["items"][1]["hasPopup"], true);
  EXPECT_EQ(list["items"][1]["hasOptions"], true);
  EXPECT_EQ(list["items"][1]["icon"], nullptr);

  // "no-id" has both pages in its record, yet the menu says false for both: without an id there is
  // no chrome-extension address to open.
  const json::Value menu = extension_menu_items(profile_extensions(app, "default").list, "default");
  EXPECT_EQ(menu, nlohmann::json::parse(R"([
      {"dir":"full","name":"Đầy đủ","hasPopup":true,"hasOptions":true,"icon":"/ext-icon/default/full?v=1700000000000"},
      {"dir":"no-id","name":"Không mã","hasPopup":false,"hasOptions":false,"icon":null}])"));
}

TEST_F(ExtensionsInTheWindow, TheWindowStateShowsTheActiveProfilesEnabledExtensions) {
  // The two profiles differ on purpose: the default one has an enabled extension, the second only
  // a disabled one. The count therefore goes 0, 1, 0, 0 as the active tab changes.
  const std::string work = profiles::create_profile(app.profiles, "Công việc", std::nullopt).id;
  auto off = record("off", "Tắt");
  off.enabled = false;
  seed({record("on", "Bật")});
  seed({off}, work);

  EXPECT_THAT(state()["extensions"], IsEmpty()) << "no active tab";
  open("https://a.example/");
  EXPECT_EQ(state()["extensions"].size(), 1u);
  open("https://a.example/", work);
  EXPECT_THAT(state()["extensions"], IsEmpty()) << "all switched off";
  // No profile is named, so the enabled extension of the default profile would show up here if the
  // private tab did not suppress it.
  open("https://a.example/", std::nullopt, true);
  EXPECT_THAT(state()["extensions"], IsEmpty()) << "private";
}

TEST_F(ExtensionsInTheWindow, TheStoreButtonOfAnItemPage) {
  seed({record(kIdA, "Có rồi", kIdA)});
  const std::string page = "https://chromewebstore.google.com/detail/ten/";
  struct Case {
    std::string name, url, title;
    bool incognito;
    json::Value expected;
  };
  // The name is the page title with outer spaces and the trailing " - Chrome Web Store" removed: "
  // Có rồi - Tiện ích - Chrome Web Store " becomes "Có rồi - Tiện ích". The id is read without the
  // query "?hl=vi". The last case has the same path on another host and gets no button.
  const Case cases[] = {
      {"installed",
       page + kIdA,
       " Có rồi - Tiện ích - Chrome Web Store ",
       false,
       {{"id", kIdA}, {"installed", true}, {"busy", false}, {"name", "Có rồi - Tiện ích"}}},
      {"not installed",
       page + kIdB + "?hl=vi",
       "Mới",
       false,
       {{"id", kIdB}, {"installed", false}, {"busy", false}, {"name", "Mới"}}},
      {"private", page + kIdA, "x", true, nullptr},
      {"plain web page", "https://a.example/detail/ten/" + kIdA, "x", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t id = open(c.url, std::nullopt, c.incognito);
    tabs::tab_by_id(app.win.tabs, id)->title = c.title;
    EXPECT_EQ(state()["page"]["storeExt"], c.expected);
  }
  // The download belongs to another profile than the tab, and the button is busy all the same,
  // since one download at a time holds for the whole browser.
  app.store_install = StoreInstall{.profile = "other", .id = kIdB};
  open(page + kIdB);
  EXPECT_EQ(state()["page"]["storeExt"]["busy"], true);
}

// The engine's two events, which an engine running extensions would post.
TEST_F(ExtensionsInTheWindow, TheEnginesListAndLoadsEarlyInTheRunReloadTheProfilesWebPages) {
  auto off = record("off", "Tắt", kIdB);
  off.enabled = false;
  seed({record("listed", "Đã có", kIdA), record("no-id", "Không mã"), off});
  // Starts the run's clock now, so that the loads below count as early; the advance further down
  // moves past that period.
  app.tick.started = desktop.now();
  const uint64_t web = open("https://a.example/");
  const uint64_t internal = open("orvel://localhost/settings");
  const uint64_t secret = open("https://b.example/", std::nullopt, true);

  // Without a view nothing is asked.
  deliver(AppEvent::ExtListed{.profile = "nobody", .extensions = {}});
  EXPECT_THAT(app.engine_pending_loads, IsEmpty());

  // The engine reports A and B. Enabled in the records are "listed", which has id A and is there
  // already, and "no-id", which matches nothing, so one load is pending. B belongs to the
  // switched-off record and is removed from the engine.
  deliver(AppEvent::ExtListed{.profile = "default", .extensions = {{kIdA, "Đã có"}, {kIdB, "Tắt"}}});
  EXPECT_EQ(app.engine_pending_loads.at("default"), 1u);
  EXPECT_THAT(infos(), ::testing::Contains("tiện ích (default): nhân web đang có 2, cần nạp thêm 1"));
  EXPECT_THAT(infos(), ::testing::Contains("tiện ích: gỡ khỏi nhân web Tắt (" + kIdB + ")"));

  desktop.clear_journal();
  deliver(AppEvent::ExtAdded{.outcome = {.id = kIdA, .error = ""}, .profile = "default", .folder = "no-id"});
  // This was the last pending load: the count falls from 1 to 0, the profile's entry goes away and
  // the reload follows.
  EXPECT_THAT(app.engine_pending_loads, IsEmpty());
  // The engine's id is kept in the record and the list file.
  EXPECT_EQ(profile_extensions(app, "default").list[1].id, kIdA);
  EXPECT_THAT(read_file(profile_folder() / "extensions.json"), ::testing::HasSubstr(kIdA));
  EXPECT_THAT(ops("view " + tab_view(web)), ::testing::Contains("reload"));
  // Internal pages and private tabs are left alone, so a reload cannot throw away what was being
  // done in the settings.
  EXPECT_THAT(ops("view " + tab_view(internal)), ::testing::Not(::testing::Contains("reload")));
  EXPECT_THAT(ops("view " + tab_view(secret)), ::testing::Not(::testing::Contains("reload")));

  // A failure is the folder's notice until a later success.
  deliver(
      AppEvent::ExtAdded{.outcome = {.id = std::nullopt, .error = "hỏng"}, .profile = "default", .folder = "listed"});
  EXPECT_EQ(item("listed")["error"], "hỏng");
  EXPECT_THAT(logs.messages(log::Level::Warn), ::testing::Contains("tiện ích: không nạp được listed: hỏng"));
  deliver(AppEvent::ExtAdded{.outcome = {.id = kIdA, .error = ""}, .profile = "default", .folder = "listed"});
  EXPECT_EQ(item("listed")["error"], nullptr);

  // Late in the run, loads reload nothing.
  app.engine_pending_loads["default"] = 1;
  // The pending count was put back to 1 so that the next load completes the set just as before.
  // Only the time differs, 31 seconds into the run, and that alone must stop the reload.
  desktop.advance(std::chrono::seconds(31));
  desktop.clear_journal();
  deliver(AppEvent::ExtAdded{.outcome = {.id = kIdA, .error = ""}, .profile = "default", .folder = "listed"});
  EXPECT_THAT(ops("view " + tab_view(web)), ::testing::Not(::testing::Contains("reload")));
}

TEST_F(ExtensionsInTheWindow, AStorePageOfAnInstalledExtensionIsToldSo) {
  seed({record(kIdA, "Có rồi", kIdA)});
  const std::string page = "https://chromewebstore.google.com/detail/ten/";
  const uint64_t installed = open("https://a.example/");
  const uint64_t other = open("https://a.example/");
  const uint64_t secret = open("https://a.example/", std::nullopt, true);
  desktop.clear_journal();
  // The address comes from the event, not from the tab, which was opened on another page. The
  // event's tab decides which profile's records are searched.
  deliver(AppEvent::SourceChanged{.url = page + kIdA, .tab = installed});
  deliver(AppEvent::SourceChanged{.url = page + kIdB, .tab = other});
  deliver(AppEvent::SourceChanged{.url = page + kIdA, .tab = secret});
  // The delay gives the page time to set up, and the check on `window.__orvelStore` makes the call
  // do nothing where that function does not exist.
  const std::string script = "setTimeout(() => window.__orvelStore && window.__orvelStore('installed'), 900);";
  EXPECT_EQ(evaluations_of(tab_view(installed), script), 1u);
  // For these two tabs the bare function name is searched for, so a call with any other argument
  // or delay would be noticed as well.
  EXPECT_EQ(evaluations_of(tab_view(other), "__orvelStore"), 0u);
  EXPECT_EQ(evaluations_of(tab_view(secret), "__orvelStore"), 0u);
}

}  // namespace
}  // namespace orvel::win::testing
