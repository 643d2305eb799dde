/*
 * Starts an asynchronous wipe of a data manager's stored site data and turns the engine's
 * completion into one call with an error text.
 */
#include "platform/gtk/website_data.h"

#include <memory>
#include <utility>

#include "platform/gtk/glib_util.h"

namespace orvel::platform::gtk {

void clear_website_data(WebKitWebsiteDataManager* manager, GCancellable* cancel,
                        std::function<void(std::string error)> done) {
  using Done = std::function<void(std::string)>;
  // The completion lambda must be captureless to serve as a C callback, so done travels on the
  // heap and is deleted there, cancelled or not.
  webkit_website_data_manager_clear(
      manager, WEBKIT_WEBSITE_DATA_ALL, 0, cancel,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Done> done(static_cast<Done*>(data));
        GError* error = nullptr;
        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
        const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        const std::string message = error ? error->message : "";
        if (error) g_error_free(error);
        if (!cancelled && *done) guarded("clear website data", [&] { (*done)(message); });
      },
      new Done(std::move(done)));
}

}  // namespace orvel::platform::gtk
