/*
 * Checks and decodes the picture a page sends as a data address, then keeps it as the new-tab
 * background. `background_picture` touches no state; the handler writes the sealed file first and
 * changes the setting only once that write has succeeded, so a failure leaves the earlier setting
 * in force.
 */
#include "win/cmd/newtab_upload.h"

#include <fmt/format.h>

#include "core/images/image_type.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/paths/save_failures.h"
#include "core/text/base64.h"
#include "core/text/utf8.h"
#include "core/vault/sealed.h"
#include "win/app/page_post.h"

namespace orvel::win {
namespace {

// Base64 holds 3 bytes in 4 characters, so this limit lets through at most 12,582,912 decoded
// bytes.
constexpr size_t kMaxBase64Bytes = 16'777'216;

}  // namespace

std::optional<std::string> background_picture(std::string_view data) {
  const size_t comma = data.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view head = data.substr(0, comma);
  const std::string_view body = data.substr(comma + 1);
  if (head.size() < 11 || !head.starts_with("data:image/") || !head.ends_with(";base64") ||
      body.size() > kMaxBase64Bytes)
    return std::nullopt;
  std::optional<std::string> bytes = text::decode_base64(text::trim_unicode_space(body));
  // The decoded bytes decide, not the type named in the head: `data:image/svg+xml;base64` gets
  // past the test above and is turned away here.
  if (!bytes || !images::is_image_data(*bytes) || images::sniff_image_mime(*bytes) == "image/x-icon")
    return std::nullopt;
  return bytes;
}

void handle_command(CommandEnv& env, const ipc::cmd::NewtabUpload& cmd) {
  const std::optional<std::string> picture = background_picture(cmd.data);
  if (!picture) return;
  App& app = env.app;
  const Status stored = vault::write_sealed_file(paths::data_dir() / "newtab-bg.img", *picture);
  if (!stored) {
    // Nothing is kept to try again: the page that sent it is told at once.
    log::error("orvel_browser::win::cmd", fmt::format("lưu ảnh nền trang tab mới thất bại: {}", stored.message()));
    if (env.source.kind == ipc::IpcSource::Kind::Page)
      post_to_page(app, env.source.tab,
                   {{"type", "toast"},
                    {"text", fmt::format("Không lưu được ảnh nền: {}", paths::save_failure_cause(stored.error()))}});
    return;
  }
  // The file name is the same for every picture, so the time in milliseconds is what makes the
  // value differ from the last one.
  app.settings.newtab_bg = fmt::format("custom:{}", log::epoch_ms_now());
  app.settings_dirty = true;
  env.services.push_settings(app);
}

}  // namespace orvel::win
