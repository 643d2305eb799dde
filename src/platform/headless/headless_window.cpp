/*
 * Keeps a window purely as fields in memory: a size in points, an optional outer position in
 * pixels, a scale and a set of flags. The state-changing calls update those fields first and then
 * pass a line to the platform's journal through record(), while the pixel rectangles are worked
 * out from the fields when asked for. Calls with no state to keep, such as the theme or the resize
 * cursor, are only journaled.
 */
#include "platform/headless/headless_window.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/headless/headless_platform.h"

namespace orvel::platform {

HeadlessWindow::HeadlessWindow(HeadlessPlatform& platform, uint64_t id, const WindowSpec& spec)
    : kind(spec.kind),
      title(spec.title),
      class_name(spec.class_name),
      platform_(platform),
      id_(id),
      w_(spec.w),
      h_(spec.h),
      outer_(spec.pos),
      owner_(spec.owner),
      transparent_(spec.kind == WindowSpec::Floating && platform.composited()) {}

HeadlessWindow::~HeadlessWindow() {
  // Uses the platform reference, so the platform must still be alive when a window is destroyed.
  platform_.forget(this);
}

// Scales points to pixels and rounds halves away from zero: 333 pt at scale 1.5 is 499.5, so 500
// px. A window without a position reads as being at 0,0.
RectPx HeadlessWindow::inner_px() const {
  PointPx at = outer_.value_or(PointPx{});
  return {at.x, at.y, static_cast<int32_t>(std::lround(w_ * scale_)), static_cast<int32_t>(std::lround(h_ * scale_))};
}

std::optional<RectPx> HeadlessWindow::frame_px() const {
  if (!outer_) return std::nullopt;
  return inner_px();
}

void HeadlessWindow::set_outer_pos(PointPx pos) {
  outer_ = pos;
  record("set_outer_pos", fmt::format("{},{}", pos.x, pos.y));
}

void HeadlessWindow::set_inner_size(double w, double h) {
  w_ = w;
  h_ = h;
  record("set_inner_size", fmt::format("{}x{}", w, h));
}

void HeadlessWindow::set_frame_px(RectPx frame) {
  // The frame equals the content area here, so no border is subtracted.
  outer_ = PointPx{frame.x, frame.y};
  w_ = frame.w / scale_;
  h_ = frame.h / scale_;
  record("set_frame_px", fmt::format("{},{} {}x{}", frame.x, frame.y, frame.w, frame.h));
}

void HeadlessWindow::show(bool activate) {
  flags_.insert(Visible);
  // From the first show on, outer_pos() and frame_px() have a value; a position set earlier is
  // kept.
  if (!outer_) outer_ = PointPx{};
  if (activate) flags_.insert(Key);
  record("show", activate ? "activate" : "");
}

void HeadlessWindow::hide() {
  flags_.erase(Visible);
  flags_.erase(Key);
  record("hide");
}

void HeadlessWindow::bring_to_front() {
  record("bring_to_front");
}

void HeadlessWindow::close() {
  closed_ = true;
  flags_.clear();
  record("close");
}

void HeadlessWindow::set(Flag flag, bool on) {
  if (on)
    flags_.insert(flag);
  else
    flags_.erase(flag);
  record("set", fmt::format("{}={}", static_cast<int>(flag), on));
}

void HeadlessWindow::set_resize_cursor(bool on) {
  record("set_resize_cursor", on ? "on" : "off");
}

void HeadlessWindow::set_theme(Appearance appearance) {
  record("set_theme", std::to_string(static_cast<int>(appearance)));
}

void HeadlessWindow::attach_to_owner() {
  attached_ = owner_ != nullptr;
  record("attach_to_owner");
}

void HeadlessWindow::detach_and_order_out() {
  // Read before Key is erased below, or the owner would never be raised.
  const bool had_keyboard = flags_.contains(Key);
  attached_ = false;
  flags_.erase(Visible);
  flags_.erase(Key);
  record("detach_and_order_out");
  if (had_keyboard && owner_) owner_->bring_to_front();
}

Status HeadlessWindow::begin_move_drag() {
  // A refused drag returns here, before this method journals anything.
  if (auto failure = platform_.take_failure("begin_move_drag")) return fail(*failure);
  record("begin_move_drag");
  return {};
}

void HeadlessWindow::begin_resize_drag(Edge edge) {
  record("begin_resize_drag", std::to_string(static_cast<int>(edge)));
}

void HeadlessWindow::set_button_inset(double x, double y) {
  record("set_button_inset", fmt::format("{},{}", x, y));
}

void HeadlessWindow::record(std::string op, std::string args) {
  platform_.record(fmt::format("window {}", id_), std::move(op), std::move(args));
}

}  // namespace orvel::platform
