/*
 * Declares a window whose readers mostly return stored fields, so a test sees the effect of a call
 * at once. Geometry is held in points and converted with the current scale, which a test may
 * change at any time through set_scale().
 */
#pragma once

#include <set>

#include "platform/platform.h"

namespace orvel::platform {

class HeadlessPlatform;

// A window of the headless double: every call is journaled, its state can
// be read and set by tests.
class HeadlessWindow final : public Window {
 public:
  HeadlessWindow(HeadlessPlatform& platform, uint64_t id, const WindowSpec& spec);
  ~HeadlessWindow() override;

  uint64_t id() const override { return id_; }
  double scale() const override { return scale_; }
  RectPx inner_px() const override;
  std::optional<PointPx> outer_pos() const override { return outer_; }
  std::optional<RectPx> frame_px() const override;
  void set_outer_pos(PointPx pos) override;
  void set_inner_size(double w, double h) override;
  void set_frame_px(RectPx frame) override;
  void show(bool activate) override;
  void hide() override;
  void bring_to_front() override;
  void close() override;
  bool is(Flag flag) const override { return flags_.contains(flag); }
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
  ButtonRoom button_room() const override { return {}; }

  // --- for tests
  const WindowSpec::Kind kind;
  const std::string title;
  const std::string class_name;
  void set_scale(double s) { scale_ = s; }
  bool attached() const { return attached_; }
  bool closed() const { return closed_; }
  double inner_w() const { return w_; }
  double inner_h() const { return h_; }

 private:
  void record(std::string op, std::string args = {});

  // Held by reference and used by every journaled call and by the destructor.
  HeadlessPlatform& platform_;
  uint64_t id_;
  // Points, which set_scale() leaves alone: 800 at scale 2 gives 1600 px in inner_px().
  double w_, h_;
  // set_frame_px() divides by it, so it must stay finite and above zero.
  double scale_ = 1.0;
  // Empty until the spec, a position setter or show() supplies one.
  std::optional<PointPx> outer_;
  std::set<Flag> flags_;
  // Not owned; it must still exist when detach_and_order_out() raises it.
  Window* owner_;
  bool attached_ = false;
  bool closed_ = false;
  // Decided once in the constructor: true only for a floating window on a composited platform.
  bool transparent_ = false;
};

}  // namespace orvel::platform
