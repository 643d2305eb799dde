/*
 * Turns a view's session state into bytes and back through the engine's own serialiser. Both
 * directions hold the engine's objects in owning pointers, so each early return releases what was
 * taken.
 */
#include "platform/gtk/view_history.h"

#include <memory>

namespace orvel::platform::gtk {
namespace {

struct StateUnref {
  void operator()(WebKitWebViewSessionState* state) const { webkit_web_view_session_state_unref(state); }
};
using OwnedState = std::unique_ptr<WebKitWebViewSessionState, StateUnref>;

struct BytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using OwnedBytes = std::unique_ptr<GBytes, BytesUnref>;

}  // namespace

Bytes read_view_history(WebKitWebView* view) {
  const OwnedState state(webkit_web_view_get_session_state(view));
  if (!state) return {};
  const OwnedBytes data(webkit_web_view_session_state_serialize(state.get()));
  if (!data) return {};
  gsize size = 0;
  const auto* bytes = static_cast<const uint8_t*>(g_bytes_get_data(data.get(), &size));
  // Copied out, because the pointer is good only while `data` holds its reference, which ends on
  // return.
  return bytes ? Bytes(bytes, bytes + size) : Bytes{};
}

bool restore_view_history(WebKitWebView* view, const Bytes& history) {
  if (history.empty()) return false;
  const OwnedBytes data(g_bytes_new(history.data(), history.size()));
  // Null for bytes the engine does not read as a session.
  const OwnedState state(webkit_web_view_session_state_new(data.get()));
  if (!state) return false;
  webkit_web_view_restore_session_state(view, state.get());
  // Read after the restore, so that it is the restored list's current entry and not the one the
  // view had before.
  WebKitBackForwardListItem* current =
      webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(view));
  if (!current) return false;
  webkit_web_view_go_to_back_forward_list_item(view, current);
  return true;
}

}  // namespace orvel::platform::gtk
