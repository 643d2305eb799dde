#include "platform/gtk/platform_impl.h"

#include <fmt/format.h>
#include <malloc.h>

#include <utility>

#include "platform/gtk/downloads.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/pixbuf_decode.h"
#include "platform/gtk/toolkit_gl.h"

namespace orvel::platform {

namespace {

constexpr int kLargeBlock = 256 * 1024;

}  // namespace

Result<std::unique_ptr<Platform>> make_gtk_platform(const std::string& webview_dir) {
  // X11 only: windows are placed by position and the pointer is read
  // globally, which the browser's window logic relies on.
  gdk_set_allowed_backends("x11");
  // The windows' class, whatever the program file is called: the desktop
  // entry (orvel.desktop, StartupWMClass=orvel) is found by it.
  g_set_prgname("orvel");
  gdk_set_program_class("Orvel");
  const bool gl_off = gtk::switch_off_software_toolkit_gl();
  if (!gtk_init_check(nullptr, nullptr)) return fail("no display");
  // Large blocks come from and go back to the system at once. The
  // allocator's default raises this bound whenever such a block is freed,
  // and the large buffers a compile of the blocking rules makes and drops
  // then stay in the heap as free space the process never gives back.
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
  auto platform = std::make_unique<gtk::GtkPlatform>(webview_dir);
  // Only the browser and the engine's processes go without it.
  if (gl_off) platform->keep_from_programs(gtk::kToolkitGlVariable);
  return std::unique_ptr<Platform>(std::move(platform));
}

namespace gtk {

namespace {

// The longest the pass after events waits for the loop to fall idle.
constexpr std::chrono::milliseconds kAllHandledLatest{100};

int64_t to_monotonic_us(Instant at) {
  // steady_clock and GLib's monotonic time read the same clock; round up so
  // the deadline never fires early.
  auto ns = at.time_since_epoch() / std::chrono::nanoseconds(1);
  return ns <= 0 ? 0 : (ns + 999) / 1000;
}

}  // namespace

struct GtkPlatform::WakeSource {
  GSource source;
  GtkPlatform* self;
};

GtkPlatform::GtkPlatform(std::string webview_dir)
    : main_thread_(std::this_thread::get_id()), webview_dir_(std::move(webview_dir)) {
  static GSourceFuncs wake_funcs = {wake_prepare, wake_check, wake_dispatch, nullptr, nullptr, nullptr};
  wake_source_ = g_source_new(&wake_funcs, sizeof(WakeSource));
  reinterpret_cast<WakeSource*>(wake_source_)->self = this;
  g_source_set_priority(wake_source_, G_PRIORITY_DEFAULT);
  g_source_attach(wake_source_, nullptr);
  gdk_event_handler_set(on_gdk_event, this, nullptr);
  watch_appearance();
}

GtkPlatform::~GtkPlatform() {
  // Transfers still running at the end leave no partial file behind.
  for (auto& entry : std::exchange(downloads_, {})) abandon_download(entry.second.get());
  if (portal_watch_) g_dbus_connection_signal_unsubscribe(session_bus_.get(), portal_watch_);
  if (theme_watch_) g_signal_handler_disconnect(gtk_settings_get_default(), theme_watch_);
  gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
  for (guint id : timers_) g_source_remove(id);
  if (closed_idle_) g_source_remove(closed_idle_);
  cancel_all_handled();
  set_deadline(std::nullopt);
  g_source_destroy(wake_source_);
  g_source_unref(wake_source_);
}

bool GtkPlatform::on_main_thread() const {
  return std::this_thread::get_id() == main_thread_;
}

// --- the loop

gboolean GtkPlatform::wake_prepare(GSource* source, gint* timeout) {
  *timeout = -1;
  return wake_check(source);
}

gboolean GtkPlatform::wake_check(GSource* source) {
  auto* self = reinterpret_cast<WakeSource*>(source)->self;
  return self->host_ && self->wake_->pending.load();
}

gboolean GtkPlatform::wake_dispatch(GSource* source, GSourceFunc, gpointer) {
  auto* self = reinterpret_cast<WakeSource*>(source)->self;
  self->wake_->pending = false;
  guarded("wake-up", [&] {
    if (self->host_) self->host_->deliver_queued();
  });
  return G_SOURCE_CONTINUE;
}

gboolean GtkPlatform::deadline_dispatch(GSource* source, GSourceFunc, gpointer) {
  auto* self = *reinterpret_cast<GtkPlatform**>(reinterpret_cast<char*>(source) + sizeof(GSource));
  self->deadline_.reset();
  g_source_destroy(self->deadline_source_);
  g_source_unref(self->deadline_source_);
  self->deadline_source_ = nullptr;
  self->schedule_all_handled();
  return G_SOURCE_REMOVE;
}

int GtkPlatform::run_loop(LoopHost& host) {
  host_ = &host;
  quitting_ = false;
  exit_code_ = 0;
  while (!early_events_.empty()) {
    WindowEvent e = early_events_.front();
    early_events_.pop_front();
    guarded("window event", [&] { host.deliver_window(e); });
  }
  if (!quitting_) schedule_all_handled();  // the loop starts with a first pass of the handler
  if (!quitting_) {
    g_main_context_wakeup(nullptr);
    gtk_main();
  }
  host_ = nullptr;
  set_deadline(std::nullopt);
  cancel_all_handled();
  return exit_code_;
}

std::function<void()> GtkPlatform::waker() {
  // Holds only the flag and the default context, which live for the whole
  // process, so late senders stay harmless.
  return [wake = wake_] {
    wake->pending = true;
    g_main_context_wakeup(nullptr);
  };
}

void GtkPlatform::schedule_all_handled() {
  if (all_handled_idle_ || !host_) return;
  all_handled_idle_ = g_idle_add_full(G_PRIORITY_LOW, all_handled, this, nullptr);
  // Drawing and pages can keep a loaded main loop busy for good: the pass
  // must not wait for an idle moment that never comes, or the browser's
  // periodic work (and with it every update of the chrome page) stops.
  all_handled_late_ = g_timeout_add_full(G_PRIORITY_DEFAULT, kAllHandledLatest.count(), all_handled, this, nullptr);
}

gboolean GtkPlatform::all_handled(gpointer data) {
  auto* self = static_cast<GtkPlatform*>(data);
  // Whichever of the two sources came first runs the pass; both end here.
  self->cancel_all_handled();
  guarded("all handled", [&] {
    if (self->host_) self->host_->deliver_all_handled();
  });
  return G_SOURCE_REMOVE;
}

void GtkPlatform::cancel_all_handled() {
  // The source that is running is removed by its own G_SOURCE_REMOVE as
  // well; removing it here first is harmless.
  if (all_handled_idle_) g_source_remove(std::exchange(all_handled_idle_, 0));
  if (all_handled_late_) g_source_remove(std::exchange(all_handled_late_, 0));
}

void GtkPlatform::set_deadline(std::optional<Instant> at) {
  if (at == deadline_ && (deadline_source_ || !at)) return;
  if (deadline_source_) {
    g_source_destroy(deadline_source_);
    g_source_unref(deadline_source_);
    deadline_source_ = nullptr;
  }
  deadline_ = at;
  if (!at) return;
  static GSourceFuncs funcs = {nullptr, nullptr, deadline_dispatch, nullptr, nullptr, nullptr};
  deadline_source_ = g_source_new(&funcs, sizeof(GSource) + sizeof(GtkPlatform*));
  *reinterpret_cast<GtkPlatform**>(reinterpret_cast<char*>(deadline_source_) + sizeof(GSource)) = this;
  g_source_set_ready_time(deadline_source_, to_monotonic_us(*at));
  g_source_attach(deadline_source_, nullptr);
}

void GtkPlatform::quit(int code) {
  exit_code_ = code;
  quitting_ = true;
  if (gtk_main_level() > 0) gtk_main_quit();
}

void GtkPlatform::every(std::chrono::milliseconds interval, std::function<void()> fn) {
  auto* held = new std::function<void()>(std::move(fn));
  timers_.push_back(g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(interval.count()),
      [](gpointer data) -> gboolean {
        guarded("timer", [&] { (*static_cast<std::function<void()>*>(data))(); });
        return G_SOURCE_CONTINUE;
      },
      held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); }));
}

void GtkPlatform::after(std::chrono::milliseconds delay, std::function<void()> fn) {
  struct Once {
    GtkPlatform* platform;
    guint id;
    std::function<void()> fn;
  };
  auto* once = new Once{this, 0, std::move(fn)};
  once->id = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
      [](gpointer data) -> gboolean {
        auto* self = static_cast<Once*>(data);
        // Out of the list first: the source is gone once this returns, and
        // `fn` may set timers of its own.
        std::erase(self->platform->timers_, self->id);
        guarded("timer", [&] { self->fn(); });
        return G_SOURCE_REMOVE;
      },
      once, [](gpointer data) { delete static_cast<Once*>(data); });
  timers_.push_back(once->id);
}

void GtkPlatform::window_event(const WindowEvent& e) {
  if (!host_) {
    early_events_.push_back(e);
    return;
  }
  guarded("window event", [&] { host_->deliver_window(e); });
}

// --- the engine

std::string GtkPlatform::webkit_version() {
  return fmt::format("{}.{}.{}", webkit_get_major_version(), webkit_get_minor_version(), webkit_get_micro_version());
}

std::function<bool(std::string_view, std::string_view)> GtkPlatform::image_decoder() {
  return pixbuf_decodes;
}

}  // namespace gtk
}  // namespace orvel::platform
