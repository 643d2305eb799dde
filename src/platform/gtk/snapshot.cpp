/*
 * Captures the visible part of a web view as a PNG of a chosen width, keeping its proportions.
 * take_snapshot hands a heap Request to WebKit, and on_snapshot takes it back, scales and encodes
 * the picture, and calls the completion. A failed capture or encoding gives no bytes; a cancelled
 * one never calls the completion.
 */
#include "platform/gtk/snapshot.h"

#include <cmath>
#include <memory>

#include "platform/gtk/glib_util.h"

namespace orvel::platform::gtk {

namespace {

struct Request {
  double width_px;
  std::function<void(std::optional<Bytes>)> done;
};

std::optional<Bytes> encode_scaled(cairo_surface_t* source, double width_px) {
  const int sw = cairo_image_surface_get_width(source), sh = cairo_image_surface_get_height(source);
  const int w = static_cast<int>(std::lround(width_px));
  if (sw <= 0 || sh <= 0 || w <= 0) return std::nullopt;
  // Taken from the rounded width, so the picture fills the surface exactly: 1600x1000 at 320 gives
  // 0.2 and a height of 200. A very flat source could round to height 0, hence the minimum of 1.
  const double factor = static_cast<double>(w) / sw;
  const int h = std::max(1, static_cast<int>(std::lround(sh * factor)));
  cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(scaled);
  // The scale must be set before the source, which is fixed to the coordinates in force when it is
  // set.
  cairo_scale(cr, factor, factor);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  Bytes png;
  auto status = cairo_surface_write_to_png_stream(
      scaled,
      [](void* out, const unsigned char* data, unsigned int length) {
        // Cairo delivers the PNG in pieces, so each is appended.
        static_cast<Bytes*>(out)->insert(static_cast<Bytes*>(out)->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(scaled);
  // Also catches a surface that could not be created, since cairo carries that error through to
  // the write.
  if (status != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return png;
}

void on_snapshot(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Request> request(static_cast<Request*>(data));
  GError* error = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
  // Read before the error is freed; it decides below whether the completion runs.
  const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) g_error_free(error);
  std::optional<Bytes> png;
  if (surface) {
    png = encode_scaled(surface, request->width_px);
    cairo_surface_destroy(surface);
  }
  if (!cancelled) guarded("snapshot", [&] { request->done(std::move(png)); });
}

}  // namespace

void take_snapshot(WebKitWebView* view, GCancellable* cancel, double width_px,
                   std::function<void(std::optional<Bytes> png)> done) {
  webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, cancel, on_snapshot,
                               new Request{width_px, std::move(done)});
}

}  // namespace orvel::platform::gtk
