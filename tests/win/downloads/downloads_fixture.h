#pragma once

// Downloads of pages on the headless double, end to end inside the
// browser: a window whose tabs' views carry the real download hooks, the
// events they post dispatched as the loop would, the browser's own tick
// and commands, and a home, data directory and download folder of the
// test's own.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/downloads/download.h"
#include "core/downloads/download_list.h"
#include "core/log/log.h"
#include "core/profiles/profiles.h"
#include "core/tabs/operations.h"
#include "platform/headless/headless_platform.h"
#include "support/app_event_text.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "win/app/app.h"
#include "win/app/tab_lifecycle.h"
#include "win/cmd/run_command.h"
#include "win/mod/browser_loop.h"

namespace orvel::win::testing {

namespace fs = std::filesystem;

class DownloadWindow : public ::testing::Test {
 protected:
  orvel::testing::TempDir dir;
  orvel::testing::ScopedEnv data_env{"ORVEL_DATA_DIR", (dir.path() / "data").string()};
  orvel::testing::ScopedEnv home_env{"HOME", (dir.path() / "home").string()};
  orvel::testing::ScopedEnv xdg_env{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
  orvel::testing::LogCapture logs;
  platform::HeadlessPlatform desktop;
  // The loop's queue: what the views post waits here until pump().
  std::shared_ptr<platform::Channel<AppEvent>> queue = std::make_shared<platform::Channel<AppEvent>>([] {});
  App app{desktop, AppProxy(queue)};
  BrowserLoop browser;
  const fs::path folder = dir.path() / "Tải về";

  DownloadWindow() {
    fs::create_directories(dir.path() / "data");
    app.profiles = profiles::default_profiles();
    app.settings.download_dir = folder.string();
    app.content->shared.download_dir = folder.string();
    app.win.id = 0;
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.window = desktop.create_window({.title = "Orvel Browser", .w = 1280, .h = 820}).value();
    app.win.shell_view = desktop.create_view(*app.win.window, {.name = "shell"}).value();
    app.win.insets = {0, 90, 0, 0};
    app.win.shell_ready = true;
    app.focus_order = {0};
    app.tick = TickState::starting_at(desktop.now());
  }

  // A tab opened the way the user opens one, with its view, made active.
  uint64_t open(const std::string& url, bool incognito = false) {
    return open_tab(app, url, std::nullopt, incognito, std::nullopt, true);
  }
  platform::HeadlessView* page(uint64_t tab) const { return desktop.view("tab-" + std::to_string(tab)); }
  const tabs::Tab* tab(uint64_t id) const { return tabs::tab_by_id(app.win.tabs, id); }

  // Every event posted so far, handled as the loop does, in order.
  void pump() {
    while (auto event = queue->pop()) browser.user_event(app, std::move(*event));
  }
  // The same, as texts, without handling them.
  std::vector<std::string> posted() {
    std::vector<std::string> out;
    while (auto event = queue->pop()) out.push_back(orvel::testing::event_text(*event));
    return out;
  }
  // The page of `tab` hands over a download; the browser's answer, its
  // events handled.
  std::optional<platform::DownloadTarget> begin(uint64_t tab, const std::string& url, const std::string& name) {
    auto target = page(tab)->download(url, name);
    pump();
    return target;
  }
  // The engine ends transfer `id`, with `bytes` in its file when it succeeded.
  void end(uint64_t id, platform::DownloadEnd how, const std::string& bytes = "") {
    if (how == platform::DownloadEnd::Done) write(record(id)->path, bytes);
    ASSERT_TRUE(desktop.end_download(id, how));
    pump();
  }
  void tick_after(std::chrono::milliseconds wait) {
    desktop.advance(wait);
    browser.tick(app);
  }
  template <class Cmd>
  void command(const Cmd& cmd, ipc::IpcSource source = ipc::IpcSource::shell()) {
    run_command(app, browser.commands(), cmd, source);
  }

  const downloads::Download* record(uint64_t id) const { return downloads::find_download(app.downloads, id); }
  std::vector<uint64_t> record_ids() const {
    std::vector<uint64_t> ids;
    for (const auto& d : app.downloads) ids.push_back(d.id);
    return ids;
  }

  static void write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The ops of one journal target, in order (args after a space when set).
  std::vector<std::string> ops(const std::string& target) const {
    std::vector<std::string> out;
    for (const auto& e : desktop.journal())
      if (e.target == target) out.push_back(e.args.empty() ? e.op : e.op + " " + e.args);
    return out;
  }
  // Messages to the chrome page that mention `text`.
  size_t shell_messages(const std::string& text) const {
    size_t n = 0;
    for (const std::string& op : ops("view shell"))
      n += op.starts_with("evaluate") && op.find(text) != std::string::npos;
    return n;
  }
  // Messages to the page of `tab` that mention `text`.
  size_t page_messages(uint64_t tab, const std::string& text) const {
    size_t n = 0;
    for (const std::string& op : ops("view tab-" + std::to_string(tab)))
      n += op.starts_with("evaluate") && op.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::string> infos() const { return logs.messages(log::Level::Info); }
  std::vector<std::string> warnings() const { return logs.messages(log::Level::Warn); }
};

}  // namespace orvel::win::testing
