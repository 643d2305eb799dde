/*
 * Answers page requests for the browser's own scheme. on_request finds the view a request came
 * from and passes its method, address and headers to that view's hook, together with a reply the
 * hook may call later. The reply shares a Pending, which turns the response into a WebKit stream,
 * status and headers, or fails the request when the last copy of the reply goes away unused.
 */
#include "platform/gtk/scheme.h"

#include <libsoup/soup.h>

#include "platform/gtk/glib_util.h"
#include "platform/gtk/platform_impl.h"
#include "platform/gtk/view_impl.h"

namespace orvel::platform::gtk {

namespace {

constexpr char kScheme[] = "orvel";

// One request waiting for its answer, on the main thread.
class Pending {
 public:
  // Holds a reference because the answer may come after WebKit's request callback has returned.
  explicit Pending(WebKitURISchemeRequest* request) : request_(Ref<WebKitURISchemeRequest>::share(request)) {}
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  ~Pending() {
    if (!answered_) finish_error("no answer");
  }

  void answer(SchemeResponse response) {
    // Marks the request answered before doing the work, so a second call does nothing and the
    // destructor does not finish it again.
    if (std::exchange(answered_, true)) return;
    // A null body becomes an empty one, so the data and size below are valid and the length sent
    // is 0.
    std::shared_ptr<const Bytes> body = response.body ? response.body : std::make_shared<const Bytes>();
    // The stream reads the body in place and keeps it alive until it is done.
    auto* keep = new std::shared_ptr<const Bytes>(body);
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::shared_ptr<const Bytes>*>(p); }, keep);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* r = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body->size()));
    webkit_uri_scheme_response_set_status(r, response.status, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) {
      soup_message_headers_append(headers, name.c_str(), value.c_str());
      // Header names ignore case, so "content-type" matches too. The type is also set on the
      // response itself; if the header is repeated, the last value stands.
      if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0)
        webkit_uri_scheme_response_set_content_type(r, value.c_str());
    }
    // The response takes ownership of `headers`, which is why they are not released with the
    // objects below.
    webkit_uri_scheme_response_set_http_headers(r, headers);
    webkit_uri_scheme_request_finish_with_response(request_.get(), r);
    g_object_unref(r);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

  void finish_error(const char* why) {
    answered_ = true;
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, why);
    webkit_uri_scheme_request_finish_error(request_.get(), error);
    g_error_free(error);
  }

 private:
  Ref<WebKitURISchemeRequest> request_;
  bool answered_ = false;
};

Headers request_headers(WebKitURISchemeRequest* request) {
  Headers out;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  if (!headers) return out;
  SoupMessageHeadersIter it;
  soup_message_headers_iter_init(&it, headers);
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&it, &name, &value)) out.emplace_back(name, value);
  return out;
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* platform = static_cast<GtkPlatform*>(data);
  guarded("scheme request", [&] {
    ViewImpl* view = platform->view_of(webkit_uri_scheme_request_get_web_view(request));
    // Made before the checks, so that a way out of this function that drops it unanswered still
    // finishes the request, through Pending's destructor.
    SchemeReply reply = scheme_reply(request);
    if (!view || !view->hooks().scheme) return reply({404, {{"Content-Type", "text/plain"}}, nullptr});
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    view->hooks().scheme(method ? method : "GET", webkit_uri_scheme_request_get_uri(request), request_headers(request),
                         std::move(reply));
  });
}

}  // namespace

SchemeReply scheme_reply(WebKitURISchemeRequest* request) {
  // Shared because a reply can be copied: the copies answer one Pending, and only the first answer
  // counts.
  auto pending = std::make_shared<Pending>(request);
  return [pending](SchemeResponse response) { pending->answer(std::move(response)); };
}

void register_orvel_scheme(WebKitWebContext* context, GtkPlatform& platform) {
  // The context keeps a plain pointer to the platform, with no destroy callback, so the platform
  // must outlive the requests made on this context.
  webkit_web_context_register_uri_scheme(context, kScheme, on_request, &platform, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

}  // namespace orvel::platform::gtk
