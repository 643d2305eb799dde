#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "platform/gtk/key_echoes.h"
#include "platform/gtk/window_buttons.h"
#include "platform/platform.h"

namespace orvel::platform::gtk {

class GtkPlatform;

// A toplevel window whose content is a free-form layer of views, each at
// its own frame; the layer asks nothing of the window's size, so the window
// can shrink below its views.
class WindowImpl final : public Window {
 public:
  WindowImpl(GtkPlatform& platform, const WindowSpec& spec);
  ~WindowImpl() override;
  WindowImpl(const WindowImpl&) = delete;
  WindowImpl& operator=(const WindowImpl&) = delete;

  uint64_t id() const override { return id_; }
  double scale() const override;
  RectPx inner_px() const override;
  std::optional<PointPx> outer_pos() const override;
  std::optional<RectPx> frame_px() const override;
  void set_outer_pos(PointPx pos) override;
  void set_inner_size(double w, double h) override;
  void set_frame_px(RectPx frame) override;
  void show(bool activate) override;
  void hide() override;
  void bring_to_front() override;
  void close() override;
  bool is(Flag flag) const override;
  void set(Flag flag, bool on) override;
  void set_resize_cursor(bool on) override;
  void set_theme(Appearance appearance) override;
  bool transparent() const override { return transparent_; }
  void attach_to_owner() override;
  void detach_and_order_out() override;
  Window* owner() const override { return owner_; }
  Status begin_move_drag() override;
  void begin_resize_drag(Edge edge) override;
  void set_button_inset(double x, double y) override;
  ButtonRoom button_room() const override;

  GtkWidget* widget() const { return window_; }
  GtkWidget* layer() const { return layer_; }
  // While one of its child windows is attached, the window's views show no
  // tooltip: it would stay drawn over the child and take its clicks.
  bool tooltips_muted() const { return attached_children_ > 0; }

 private:
  static gboolean on_key(GtkWidget*, GdkEventKey* e, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* e, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static void on_active(GObject*, GParamSpec*, gpointer self);
  static void on_scale(GObject*, GParamSpec*, gpointer self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState* e, gpointer self);
  static gboolean on_draw_clear(GtkWidget*, cairo_t* cr, gpointer);
  static void on_layout(GObject*, GParamSpec*, gpointer self);
  static void on_layer_allocate(GtkWidget*, GdkRectangle* a, gpointer self);
  void make_transparent();
  void child_attached(bool attached);
  void emit(WindowEvent::Kind kind, bool flag = false);

  GtkPlatform& platform_;
  uint64_t id_;
  GtkWidget* window_ = nullptr;
  GtkWidget* layer_ = nullptr;
  std::unique_ptr<WindowButtons> buttons_;
  gulong layout_watch_ = 0;  // the desktop's button layout
  Window* owner_;
  bool shown_once_ = false;
  bool transparent_ = false;
  bool attached_ = false;      // a child window, stacked over its owner
  int attached_children_ = 0;  // child windows attached to this one
  GdkWindowState state_{};
  RectPx last_{};                  // position and size last reported, to tell moves from resizes
  int layer_w_ = 0, layer_h_ = 0;  // the views' layer's size when last allocated
  guint resize_idle_ = 0;          // the resize reported once the layer has its size
  KeyEchoes echoes_;               // key presses an engine view may hand back
};

}  // namespace orvel::platform::gtk
