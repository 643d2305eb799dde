#pragma once

// The browser's media state over the headless double: tabs that report
// players, the mini player opened the way the loop opens it, and the
// messages its page receives.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "win/app/tab_fixture.h"
#include "win/cmd/app_services.h"
#include "win/media/mini_player.h"
#include "win/mod/handle_event.h"
#include "win/mod/handle_user_event.h"
#include "win/mod/page_message_services.h"

namespace orvel::win::testing {

// The loop as the browser runs it, less the periodic tick: application
// events reach the real dispatcher and commands, and the follow-up steps
// open the mini player.
class MediaLoop final : public LoopServices {
 public:
  AppCommandServices commands_;
  CommandServices& commands() override { return commands_; }
  void user_event(App& app, AppEvent&& event) override { (void)handle_user_event(app, commands_, std::move(event)); }
  void tick(App&) override {}
  void open_mini_player(App& app) override { win::open_mini_player(app); }
};

class MediaWindow : public TabWindow {
 protected:
  MediaLoop services;
  ControlFlow flow;

  void send(LoopEvent event) { handle_event(app, services, std::move(event), flow); }
  void send_mini(const std::string& text) { send(AppEvent{AppEvent::MiniIpc{text}}); }

  // A report of a playing (or paused) player from the tab's page.
  void report(uint64_t tab, const std::string& title, bool playing = true) {
    ipc::MediaReport r;
    r.playing = playing;
    r.title = title;
    on_media_report(app, tab, r);
  }

  // Opens the floating player as the loop does after a "toggle", and lets
  // its page say it is ready.
  platform::HeadlessWindow& open_mini(bool ready = true) {
    send_mini(R"({"cmd":"miniPlayer","action":"toggle"})");
    EXPECT_TRUE(app.media.mini_window);
    if (ready) send_mini(R"({"cmd":"miniPlayer","action":"ready"})");
    return *desktop.window(app.media.mini_window->id());
  }

  // The messages the mini player's page received, oldest first.
  std::vector<json::Value> mini_messages() const {
    static constexpr std::string_view kOpen = "__orvelReceive(", kClose = ");}catch";
    std::vector<json::Value> out;
    for (const auto& e : desktop.journal()) {
      if (e.target != "view mini" || e.op != "evaluate") continue;
      const size_t from = e.args.find(kOpen) + kOpen.size();
      out.push_back(json::Value::parse(e.args.substr(from, e.args.rfind(kClose) - from)));
    }
    return out;
  }

  // The floating windows the desktop was asked for.
  size_t floating_windows_made() const {
    size_t n = 0;
    for (const auto& e : desktop.journal())
      if (e.op == "create" && e.args == "Orvel — Đang phát") ++n;
    return n;
  }
};

}  // namespace orvel::win::testing
