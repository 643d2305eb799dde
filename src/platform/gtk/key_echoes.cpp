#include "platform/gtk/key_echoes.h"

namespace orvel::platform::gtk {

KeyEchoes::KeyEchoes() {
  for (Seen& s : seen_) g_weak_ref_init(&s.widget, nullptr);
}

KeyEchoes::~KeyEchoes() {
  for (Seen& s : seen_) g_weak_ref_clear(&s.widget);
}

bool KeyEchoes::redirect(GdkEventKey* event, GtkWidget* focus) {
  // A press made up without a time (GDK_CURRENT_TIME) cannot be told from
  // the next one of the same key.
  if (event->time == GDK_CURRENT_TIME) return false;
  for (Seen& s : seen_) {
    if (!s.used || s.time != event->time || s.keycode != event->hardware_keycode || s.keyval != event->keyval ||
        s.state != event->state)
      continue;
    s.used = false;
    auto* first = static_cast<GtkWidget*>(g_weak_ref_get(&s.widget));
    g_weak_ref_set(&s.widget, nullptr);
    if (first == focus) {
      if (first) g_object_unref(first);
      return false;
    }
    if (first) {
      // A view moving between windows is unrealised and takes no event:
      // the press is dropped.
      if (gtk_widget_get_realized(first)) gtk_widget_event(first, reinterpret_cast<GdkEvent*>(event));
      g_object_unref(first);
    }
    return true;
  }
  Seen& s = seen_[next_];
  next_ = (next_ + 1) % seen_.size();
  s.used = true;
  s.time = event->time;
  s.keycode = event->hardware_keycode;
  s.keyval = event->keyval;
  s.state = event->state;
  g_weak_ref_set(&s.widget, focus);
  return false;
}

}  // namespace orvel::platform::gtk
