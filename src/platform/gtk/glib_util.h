#pragma once

// Small helpers for living with GLib from C++: owned references, and
// callbacks that never let an exception into a C frame.

#include <glib-object.h>

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "core/log/log.h"

namespace orvel::platform::gtk {

inline constexpr std::string_view kLogTarget = "orvel_browser::platform::gtk";

// Runs `fn` inside a GLib callback; a failure is logged and dropped.
template <class Fn>
auto guarded(const char* where, Fn&& fn) noexcept -> decltype(fn()) {
  try {
    return fn();
  } catch (const std::exception& e) {
    log::error(kLogTarget, std::string(where) + ": " + e.what());
  } catch (...) {
    log::error(kLogTarget, std::string(where) + ": unknown failure");
  }
  if constexpr (!std::is_void_v<decltype(fn())>) return decltype(fn()){};
}

// An owned reference to a GObject.
template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over a reference the caller owns.
  static Ref take(T* p) {
    Ref r;
    r.p_ = p;
    return r;
  }
  // Adds a reference of its own.
  static Ref share(T* p) {
    if (p) g_object_ref(p);
    return take(p);
  }
  Ref(const Ref& o) : p_(o.p_) {
    if (p_) g_object_ref(p_);
  }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() {
    if (p_) g_object_unref(p_);
  }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// A g_free'd string, empty for NULL.
inline std::string take_string(gchar* s) {
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

}  // namespace orvel::platform::gtk
