#include "platform/gtk/platform_impl.h"

#include <utility>

#include "platform/gtk/view_impl.h"
#include "platform/gtk/window_impl.h"

namespace orvel::platform::gtk {

Result<std::unique_ptr<WebView>> GtkPlatform::create_view(Window& window, ViewSpec spec) {
  if (!on_main_thread()) return fail("not on the main thread");
  auto* host = dynamic_cast<WindowImpl*>(&window);
  if (!host || !host->widget()) return fail("the window is gone");
  ViewImpl* related = nullptr;
  if (spec.related) {
    // Views share a web process only within one web context, that is one
    // data store.
    related = live_view(spec.related);
    if (!related) return fail("the related view is gone");
    if (related->store() != spec.store || (spec.store == ViewSpec::Profile && related->store_id() != spec.store_id))
      return fail("a related view must use the same data store as the view it shares a process with");
  }
  return std::unique_ptr<WebView>(std::make_unique<ViewImpl>(*this, *host, std::move(spec), related));
}

void GtkPlatform::add_view(WebKitWebView* widget, ViewImpl* view) {
  views_[widget] = view;
}

void GtkPlatform::remove_view(WebKitWebView* widget) {
  views_.erase(widget);
}

ViewImpl* GtkPlatform::view_of(WebKitWebView* widget) const {
  auto it = views_.find(widget);
  return it == views_.end() ? nullptr : it->second;
}

ViewImpl* GtkPlatform::live_view(const WebView* view) const {
  // Compared by address only: the pointer may name a view already freed.
  for (const auto& [widget, impl] : views_)
    if (static_cast<const WebView*>(impl) == view) return impl;
  return nullptr;
}

}  // namespace orvel::platform::gtk
