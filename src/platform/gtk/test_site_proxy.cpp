/*
 * Points web contexts at a proxy supplied by the tests. The platform setter routes the contexts it
 * already has, then keeps the proxy in test_site_proxy_.
 */
#include "platform/gtk/test_site_proxy.h"

#include "platform/gtk/glib_util.h"
#include "platform/gtk/platform_impl.h"

// Built for the tests only.
#ifdef ORVEL_TEST_SEAMS

namespace orvel::platform {

Status use_test_site_proxy(Platform& platform, TestSiteProxy proxy) {
  auto* gtk = dynamic_cast<gtk::GtkPlatform*>(&platform);
  if (gtk == nullptr) return fail("not the GTK platform");
  return gtk->set_test_site_proxy(std::move(proxy));
}

}  // namespace orvel::platform

namespace orvel::platform::gtk {

Status route_to_test_site_proxy(WebKitWebContext* context, const TestSiteProxy& proxy) {
  // The length of -1 makes GLib read the PEM text up to its terminating null.
  GError* error = nullptr;
  Ref<GTlsCertificate> certificate =
      Ref<GTlsCertificate>::take(g_tls_certificate_new_from_pem(proxy.certificate_pem.c_str(), -1, &error));
  if (!certificate) {
    // The text belongs to the error, so it is copied before the error is cleared.
    std::string message = error ? error->message : "no certificate";
    g_clear_error(&error);
    return fail("test site proxy: " + message);
  }
  WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.proxy_uri.c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(webkit_web_context_get_website_data_manager(context),
                                                         WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
  for (const std::string& host : proxy.hosts)
    webkit_web_context_allow_tls_certificate_for_host(context, certificate.get(), host.c_str());
  return {};
}

Status GtkPlatform::set_test_site_proxy(TestSiteProxy proxy) {
  // The first failure ends the loop: contexts routed before it stay routed, and test_site_proxy_
  // keeps its earlier value. With no contexts the certificate is not parsed here and the call
  // succeeds.
  for (const auto& [key, context] : contexts_)
    if (Status routed = route_to_test_site_proxy(context.get(), proxy); !routed) return routed;
  test_site_proxy_ = std::move(proxy);
  return {};
}

}  // namespace orvel::platform::gtk

#endif
