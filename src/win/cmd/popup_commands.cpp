/*
 * Carries the popup's traffic between the shell page and the popup page. The shell opens and
 * updates a popup. The popup page reports when it is ready and how large it is, and sends back
 * what was picked as a nested command. That command is decoded, checked against a fixed list and
 * run through run_command like a direct one. Most handlers first check the kind of sender and drop
 * the command silently when it is wrong. The open popup, its view, tab and scale live in the
 * window record.
 */
#include "win/cmd/popup_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/ipc/cmd_decode.h"
#include "core/json/sink.h"
#include "core/log/log.h"
#include "win/app/page_post.h"
#include "win/app/popup_layer.h"
#include "win/cmd/run_command.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::commands";

using Kind = ipc::IpcSource::Kind;

bool from(const CommandEnv& env, Kind kind) {
  return env.source.kind == kind;
}

// The commands a popup's menus, cards and forms offer. The popup page runs
// as its own sender, so anything else arriving inside a popup action came
// from a page that was made to send it and is refused.
constexpr auto kPopupCommands = std::to_array<std::string_view>({
    "window",
    "shortcut",
    "split",
    "newTab",
    "closeTab",
    "closeOtherTabs",
    "closeTabsToRight",
    "activateTab",
    "navigate",
    "openUrl",
    "pinTab",
    "muteTab",
    "duplicateTab",
    "reloadTab",
    "sleepTab",
    "moveTabToProfile",
    "moveTabToNewWindow",
    "newWindow",
    "createGroup",
    "updateGroup",
    "setTabGroup",
    "ungroup",
    "closeGroup",
    "toggleProfileCollapsed",
    "popupClose",
    "media",
    "miniPlayer",
    "sidePanel",
    "zoom",
    "devTools",
    "print",
    "find",
    "downloads",
    "toggleShield",
    "clearSiteData",
    "setSetting",
    "createProfile",
    "toggleReader",
    "zapStart",
    "zapReset",
    "setBoost",
    "removeBoost",
    "openBoost",
    "spaceGo",
    "spaceNew",
    "spaceEdit",
    "spaceUpdate",
    "spaceDelete",
    "tabToSpace",
    "downloadMedia",
    "downloadAction",
    "downloadsMenu",
    "switchSpace",
    "openBlockedPopup",
    "allowPopups",
    "restart",
    "checkUpdate",
    "limitAction",
    "contextAction",
    "updateSnooze",
    "updateDownloadPage",
    "extInstallStore",
    "extOpen",
    "stopTab",
    "restoreCrashedSession",
    "answerDownloads",
});

// The settings a popup switches: the tab layout and the theme of the main menu.
bool popup_setting(std::string_view key) {
  return key == "tabLayout" || key == "theme";
}

}  // namespace

// The name is found by the command's variant index, so kCmdNames must keep the order of the
// variant. setSetting is on the list but passes a second gate on its key: "theme" gets through,
// "showBookmarksBar" does not.
bool popup_may_run(const ipc::Cmd& cmd) {
  const std::string_view name = ipc::kCmdNames[cmd.index()];
  if (std::find(kPopupCommands.begin(), kPopupCommands.end(), name) == kPopupCommands.end()) return false;
  if (const auto* set = std::get_if<ipc::cmd::SetSetting>(&cmd)) return popup_setting(set->key);
  return true;
}

void handle_command(CommandEnv& env, const ipc::cmd::Popup& cmd) {
  if (!from(env, Kind::Shell)) return;
  // A hover card stores its tab here after opening; a popup opened by this command belongs to no
  // tab, so an id left by an earlier card has to go.
  env.app.win.popup_tab.reset();
  open_popup(env.app, cmd.kind, cmd.anchor, cmd.data, cmd.focus.value_or(true), cmd.placement.value_or("below"));
}

void handle_command(CommandEnv& env, const ipc::cmd::PopupUpdate& cmd) {
  if (!from(env, Kind::Shell)) return;
  update_popup(env.app, cmd.data);
}

void handle_command(CommandEnv& env, const ipc::cmd::PopupClose&) {
  env.services.close_popup(env.app);
}

void handle_command(CommandEnv& env, const ipc::cmd::PopupKey& cmd) {
  WindowRecord& win = env.app.win;
  if (!win.popup || !win.popup_view) return;
  // Other keys are dropped before any script is built.
  static constexpr auto kKeys = std::to_array<std::string_view>({"Enter", "Escape", "ArrowUp", "ArrowDown"});
  if (std::find(kKeys.begin(), kKeys.end(), cmd.key) == kKeys.end()) return;
  // The key is written as JSON so that it arrives as a quoted script literal, as in
  // __popupKey("Enter"). The && test makes the call do nothing while the page has not defined the
  // function.
  win.popup_view->evaluate(fmt::format("window.__popupKey && window.__popupKey({});",
                                       json::write_text(json::Value(cmd.key), json::Layout::Compact)),
                           platform::ScriptWorld::Page);
}

void handle_command(CommandEnv& env, const ipc::cmd::PopupReady&) {
  // The popup may have closed while its page was loading; then there is nothing to draw.
  if (!from(env, Kind::Popup) || !env.app.win.popup) return;
  render_popup(env.app);
}

void handle_command(CommandEnv& env, const ipc::cmd::PopupSize& cmd) {
  if (!from(env, Kind::Popup)) return;
  WindowRecord& win = env.app.win;
  // The page's own ratio counts only when it is a finite number from 0.25 to 8. A ratio of 1.5 is
  // taken as it is; 0, NaN or a missing one falls back to the window's scale, and to 1.0 without a
  // window.
  const bool page_ratio = cmd.dpr && std::isfinite(*cmd.dpr) && *cmd.dpr >= 0.25 && *cmd.dpr <= 8;
  win.popup_scale = page_ratio ? *cmd.dpr : (win.window ? win.window->scale() : 1.0);
  place_popup(env.app, cmd.seq, cmd.width, cmd.height);
}

void handle_command(CommandEnv& env, const ipc::cmd::PopupAction& cmd) {
  if (!from(env, Kind::Popup)) return;
  // Closing comes before decoding, so a pick that turns out invalid or refused still closes the
  // popup.
  if (!cmd.keepOpen.value_or(false)) env.services.close_popup(env.app);
  Result<ipc::Cmd> action = ipc::parse_cmd_value(cmd.action);
  if (!action) {
    log::warn(kTarget, fmt::format("popup action không hợp lệ: {}", action.error().message));
    return;
  }
  // A pick nested in another pick is dropped without a log line, so the handler cannot call itself
  // through run_command.
  if (std::holds_alternative<ipc::cmd::PopupAction>(*action)) return;
  if (!popup_may_run(*action)) {
    log::warn(kTarget, fmt::format("popup action không được phép: {}", ipc::kCmdNames[action->index()]));
    return;
  }
  // The nested command keeps the popup as its source, so a handler that accepts only the shell
  // still turns it away.
  run_command(env.app, env.services, *action, env.source);
}

void handle_command(CommandEnv& env, const ipc::cmd::ToShell& cmd) {
  if (!from(env, Kind::Popup)) return;
  post_to_shell(env.app, json::Value{{"type", "popupEvent"}, {"payload", cmd.payload}});
}

}  // namespace orvel::win
