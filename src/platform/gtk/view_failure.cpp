// A failed main-frame load: the browser's own page takes the place of the
// engine's English one, under the failed address.

#include <fmt/format.h>

#include "core/log/log.h"
#include "platform/gtk/view_impl.h"

namespace orvel::platform::gtk {
namespace {

// The codes the browser's table reads are the toolkit's own.
static_assert(net::engine_code::kIoTimedOut == G_IO_ERROR_TIMED_OUT);
static_assert(net::engine_code::kIoHostNotFound == G_IO_ERROR_HOST_NOT_FOUND);
static_assert(net::engine_code::kIoHostUnreachable == G_IO_ERROR_HOST_UNREACHABLE);
static_assert(net::engine_code::kIoNetworkUnreachable == G_IO_ERROR_NETWORK_UNREACHABLE);
static_assert(net::engine_code::kIoConnectionRefused == G_IO_ERROR_CONNECTION_REFUSED);
static_assert(net::engine_code::kIoProxyFailed == G_IO_ERROR_PROXY_FAILED);
static_assert(net::engine_code::kIoConnectionClosed == G_IO_ERROR_CONNECTION_CLOSED);
static_assert(net::engine_code::kIoNotConnected == G_IO_ERROR_NOT_CONNECTED);
static_assert(net::engine_code::kResolverNotFound == G_RESOLVER_ERROR_NOT_FOUND);
static_assert(net::engine_code::kResolverTemporary == G_RESOLVER_ERROR_TEMPORARY_FAILURE);
static_assert(net::engine_code::kEngineUnknownProtocol == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL);
static_assert(net::engine_code::kEngineRestrictedPort == WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT);

// Loads that ended without failing for the user: stopped, superseded by
// another, turned into a download, or taken over by a plug-in.
bool is_no_failure(const GError* error) {
  return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
         g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

}  // namespace

// Handled in every case: the engine's own page never shows.
gboolean ViewImpl::on_load_failed(WebKitWebView*, WebKitLoadEvent, const gchar* uri, GError* error, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  if (!error || is_no_failure(error)) return TRUE;
  guarded("load failed", [&] {
    log::info(kLogTarget, fmt::format("tải trang thất bại ({} {}): {}", g_quark_to_string(error->domain), error->code,
                                      error->message ? error->message : ""));
    self->show_failure(uri, net::engine_error_kind(g_quark_to_string(error->domain), error->code));
  });
  return TRUE;
}

// Loaded as the content of the failed address, on the address as its base:
// the engine keeps the back-forward list as it was, and a reload (the
// page's own, the toolbar's) asks for the address again; on a blank base
// it would reload the blank page. Without a page of the browser's the view
// is blanked, so that the previous page never shows under the failed
// address.
void ViewImpl::show_failure(const char* uri, net::NetError error) {
  const std::string url = uri ? uri : "";
  std::optional<std::string> page;
  if (spec_.hooks.load_failed) page = spec_.hooks.load_failed(url, error);
  failure_url_ = url;
  webkit_web_view_load_alternate_html(view_.get(), page ? page->c_str() : "", url.c_str(), url.c_str());
}

}  // namespace orvel::platform::gtk
