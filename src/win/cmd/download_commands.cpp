/*
 * Routes download commands to the download code, adding only what depends on the sender or on the
 * menu's choice. Menu actions that change the download list also mark what has to be refreshed,
 * while the folder choice goes through the general setting command.
 */
#include "win/cmd/download_commands.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/downloads/download_folder.h"
#include "core/downloads/download_list.h"
#include "win/cmd/downloads_command.h"
#include "win/cmd/set_setting.h"
#include "win/downloads/download_actions.h"
#include "win/downloads/download_marks.h"
#include "win/downloads/downloads_page.h"
#include "win/mediasave/media_save_flow.h"
#include "win/sys/native.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::DownloadMedia& cmd) {
  const auto kind = env.source.kind;
  if (kind != ipc::IpcSource::Kind::Shell && kind != ipc::IpcSource::Kind::Popup) return;
  download_media(env.app, cmd.tab, cmd.url);
}

void handle_command(CommandEnv& env, const ipc::cmd::DownloadAction& cmd) {
  download_action(env.app, cmd.id, cmd.action);
}

void handle_command(CommandEnv& env, const ipc::cmd::DownloadsRequest&) {
  // Only a page has a tab to answer; for any other sender the tab stays empty, which stands for
  // all downloads pages.
  const bool from_page = env.source.kind == ipc::IpcSource::Kind::Page;
  send_downloads(env.app, from_page ? std::optional<uint64_t>(env.source.tab) : std::nullopt);
}

void handle_command(CommandEnv& env, const ipc::cmd::DownloadsMenu& cmd) {
  App& app = env.app;
  if (cmd.action == "page" || cmd.action == "webview") {
    // Goes through the Downloads handler so that the popup is closed before the page opens.
    handle_command(env, ipc::cmd::Downloads{});
  } else if (cmd.action == "clear") {
    downloads::mark_downloads_seen(app.downloads);
    app.win.state_dirty = true;
  } else if (cmd.action == "folder") {
    // Resolved from the setting at each use; an empty result opens nothing.
    const std::string folder = downloads::download_dir(app.settings.download_dir);
    if (!folder.empty()) app.platform.open_path(folder, false);
  } else if (cmd.action == "clearAll") {
    downloads::clear_finished_downloads(app.downloads);
    mark_list_changed(app);
  }
}

void handle_command(CommandEnv& env, const ipc::cmd::PickDownloadDir& cmd) {
  // Stays empty on a reset, and storing that empty text is what brings the default folder back.
  std::string folder;
  if (!cmd.reset.value_or(false)) {
    std::optional<std::string> picked = pick_folder(env.app.platform, "Chọn thư mục lưu tệp tải xuống",
                                                    downloads::download_dir(env.app.settings.download_dir));
    // A cancelled panel must end here: going on would store the empty text and so act as a reset.
    if (!picked) return;
    folder = std::move(*picked);
  }
  set_setting(env, "downloadDir", json::Value(folder));
}

}  // namespace orvel::win
