/*
 * Takes a package from a file or from memory to an installed extension in two stages. Reading and
 * staging run on a worker in unpack_package and touch only the job, not the App; the result
 * returns as an ExtUnpacked event. place_unpacked then enters the staged extension in the
 * profile's list, which is shared state. For chosen packages app.store_install is the busy mark
 * that admits one install at a time.
 */
#include "win/extensions/extension_unpack.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/extensions/extension_store.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "win/extensions/extension_engine.h"
#include "win/extensions/extension_messages.h"
#include "win/extensions/profile_extensions.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "orvel_browser::win::app";

Error unreadable(const std::error_code& error) {
  return fail(fmt::format("không đọc được tệp: {}", error.message()));
}

}  // namespace

// Measures first, then reads at most that many bytes, so a file that grows meanwhile cannot exceed
// the size that was checked.
Result<extensions::PackageBytes> read_package_file(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return unreadable(error);
  // Refused before a byte is read.
  if (size > kMaxPackageFile) return fail("tệp quá lớn để là một tiện ích");
  std::ifstream in(path, std::ios::binary);
  if (!in) return unreadable(std::error_code(errno, std::generic_category()));
  // The size it had when it was measured, at the most.
  extensions::PackageBytes bytes(size);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  // Reaching the end early sets the eof and fail bits but not bad, so a file that shrank is not an
  // error here.
  if (in.bad()) return unreadable(std::error_code(errno, std::generic_category()));
  // Cuts the buffer to what was really read: measured at 1000 bytes with 900 left, it holds 900
  // and no trailing zeros.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

AppEvent::ExtUnpacked unpack_package(const ExtensionUnpack& job) {
  AppEvent::ExtUnpacked done{.profile = job.profile, .from_store = job.from_store};
  extensions::ExtensionPackage read;
  // A file, when given, takes precedence over the package in the job. A read failure ends here
  // with the message in the event, and nothing is staged.
  if (job.file) {
    Result<extensions::PackageBytes> bytes = read_package_file(*job.file);
    if (!bytes) {
      done.failure = bytes.message();
      return done;
    }
    read.content = std::move(bytes).value();
  }
  // The job is const and may hold the package itself, so it is passed on without being moved from.
  Result<extensions::StagedExtension> staged =
      extensions::stage_extension(job.profile_folder, job.file ? read : job.package, job.now);
  if (staged)
    done.staged = std::make_shared<extensions::StagedExtension>(std::move(staged).value());
  else
    done.failure = staged.message();
  return done;
}

bool start_extension_unpack(App& app, ExtensionUnpack job) {
  // When App carries its own starter, that one takes the job and its answer is returned; no worker
  // is started here.
  if (app.start_extension_unpack) return app.start_extension_unpack(std::move(job));
  // The stop token is ignored, so an unpack once begun runs to its end. The job and the proxy are
  // held by the closure, so the thread needs no reference to the App.
  return app.extension_unpacks.start([job = std::move(job), proxy = app.proxy](std::stop_token) {
    (void)send_app_event(proxy, AppEvent{unpack_package(job)});
  });
}

bool start_chosen_unpack(App& app, std::string_view profile, extensions::ExtensionPackage package,
                         std::optional<fs::path> file) {
  // An install running in any profile blocks this one. The refusal changes nothing and sends
  // nothing.
  if (app.store_install) return false;
  // Marked busy before the thread starts, so pages show it at once. On success the mark stays set
  // when this returns.
  app.store_install = StoreInstall{.profile = std::string(profile), .id = ""};
  extension_state_json(app, profile);
  app.win.state_dirty = true;
  const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, log::epoch_ms_now()));
  if (start_extension_unpack(app, {.profile = std::string(profile),
                                   .profile_folder = paths::profile_dir(profile),
                                   .now = now,
                                   .package = std::move(package),
                                   .file = std::move(file),
                                   .from_store = false}))
    return true;
  log::error(kTarget, "tiện ích: không tạo được luồng giải nén gói tiện ích");
  // Undoes the mark and tells the pages again; otherwise they would stay busy and later installs
  // would be refused.
  app.store_install.reset();
  extension_state_json(app, profile);
  return false;
}

Result<std::string> place_unpacked(App& app, std::string_view profile, extensions::StagedExtension staged) {
  const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, log::epoch_ms_now()));
  Result<extensions::Extension> installed =
      extensions::place_extension(profile_extensions(app, profile), std::move(staged), now);
  // A failed placement returns before the window state is marked dirty.
  if (!installed) return fail(installed.message());
  const extensions::Extension& record = installed.value();
  log::info(kTarget, fmt::format("tiện ích: đã cài {} {} vào hồ sơ {}", record.name, record.version, profile));
  // Has to follow the placement: set_extension_enabled looks the folder up in the profile's list
  // and records no notice for one it cannot find.
  if (record.enabled) set_extension_enabled(app, profile, record.dir);
  app.win.state_dirty = true;
  return record.name;
}

}  // namespace orvel::win
