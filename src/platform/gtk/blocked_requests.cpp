#include "platform/gtk/blocked_requests.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/log/log.h"
#include "platform/gtk/blocked_counter/blocked_message.h"
#include "platform/gtk/glib_util.h"
#include "platform/gtk/view_impl.h"

namespace orvel::platform::gtk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kModuleFolder = "web-extensions";

fs::path module_folder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  for (const fs::path& dir : {program.parent_path(), program.parent_path().parent_path()}) {
    fs::path folder = dir / kModuleFolder;
    if (fs::is_directory(folder, error)) return folder;
  }
  return {};
}

gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  if (std::string_view(webkit_user_message_get_name(message)) != kBlockedMessage) return FALSE;
  return guarded("blocked requests", [&] {
    GVariant* count = webkit_user_message_get_parameters(message);
    const ViewHooks& hooks = static_cast<ViewImpl*>(self)->hooks();
    if (count && g_variant_is_of_type(count, G_VARIANT_TYPE_UINT32) && hooks.requests_blocked)
      hooks.requests_blocked(g_variant_get_uint32(count));
    return TRUE;
  });
}

}  // namespace

void load_blocked_counter(WebKitWebContext* context) {
  const fs::path folder = module_folder();
  if (folder.empty()) {
    log::warn(kLogTarget, "không thấy thư mục web-extensions: không đếm được yêu cầu bị chặn");
    return;
  }
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
}

void watch_blocked_requests(ViewImpl& view) {
  g_signal_connect(view.widget(), "user-message-received", G_CALLBACK(on_user_message), &view);
}

}  // namespace orvel::platform::gtk
