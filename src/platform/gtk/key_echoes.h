#pragma once

#include <gtk/gtk.h>

#include <array>
#include <cstddef>

namespace orvel::platform::gtk {

// The engine hands a key press that its page left unused back to the
// toolkit (for the window's own keys), after marking its view to let the
// next press it sees pass by; the toolkit gives the press to whatever holds
// the keyboard by then. When a key of the browser's own has moved the
// keyboard to another view meanwhile, the mark stays on the first view and
// swallows the next key typed into it. This remembers which widget each
// press went to first, so that a press handed back goes to that widget
// again, clearing its mark, and never to another.
class KeyEchoes {
 public:
  KeyEchoes();
  ~KeyEchoes();
  KeyEchoes(const KeyEchoes&) = delete;
  KeyEchoes& operator=(const KeyEchoes&) = delete;

  // For every press the window passes on to `focus`. True when the press
  // is one handed back and was given to the widget it first went to (or
  // dropped, that widget being gone): the window must not pass it on.
  bool redirect(GdkEventKey* event, GtkWidget* focus);

 private:
  struct Seen {
    bool used = false;
    guint32 time = 0;
    guint16 keycode = 0;
    guint keyval = 0;
    guint state = 0;
    GWeakRef widget;
  };
  std::array<Seen, 16> seen_;
  std::size_t next_ = 0;
};

}  // namespace orvel::platform::gtk
