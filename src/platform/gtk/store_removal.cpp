#include "platform/gtk/store_removal.h"

#include <memory>
#include <system_error>
#include <utility>

#include "platform/gtk/website_data.h"

namespace orvel::platform::gtk {
namespace {

// How long the engine gets to empty a store before the folder goes anyway,
// and how often a removal that failed (the engine's processes may still be
// closing files in it) is tried again, a second apart.
constexpr guint kClearAnswerSeconds = 10;
constexpr int kRemoveAttempts = 5;

struct Removal {
  Ref<WebKitWebContext> context;  // kept until the engine has answered
  std::filesystem::path folder;
  std::function<void(std::string)> done;
  bool started = false;
  int attempts = 0;
};

using Held = std::shared_ptr<Removal>;

// True once done: the folder is gone, or the last attempt failed.
bool remove_once(Removal& removal) {
  std::error_code ec;
  std::filesystem::remove_all(removal.folder, ec);
  if (ec && ++removal.attempts < kRemoveAttempts) return false;
  guarded("remove store", [&] { removal.done(ec ? ec.message() : ""); });
  return true;
}

void start_removal(const Held& removal) {
  if (std::exchange(removal->started, true) || remove_once(*removal)) return;
  g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, 1,
      [](gpointer data) -> gboolean {
        return remove_once(**static_cast<Held*>(data)) ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
      },
      new Held(removal), [](gpointer data) { delete static_cast<Held*>(data); });
}

}  // namespace

void remove_store(Ref<WebKitWebContext> context, std::filesystem::path folder,
                  std::function<void(std::string error)> done) {
  auto removal = std::make_shared<Removal>(
      Removal{.context = std::move(context), .folder = std::move(folder), .done = std::move(done)});
  if (!removal->context) return start_removal(removal);
  WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(removal->context.get());
  // Whether the engine managed it or not, the folder goes.
  clear_website_data(manager, nullptr, [removal](const std::string&) {
    removal->context = {};
    start_removal(removal);
  });
  g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, kClearAnswerSeconds,
      [](gpointer data) -> gboolean {
        const Held& removal = *static_cast<Held*>(data);
        if (!removal->started) {
          log::warn(kLogTarget, "the engine did not empty a data store in time; removing its folder");
          start_removal(removal);
        }
        return G_SOURCE_REMOVE;
      },
      new Held(removal), [](gpointer data) { delete static_cast<Held*>(data); });
}

}  // namespace orvel::platform::gtk
