#include "win/extensions/extension_install.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/extensions/extension_store.h"
#include "core/extensions/unpack.h"
#include "core/log/log.h"
#include "win/extensions/extension_engine.h"
#include "win/extensions/extension_messages.h"
#include "win/extensions/profile_extensions.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

}  // namespace

Result<std::string> on_ext_installed(App& app, std::string_view profile, const extensions::ExtensionPackage& package) {
  const auto now = static_cast<uint64_t>(std::max<int64_t>(0, log::epoch_ms_now()));
  Result<extensions::Extension> installed =
      extensions::install_extension(profile_extensions(app, profile), package, now);
  if (!installed) return fail(installed.message());
  const extensions::Extension& record = installed.value();
  log::info(kTarget, fmt::format("tiện ích: đã cài {} {} vào hồ sơ {}", record.name, record.version, profile));
  if (record.enabled) set_extension_enabled(app, profile, record.dir);
  app.win.state_dirty = true;
  extension_state_json(app, profile);
  return record.name;
}

Result<std::string> install_store_package(App& app, std::string_view profile, std::string_view requested,
                                          const extensions::PackageBytes& bytes) {
  // The store answers with a redirect to wherever the package lies: what
  // arrives is installed only when it is the extension the user chose.
  const std::optional<std::string> declared = extensions::crx_declared_id(bytes);
  if (requested.empty() || !declared || *declared != requested) {
    log::warn(kTarget, fmt::format("tiện ích: gói tải về mang mã {} thay vì {}", declared.value_or("?"), requested));
    return fail(std::string(kForeignPackage));
  }
  return on_ext_installed(app, profile, extensions::ExtensionPackage{bytes});
}

}  // namespace orvel::win
