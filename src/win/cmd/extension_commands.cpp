/*
 * Installs, switches, removes and opens extensions for the profile that command_profile finds for
 * the sender, and does nothing when it finds none. A store install fills app.store_install before
 * its download starts, and while that is set no other install begins from here. A chosen file or
 * folder goes to the unpacker instead, whose outcome arrives later. Switching and removing change
 * the profile's list first and tell the engine afterwards.
 */
#include "win/cmd/extension_commands.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/extensions/extension_ids.h"
#include "core/extensions/extension_list.h"
#include "core/extensions/extension_store.h"
#include "core/log/log.h"
#include "win/app/page_post.h"
#include "win/app/save_notice.h"
#include "win/app/tab_lifecycle.h"
#include "win/cmd/command_profile.h"
#include "win/extensions/extension_engine.h"
#include "win/extensions/extension_messages.h"
#include "win/extensions/extension_unpack.h"
#include "win/extensions/profile_extensions.h"
#include "win/extensions/store_worker.h"
#include "win/sys/native.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "orvel_browser::win::commands";

// A success carries the extension's name and a failure its message. Both name the profile in the
// message itself, because the broadcast call is given none.
void broadcast_outcome(App& app, std::string_view profile, const Result<std::string>& outcome) {
  if (outcome)
    broadcast_to_internal_pages(app, {{"type", "extensionInstalled"}, {"profile", profile}, {"name", *outcome}});
  else
    broadcast_to_internal_pages(app,
                                {{"type", "extensionError"}, {"profile", profile}, {"message", outcome.message()}});
}

// A chosen package unpacks off the main thread; the outcome comes as
// ExtUnpacked.
void start_chosen(App& app, std::string_view profile, extensions::ExtensionPackage package,
                  std::optional<fs::path> file) {
  // False means the unpack did not start, so the failure is broadcast at once instead of being
  // left to a later outcome.
  if (!start_chosen_unpack(app, profile, std::move(package), std::move(file)))
    broadcast_outcome(app, profile, fail("không giải nén được tiện ích"));
}

// A download that never started would leave the profile busy for the run.
void store_start_failed(App& app, std::string_view profile) {
  log::error(kTarget, "tiện ích: không tạo được luồng tải từ Chrome Web Store");
  // Frees the slot that the install commands check. It comes before the messages below, so that by
  // the time the pages are told, the app no longer counts an install as running.
  app.store_install.reset();
  extension_state_json(app, profile);
  post_to_shell(app, {{"type", "extInstallResult"}, {"ok", false}, {"text", "không bắt đầu tải được tiện ích"}});
  tell_store_pages(app, profile, "add");
  app.win.state_dirty = true;
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::ExtInstallStore& cmd) {
  App& app = env.app;
  const std::optional<std::string> profile = command_profile(app, env.source);
  if (!profile) return;
  // Pasted text may hold more than the bare id, such as the address of a store page; without an id
  // in it the pages get an error and nothing starts.
  const std::optional<std::string> id = extensions::extension_id_from_input(cmd.input);
  if (!id) {
    broadcast_to_internal_pages(
        app, {{"type", "extensionError"},
              {"profile", *profile},
              {"message", "Không tìm thấy mã tiện ích. Hãy dán đường dẫn trang tiện ích trên Chrome Web Store."}});
    return;
  }
  // Checked after the id, so unusable input gets its error message even during another install,
  // while a usable id is then dropped without an answer.
  if (app.store_install) return;
  log::info(kTarget, fmt::format("tiện ích: tải {} từ Chrome Web Store cho hồ sơ {}", *id, *profile));
  // Set before the download starts, so that a second install command is turned away from here on.
  // If the start fails, store_start_failed empties it again.
  app.store_install = StoreInstall{.profile = *profile, .id = *id};
  extension_state_json(app, *profile);
  app.win.state_dirty = true;
  // Store pages hear "busy" before the start is tried; when it fails, store_start_failed follows
  // with "add".
  tell_store_pages(app, *profile, "busy");
  // The engine's version is not known here; the store is then told a
  // version of its own choosing.
  if (!start_store_download(app, {.id = *id, .engine_version = "", .profile = *profile}))
    store_start_failed(app, *profile);
}

void handle_command(CommandEnv& env, const ipc::cmd::ExtInstallFile&) {
  App& app = env.app;
  const std::optional<std::string> profile = command_profile(app, env.source);
  // One install at a time.
  if (!profile || app.store_install) return;
  // The panel of this platform takes no filter ("Gói tiện ích Chrome
  // (.crx, .zip)", "*.crx;*.zip"): any file may be chosen, and the reader
  // tells a package by its bytes.
  const std::optional<std::string> path = pick_file(app.platform, "Chọn gói tiện ích Chrome");
  // A cancelled panel leaves everything as it was.
  if (!path) return;
  // The package is empty here and the file is given, so the unpacker has to read the package from
  // that file. The folder command does the reverse: its package names the folder and no file is
  // passed.
  start_chosen(app, *profile, {}, fs::path(*path));
}

void handle_command(CommandEnv& env, const ipc::cmd::ExtInstallFolder&) {
  App& app = env.app;
  const std::optional<std::string> profile = command_profile(app, env.source);
  if (!profile || app.store_install) return;
  const std::optional<std::string> path = pick_folder(app.platform, "Chọn thư mục tiện ích (chứa manifest.json)", "");
  if (!path) return;
  start_chosen(app, *profile, extensions::ExtensionPackage{fs::path(*path)}, std::nullopt);
}

void handle_command(CommandEnv& env, const ipc::cmd::ExtSetEnabled& cmd) {
  App& app = env.app;
  const std::optional<std::string> profile = command_profile(app, env.source);
  if (!profile) return;
  extensions::ExtensionStore& store = profile_extensions(app, *profile);
  // Records are matched by dir, not by id. One that is already in the wanted state ends the
  // command as an unknown dir does, so a repeated command saves nothing and does not reach the
  // engine.
  const auto record = std::ranges::find(store.list, cmd.dir, &extensions::Extension::dir);
  if (record == store.list.end() || record->enabled == cmd.enabled) return;
  record->enabled = cmd.enabled;
  // Copied out so that the calls below do not depend on the iterator into the list staying valid.
  const std::string id = record->id;
  // Must follow the change of the flag, since the text to save is written from the store at this
  // point. The key is built from the store's folder, which keeps the lists of different folders
  // apart.
  note_save(app, saved_data::file_key(saved_data::kExtensionFiles, store.folder.string()), saved_data::kExtensions,
            extensions::write_extensions(store));
  // Switching on names the extension by dir; switching off uses its id, in the same engine call
  // that a removal makes.
  if (cmd.enabled)
    set_extension_enabled(app, *profile, cmd.dir);
  else
    extension_action(app, *profile, id);
  app.win.state_dirty = true;
  extension_state_json(app, *profile);
}

void handle_command(CommandEnv& env, const ipc::cmd::ExtRemove& cmd) {
  App& app = env.app;
  const std::optional<std::string> profile = command_profile(app, env.source);
  if (!profile) return;
  // Hands back the record it took out, because the name and id are still needed below once the
  // list no longer holds them. An unknown dir gives nothing and ends the command.
  const std::optional<extensions::Extension> removed =
      extensions::remove_extension(profile_extensions(app, *profile), cmd.dir);
  if (!removed) return;
  log::info(kTarget, fmt::format("tiện ích: gỡ {} khỏi hồ sơ {}", removed->name, *profile));
  extension_action(app, *profile, removed->id);
  // Notices are kept by dir in a map of their own and would otherwise outlive the record.
  app.extension_notices.erase(cmd.dir);
  app.win.state_dirty = true;
  extension_state_json(app, *profile);
}

void handle_command(CommandEnv& env, const ipc::cmd::ExtOpen& cmd) {
  App& app = env.app;
  const std::optional<std::string> profile = command_profile(app, env.source);
  if (!profile) return;
  const extensions::Extension* record = extensions::find_extension(profile_extensions(app, *profile).list, cmd.dir);
  std::optional<std::string> url;
  // "options" prefers the options page and falls back to the popup; any other value prefers the
  // popup and falls back to the options page. For example, "popup" on an extension that has only
  // options.html opens options.html.
  if (record != nullptr) {
    const std::optional<std::string>& first = cmd.page == "options" ? record->options : record->popup;
    const std::optional<std::string>& second = cmd.page == "options" ? record->popup : record->options;
    const std::optional<std::string>& page = first ? first : second;
    if (page) url = extensions::extension_page_url(record->id, *page);
  }
  // Reached without an address when no record has this dir, or when the record has neither page.
  if (!url) {
    log::warn(kTarget, fmt::format("tiện ích {} chưa được nạp hoặc không có trang {}", cmd.dir, cmd.page));
    return;
  }
  // The engine cannot load the address; the tab shows that, and nothing
  // of the extension's folder is ever served or handed to the desktop.
  open_tab(app, *url, *profile, false, std::nullopt, true);
}

}  // namespace orvel::win
