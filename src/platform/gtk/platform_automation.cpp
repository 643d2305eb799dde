#include "platform/gtk/platform_impl.h"

#include <utility>

#include "platform/gtk/automation.h"
#include "platform/gtk/store_key.h"
#include "platform/gtk/view_impl.h"

namespace orvel::platform::gtk {

// The engine lets one context per process be driven; the views of that
// context must be built for it, so a context made earlier keeps its views
// out of reach.
Status GtkPlatform::allow_automation(ViewSpec::Store store, const Uuid& id) {
  if (store == ViewSpec::Ephemeral) return fail("private views have no store of their own to drive");
  const std::string key = context_key(store, id);
  if (automation_key_) {
    if (*automation_key_ == key) return {};
    return fail("automation is already on for another context");
  }
  automation_key_ = key;
  if (auto it = contexts_.find(key); it != contexts_.end()) allow_context_automation(it->second.get(), *this);
  return {};
}

void GtkPlatform::set_automation_host(AutomationHost host) {
  automation_host_ = std::move(host);
}

bool GtkPlatform::automated(ViewSpec::Store store, const Uuid& id) const {
  return automation_key_ == context_key(store, id);
}

WebKitWebView* GtkPlatform::automation_view(bool first) {
  WebView* view = automation_host_.open ? automation_host_.open(first) : nullptr;
  ViewImpl* impl = live_view(view);
  if (!impl || !automated(impl->store(), impl->store_id())) {
    log::warn(kLogTarget, "automation: no view to drive for the session's window");
    return nullptr;
  }
  return impl->widget();
}

// Reported right after the view's own signal, before anything else runs:
// the session goes on with its next command once the engine answered, and
// must find the page gone by then, or the browser gone when that was its
// last window. So the loop handler's pass that follows the host's work
// (closing the window, or quitting) runs at once too.
void GtkPlatform::automation_closed(const WebView* view) {
  closed_.push_back(view);
  if (!closed_idle_) closed_idle_ = g_idle_add_full(G_PRIORITY_HIGH, report_closed, this, nullptr);
}

gboolean GtkPlatform::report_closed(gpointer data) {
  auto* self = static_cast<GtkPlatform*>(data);
  self->closed_idle_ = 0;
  for (const WebView* view : std::exchange(self->closed_, {}))
    if (ViewImpl* impl = self->live_view(view); impl && self->automation_host_.close)
      guarded("automation close", [&] { self->automation_host_.close(*impl); });
  guarded("all handled", [&] {
    if (self->host_) self->host_->deliver_all_handled();
  });
  return G_SOURCE_REMOVE;
}

}  // namespace orvel::platform::gtk
