/*
 * Puts a GTK toplevel window behind the platform's Window interface. GTK signals arrive at static
 * handlers, which get the object back from the user-data pointer and pass WindowEvents on through
 * emit(); calls from the browser go the other way and become requests that the window manager
 * carries out in its own time. GTK counts in points and the browser mostly in pixels, so scale()
 * stands between them. The widget can die before this object does: window_ is then null, and the
 * public methods test it before they touch GTK.
 */
#include "platform/gtk/window_impl.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gtk/expose_repaint.h"
#include "platform/gtk/glib_util.h"
#include "platform/gtk/platform_impl.h"
#include "platform/gtk/window_buttons.h"

namespace orvel::platform::gtk {

namespace {

constexpr int kIconSide = 64;

// Points to whole pixels, rounded to the nearest: 401 pt at scale 2 gives 802, 100.3 pt at scale 1
// gives 100.
int32_t px(double pt, double scale) {
  return static_cast<int32_t>(std::lround(pt * scale));
}

}  // namespace

// Builds the widget tree and connects the handlers but shows nothing; show() does that. Whatever
// has to be settled before the window is realized, such as its class and its visual, is set here.
WindowImpl::WindowImpl(GtkPlatform& platform, const WindowSpec& spec)
    : platform_(platform), id_(platform.next_window_id()), owner_(spec.owner) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_title(w, spec.title.c_str());
  gtk_window_set_default_size(w, static_cast<int>(std::lround(spec.w)), static_cast<int>(std::lround(spec.h)));
  if (spec.kind == WindowSpec::Browser) {
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(std::lround(spec.min_w));
    hints.min_height = static_cast<int>(std::lround(spec.min_h));
    gtk_window_set_geometry_hints(w, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  if (!spec.class_name.empty()) {
    // Only the deprecated call sets the class before the window is realized.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_window_set_wmclass(w, spec.class_name.c_str(), gdk_get_program_class());
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  // The position comes in pixels and GTK moves windows in points. The window has no monitor yet,
  // so the primary scale is used; the cast drops the fraction, so 301 px at scale 2 becomes 150.
  if (spec.pos) {
    double s = platform.primary_scale();
    gtk_window_move(w, static_cast<int>(spec.pos->x / s), static_cast<int>(spec.pos->y / s));
  }
  // Only a full 64 by 64 RGBA image, 16384 bytes, is taken; with any other size, none included, no
  // icon is set here.
  if (spec.icon_rgba.size() == kIconSide * kIconSide * 4) {
    GBytes* bytes = g_bytes_new(spec.icon_rgba.data(), spec.icon_rgba.size());
    GdkPixbuf* icon =
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, kIconSide, kIconSide, kIconSide * 4);
    gtk_window_set_icon(w, icon);
    // The window holds its own reference to the icon, and the pixbuf one to the bytes, so these
    // two calls drop only the local ones. g_bytes_new copied the pixels, so the spec need not
    // outlive the constructor.
    g_object_unref(icon);
    g_bytes_unref(bytes);
  }
  switch (spec.kind) {
    // The chrome page covers the whole window and leaves room for the
    // window buttons drawn over it.
    case WindowSpec::Browser: gtk_window_set_decorated(w, FALSE); break;
    case WindowSpec::Child:
      gtk_window_set_decorated(w, FALSE);
      gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_UTILITY);
      // A child belongs to its owner's window, so it gets no taskbar or pager entry of its own.
      // The stacking over the owner is set up later, by attach_to_owner().
      gtk_window_set_skip_taskbar_hint(w, TRUE);
      gtk_window_set_skip_pager_hint(w, TRUE);
      break;
    case WindowSpec::Floating: {
      gtk_window_set_decorated(w, FALSE);
      // A fixed size held by equal bounds: a window that is merely not
      // resizable takes the natural size of its contents instead.
      GdkGeometry hints{};
      hints.min_width = hints.max_width = static_cast<int>(std::lround(spec.w));
      hints.min_height = hints.max_height = static_cast<int>(std::lround(spec.h));
      gtk_window_set_geometry_hints(w, nullptr, &hints,
                                    static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
      gtk_window_set_keep_above(w, TRUE);
      // Mapping this window must not take the keyboard from the one in use; show() sets the hint
      // again on each call according to its argument.
      gtk_window_set_focus_on_map(w, FALSE);
      make_transparent();
      break;
    }
  }

  // The views' layer, with the window buttons floating over it.
  GtkWidget* overlay = gtk_overlay_new();
  layer_ = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(overlay), layer_);
  // The buttons add themselves to the overlay they are given, so the overlay has to exist first.
  buttons_ = std::make_unique<WindowButtons>(*this, GTK_OVERLAY(overlay));
  if (GtkSettings* settings = gtk_settings_get_default())
    layout_watch_ = g_signal_connect(settings, "notify::gtk-decoration-layout", G_CALLBACK(on_layout), this);
  gtk_container_add(GTK_CONTAINER(window_), overlay);
  gtk_widget_show(overlay);
  gtk_widget_show(layer_);
  repaint_every_expose(window_);

  // These handlers get a raw pointer to this object, so the destructor must disconnect them before
  // the object goes.
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(layer_, "size-allocate", G_CALLBACK(on_layer_allocate), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "notify::is-active", G_CALLBACK(on_active), this);
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(on_scale), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key), this);
  platform_.add_window(window_, this);
}

// Only a compositing desktop blends an RGBA window with what lies behind
// it; elsewhere the window stays opaque and its views draw their own
// background.
void WindowImpl::make_transparent() {
  // Called from the constructor because a widget's visual has to be chosen before it is realized.
  // On the early return transparent_ stays false, which tells callers that the views need a
  // background of their own.
  GdkScreen* screen = gtk_widget_get_screen(window_);
  GdkVisual* visual = screen && gdk_screen_is_composited(screen) ? gdk_screen_get_rgba_visual(screen) : nullptr;
  if (!visual) return;
  gtk_widget_set_visual(window_, visual);
  // Keeps GTK from painting the theme's background, which would cover the transparent pixels.
  gtk_widget_set_app_paintable(window_, TRUE);
  g_signal_connect(window_, "draw", G_CALLBACK(on_draw_clear), nullptr);
  transparent_ = true;
}

gboolean WindowImpl::on_draw_clear(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_save(cr);
  // SOURCE replaces what is there. With the default OVER operator, painting with alpha 0 would
  // change nothing and old pixels would remain. The save and restore keep this operator from
  // reaching the drawing that follows.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;  // the views draw over it
}

// The settings object outlives any window, so this can run after the widget is gone, hence the
// test. The buttons are arranged before the event goes out, so that a listener asking for
// button_room() meets the new layout.
void WindowImpl::on_layout(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<WindowImpl*>(data);
  if (!self->window_) return;
  self->buttons_->arrange();
  self->emit(WindowEvent::ButtonsChanged);
}

// The idle source and the settings handler both hold a raw pointer to this object and do not end
// with the widget, so they are removed even when window_ is already null. The window's handlers
// are disconnected before the widget is destroyed; otherwise on_destroy would run on a
// half-destroyed object and report a Destroyed event.
WindowImpl::~WindowImpl() {
  if (resize_idle_) g_source_remove(resize_idle_);
  if (layout_watch_)
    if (GtkSettings* settings = gtk_settings_get_default()) g_signal_handler_disconnect(settings, layout_watch_);
  if (!window_) return;
  platform_.remove_window(window_);
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(std::exchange(window_, nullptr));
}

// Moved takes its position from last_, so last_ must be updated before the event is sent, as
// on_configure does.
void WindowImpl::emit(WindowEvent::Kind kind, bool flag) {
  WindowEvent e{.window = id_, .kind = kind, .flag = flag};
  if (kind == WindowEvent::Moved) e.pos = {last_.x, last_.y};
  platform_.window_event(e);
}

// The platform's key handling gets the press first, then echoes_, which is told the widget that
// has the focus. TRUE ends the handling here; FALSE lets GTK carry the key on to the focused
// widget.
gboolean WindowImpl::on_key(GtkWidget*, GdkEventKey* e, gpointer data) {
  auto* self = static_cast<WindowImpl*>(data);
  if (self->platform_.keys().press(*e, self->id_)) return TRUE;
  return self->echoes_.redirect(e, gtk_window_get_focus(GTK_WINDOW(self->window_))) ? TRUE : FALSE;
}

gboolean WindowImpl::on_configure(GtkWidget*, GdkEventConfigure* e, gpointer data) {
  auto* self = static_cast<WindowImpl*>(data);
  guarded("configure", [&] {
    // The event carries the new size; the content is allocated only later.
    const double s = self->scale();
    RectPx now{0, 0, px(e->width, s), px(e->height, s)};
    // Before the first show outer_pos() has no answer and the position stays at 0, 0, so a window
    // not yet shown does not report its placement.
    if (auto outer = self->outer_pos()) now.x = outer->x, now.y = outer->y;
    // last_ is replaced before either event goes out, so a listener's calls and the Moved event
    // see the new values. One configure event can bring both: from 800x600 at 0,0 to 900x600 at
    // 10,0 sends Resized, then Moved.
    RectPx before = std::exchange(self->last_, now);
    if (now.w != before.w || now.h != before.h) self->emit(WindowEvent::Resized);
    if (now.x != before.x || now.y != before.y) self->emit(WindowEvent::Moved);
  });
  // FALSE lets GTK's own configure handling run, which takes in the new size and leads to the
  // later allocation.
  return FALSE;
}

// The views' layer takes a new size only after the configure event that
// announced it, so a resize in one step (a maximise by the window manager)
// left the views at the old size. Once the layer has its new size the
// browser hears of the resize again, from an idle call: views placed from
// within the allocation would keep their old size.
void WindowImpl::on_layer_allocate(GtkWidget*, GdkRectangle* a, gpointer data) {
  auto* self = static_cast<WindowImpl*>(data);
  // GTK may allocate the same size again and again; only a change is worth an event.
  if (a->width == self->layer_w_ && a->height == self->layer_h_) return;
  self->layer_w_ = a->width, self->layer_h_ = a->height;
  // One waiting idle call is enough for several allocations, since the listener reads the size
  // when the event reaches it.
  if (self->resize_idle_) return;
  self->resize_idle_ = g_idle_add(
      [](gpointer data) -> gboolean {
        auto* self = static_cast<WindowImpl*>(data);
        // Cleared before the event, so that an allocation caused by the listener can schedule
        // another call, and so that the destructor does not remove a source that is ending by
        // itself.
        self->resize_idle_ = 0;
        if (self->window_) self->emit(WindowEvent::Resized);
        return G_SOURCE_REMOVE;
      },
      self);
}

gboolean WindowImpl::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  // The browser decides: it closes the window itself when it agrees.
  static_cast<WindowImpl*>(data)->emit(WindowEvent::CloseRequested);
  return TRUE;
}

// Runs when close() or GTK itself destroys the widget, but not from the destructor, which
// disconnects first. The pointers are cleared before the event, so calls a listener makes on this
// window in response do nothing. After close() this is the second remove_window for the same
// widget.
void WindowImpl::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<WindowImpl*>(data);
  self->platform_.remove_window(self->window_);
  self->window_ = nullptr;
  self->layer_ = nullptr;
  self->emit(WindowEvent::Destroyed);
}

void WindowImpl::on_active(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<WindowImpl*>(data);
  self->emit(WindowEvent::Focused, self->is(Key));
}

void WindowImpl::on_scale(GObject*, GParamSpec*, gpointer data) {
  static_cast<WindowImpl*>(data)->emit(WindowEvent::ScaleChanged);
}

// Keeps the whole state mask for is(). A change asked for through set() therefore shows in is()
// only once the window manager has made it and this event has come back.
gboolean WindowImpl::on_state(GtkWidget*, GdkEventWindowState* e, gpointer data) {
  auto* self = static_cast<WindowImpl*>(data);
  self->state_ = e->new_window_state;
  self->buttons_->show_maximized(self->state_ & GDK_WINDOW_STATE_MAXIMIZED);
  return FALSE;
}

// Until it is realized the window has no scale of its own worth asking for, so the primary one
// stands in.
double WindowImpl::scale() const {
  if (!window_ || !gtk_widget_get_realized(window_)) return platform_.primary_scale();
  int s = gtk_widget_get_scale_factor(window_);
  return s > 0 ? s : 1;
}

// The content area in root pixels: the origin of the GDK window joined with the size of the views'
// layer. At scale 2 a layer of 800x600 gives 1600x1200.
RectPx WindowImpl::inner_px() const {
  if (!window_) return {};
  const double s = scale();
  gint x = 0, y = 0;
  if (GdkWindow* gw = gtk_widget_get_window(window_)) gdk_window_get_origin(gw, &x, &y);
  GtkAllocation a;
  gtk_widget_get_allocation(layer_, &a);
  // No real allocation exists before the window is realized; the default size, which
  // set_inner_size() keeps current, is the size it will open with.
  if (!gtk_widget_get_realized(window_)) gtk_window_get_default_size(GTK_WINDOW(window_), &a.width, &a.height);
  return {px(x, s), px(y, s), px(a.width, s), px(a.height, s)};
}

// Empty until the first show, because before that the window manager has not placed the window.
// Hiding it later does not make it empty again.
std::optional<PointPx> WindowImpl::outer_pos() const {
  if (!window_ || !shown_once_) return std::nullopt;
  gint x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
  const double s = scale();
  return PointPx{px(x, s), px(y, s)};
}

// Unlike inner_px(), this includes whatever frame the window manager adds. It needs the GDK
// window, which exists only once the widget is realized.
std::optional<RectPx> WindowImpl::frame_px() const {
  GdkWindow* gw = window_ ? gtk_widget_get_window(window_) : nullptr;
  if (!gw || !shown_once_) return std::nullopt;
  GdkRectangle r;
  gdk_window_get_frame_extents(gw, &r);
  const double s = scale();
  return RectPx{px(r.x, s), px(r.y, s), px(r.width, s), px(r.height, s)};
}

void WindowImpl::set_outer_pos(PointPx pos) {
  if (!window_) return;
  const double s = scale();
  gtk_window_move(GTK_WINDOW(window_), static_cast<int>(std::lround(pos.x / s)),
                  static_cast<int>(std::lround(pos.y / s)));
}

// Takes points, not pixels. GTK accepts no size below 1, so 0.4, which rounds to 0, becomes 1.
void WindowImpl::set_inner_size(double w, double h) {
  if (!window_) return;
  int iw = std::max(1, static_cast<int>(std::lround(w))), ih = std::max(1, static_cast<int>(std::lround(h)));
  gtk_window_resize(GTK_WINDOW(window_), iw, ih);
  // Keeps inner_px() right for a window that has not been realized yet.
  if (!gtk_widget_get_realized(window_)) gtk_window_set_default_size(GTK_WINDOW(window_), iw, ih);
}

// The position goes on in pixels, as set_outer_pos() divides by the scale itself, while the size
// must be divided here. At scale 2, {200, 100, 1600, 1200} moves to 100,50 and resizes to 800x600.
void WindowImpl::set_frame_px(RectPx frame) {
  const double s = scale();
  set_outer_pos({frame.x, frame.y});
  set_inner_size(frame.w / s, frame.h / s);
}

void WindowImpl::show(bool activate) {
  if (!window_) return;
  // Set before the widget is shown, so that configure events from the mapping already find a
  // position in outer_pos().
  shown_once_ = true;
  if (activate) {
    gtk_window_set_focus_on_map(GTK_WINDOW(window_), TRUE);
    gtk_widget_show(window_);
    gtk_window_present(GTK_WINDOW(window_));
  } else {
    // The focus hint is read when the window is mapped, so it has to precede the show. The raise
    // goes through GDK because gtk_window_present would also ask for the keyboard.
    gtk_window_set_focus_on_map(GTK_WINDOW(window_), FALSE);
    gtk_widget_show(window_);
    if (GdkWindow* gw = gtk_widget_get_window(window_)) gdk_window_raise(gw);
  }
}

void WindowImpl::hide() {
  if (window_) gtk_widget_hide(window_);
}

void WindowImpl::bring_to_front() {
  if (window_) gtk_window_present(GTK_WINDOW(window_));
}

void WindowImpl::close() {
  if (!window_) return;
  platform_.remove_window(window_);
  gtk_widget_destroy(window_);  // the destroy handler reports it and forgets the widget
}

// Key and Visible are asked of GTK directly; the other three come from the mask last stored by
// on_state(). A destroyed window answers false to each.
bool WindowImpl::is(Flag flag) const {
  if (!window_) return false;
  switch (flag) {
    case Key: return gtk_window_is_active(GTK_WINDOW(window_));
    case Visible: return gtk_widget_get_visible(window_);
    case Minimized: return state_ & GDK_WINDOW_STATE_ICONIFIED;
    case Maximized: return state_ & GDK_WINDOW_STATE_MAXIMIZED;
    case Fullscreen: return state_ & GDK_WINDOW_STATE_FULLSCREEN;
  }
  return false;
}

void WindowImpl::set(Flag flag, bool on) {
  if (!window_) return;
  GtkWindow* w = GTK_WINDOW(window_);
  switch (flag) {
    case Minimized: on ? gtk_window_iconify(w) : gtk_window_deiconify(w); break;
    case Maximized: on ? gtk_window_maximize(w) : gtk_window_unmaximize(w); break;
    case Fullscreen: on ? gtk_window_fullscreen(w) : gtk_window_unfullscreen(w); break;
    // Turning Key off does nothing: a window can ask for the focus, but giving it up means another
    // window has to take it.
    case Key:
      if (on) gtk_window_present(w);
      break;
    case Visible: on ? show(true) : hide(); break;
  }
}

// The cursor belongs to the GDK window, so before realization the call has no effect. If the theme
// lacks the name the cursor is null, and the window falls back to its parent's cursor.
void WindowImpl::set_resize_cursor(bool on) {
  GdkWindow* gw = window_ ? gtk_widget_get_window(window_) : nullptr;
  if (!gw) return;
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(gw), on ? "ew-resize" : "default");
  gdk_window_set_cursor(gw, cursor);
  if (cursor) g_object_unref(cursor);
}

// The toolkit has one theme for the whole application, so a window's
// choice applies to all of them.
void WindowImpl::set_theme(Appearance appearance) {
  platform_.set_app_appearance(appearance);
}

namespace {

// The pointer's root position in points, and the event time, as the window
// manager wants them for a drag.
struct DragStart {
  gint x = 0, y = 0;
  guint32 time = GDK_CURRENT_TIME;
};

DragStart drag_start(GtkWidget* widget) {
  DragStart start;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  // Without a seat or pointer the position stays 0,0.
  if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
    gdk_device_get_position(pointer, nullptr, &start.x, &start.y);
  // Outside the handling of an event this gives GDK_CURRENT_TIME, the same value the struct starts
  // with.
  start.time = gtk_get_current_event_time();
  return start;
}

GdkWindowEdge gdk_edge(Edge edge) {
  switch (edge) {
    case Edge::N: return GDK_WINDOW_EDGE_NORTH;
    case Edge::S: return GDK_WINDOW_EDGE_SOUTH;
    case Edge::E: return GDK_WINDOW_EDGE_EAST;
    case Edge::W: return GDK_WINDOW_EDGE_WEST;
    case Edge::NE: return GDK_WINDOW_EDGE_NORTH_EAST;
    case Edge::NW: return GDK_WINDOW_EDGE_NORTH_WEST;
    case Edge::SE: return GDK_WINDOW_EDGE_SOUTH_EAST;
    case Edge::SW: return GDK_WINDOW_EDGE_SOUTH_WEST;
  }
  return GDK_WINDOW_EDGE_SOUTH_EAST;
}

}  // namespace

// Without a window manager nothing moves; the browser's tick sees the button
// come up and ends its own drag state.
Status WindowImpl::begin_move_drag() {
  if (!window_ || !gtk_widget_get_visible(window_)) return fail("the window is not shown");
  DragStart start = drag_start(window_);
  // Button 1 is the primary mouse button, the one held during the drag. From here the window
  // manager moves the window, and the new positions come back through on_configure().
  gtk_window_begin_move_drag(GTK_WINDOW(window_), 1, start.x, start.y, start.time);
  return {};
}

void WindowImpl::begin_resize_drag(Edge edge) {
  if (!window_ || !gtk_widget_get_visible(window_)) return;
  DragStart start = drag_start(window_);
  gtk_window_begin_resize_drag(GTK_WINDOW(window_), gdk_edge(edge), 1, start.x, start.y, start.time);
}

void WindowImpl::set_button_inset(double x, double y) {
  if (window_) buttons_->place(x, y);
}

Window::ButtonRoom WindowImpl::button_room() const {
  if (!window_) return {};
  return {buttons_->room_left(), buttons_->room_right()};
}

// owner_ is a raw pointer, so the owner must still exist when this or detach_and_order_out() runs.
void WindowImpl::attach_to_owner() {
  auto* owner = dynamic_cast<WindowImpl*>(owner_);
  if (!window_ || !owner || !owner->window_) return;
  // Every placement attaches again; the window manager hears of it once.
  if (gtk_window_get_transient_for(GTK_WINDOW(window_)) != GTK_WINDOW(owner->window_))
    gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(owner->window_));
  // The flag makes repeated attaching count once in the owner, so that a single detach balances
  // it.
  if (!std::exchange(attached_, true)) owner->child_attached(true);
}

// Safe to repeat: attached_ is cleared on the first call, so the owner's count drops once.
void WindowImpl::detach_and_order_out() {
  if (!window_) return;
  // The X server hands the focus of an unmapped window to no one.
  const bool had_keyboard = gtk_window_is_active(GTK_WINDOW(window_));
  gtk_window_set_transient_for(GTK_WINDOW(window_), nullptr);
  gtk_widget_hide(window_);
  auto* owner = dynamic_cast<WindowImpl*>(owner_);
  if (std::exchange(attached_, false) && owner) owner->child_attached(false);
  // Gives the keyboard to the owner, but only if this window had it; otherwise hiding a child
  // would pull the focus away from whatever the user is in.
  if (had_keyboard && owner && owner->window_) gtk_window_present(GTK_WINDOW(owner->window_));
}

void WindowImpl::child_attached(bool attached) {
  // With two children attached the count is 2, and detaching one leaves 1, so tooltips stay muted
  // until the last one goes. The count does not fall below zero.
  attached_children_ = std::max(0, attached_children_ + (attached ? 1 : -1));
  // A tooltip already up is asked for again, and the views now refuse it.
  if (attached && window_) gtk_tooltip_trigger_tooltip_query(gtk_widget_get_display(window_));
}

}  // namespace orvel::platform::gtk
