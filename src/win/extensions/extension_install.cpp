/*
 * Guards the way from a downloaded store package to the unpacking thread: the id the package
 * declares must equal the one asked for before any work starts. The returned status covers only
 * the check and the start of the thread; the outcome of the unpacking arrives later as an
 * ExtUnpacked event. app.store_install is not touched here, so on failure the caller has to clear
 * the busy mark.
 */
#include "win/extensions/extension_install.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/extensions/unpack.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "win/extensions/extension_unpack.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

}  // namespace

Status start_store_unpack(App& app, std::string_view profile, std::string_view requested,
                          const extensions::PackageBytes& bytes) {
  // The store answers with a redirect to wherever the package lies: what
  // arrives is installed only when it is the extension the user chose.
  const std::optional<std::string> declared = extensions::crx_declared_id(bytes);
  // An empty request is refused outright, and so is a package that declares no id, logged as "?".
  if (requested.empty() || !declared || *declared != requested) {
    log::warn(kTarget, fmt::format("tiện ích: gói tải về mang mã {} thay vì {}", declared.value_or("?"), requested));
    return fail(std::string(kForeignPackage));
  }
  // A clock set before 1970 reads negative and would wrap to a huge unsigned number, so it is held
  // at 0.
  const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, log::epoch_ms_now()));
  if (!start_extension_unpack(app, {.profile = std::string(profile),
                                    .profile_folder = paths::profile_dir(profile),
                                    .now = now,
                                    .package = extensions::ExtensionPackage{bytes},
                                    .file = std::nullopt,
                                    .from_store = true})) {
    log::error(kTarget, "tiện ích: không tạo được luồng giải nén gói tiện ích");
    return fail("không giải nén được tiện ích");
  }
  return {};
}

}  // namespace orvel::win
