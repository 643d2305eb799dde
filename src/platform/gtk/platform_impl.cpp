#include "platform/gtk/platform_impl.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include "core/paths/paths.h"
#include "platform/gtk/automation.h"
#include "platform/gtk/blocked_requests.h"
#include "platform/gtk/downloads.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/menu.h"
#include "platform/gtk/pixbuf_decode.h"
#include "platform/gtk/rule_store.h"
#include "platform/gtk/scheme.h"
#include "platform/gtk/store_removal.h"
#include "platform/gtk/test_site_proxy.h"
#include "platform/gtk/view_impl.h"
#include "platform/gtk/web_processes.h"
#include "platform/gtk/window_impl.h"

namespace orvel::platform {

Result<std::unique_ptr<Platform>> make_gtk_platform(const std::string& webview_dir) {
  // X11 only: windows are placed by position and the pointer is read
  // globally, which the browser's window logic relies on.
  gdk_set_allowed_backends("x11");
  // The windows' class, whatever the program file is called: the desktop
  // entry (orvel.desktop, StartupWMClass=orvel) is found by it.
  g_set_prgname("orvel");
  gdk_set_program_class("Orvel");
  if (!gtk_init_check(nullptr, nullptr)) return fail("no display");
  return std::unique_ptr<Platform>(std::make_unique<gtk::GtkPlatform>(webview_dir));
}

#ifdef ORVEL_TEST_SEAMS
int answer_open_alerts(int index) {
  int answered = 0;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next)
    if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) {
      gtk_dialog_response(GTK_DIALOG(l->data), 1000 + index);
      ++answered;
    }
  g_list_free(toplevels);
  return answered;
}
#endif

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

// The monitors with the primary one first, as screens() lists them.
std::vector<GdkMonitor*> ordered_monitors(GdkDisplay* display) {
  std::vector<GdkMonitor*> out;
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  if (primary) out.push_back(primary);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
    if (GdkMonitor* m = gdk_display_get_monitor(display, i); m != primary) out.push_back(m);
  return out;
}

std::string hex(const Uuid& id) {
  std::string out;
  for (uint8_t b : id) out += fmt::format("{:02x}", b);
  return out;
}

// The key of a store's context in the platform's map. Private views share
// the UI context.
std::string context_key(ViewSpec::Store store, const Uuid& id) {
  return store == ViewSpec::Profile ? "Stores/" + hex(id) : "ui";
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

void GtkPlatform::window_event(const WindowEvent& e) {
  if (!host_) {
    early_events_.push_back(e);
    return;
  }
  guarded("window event", [&] { host_->deliver_window(e); });
}

// Pointer events reach the browser from every window, even where a web
// view takes them for itself.
void GtkPlatform::on_gdk_event(GdkEvent* event, gpointer self) {
  static_cast<GtkPlatform*>(self)->pointer_event(event);
  gtk_main_do_event(event);
}

void GtkPlatform::pointer_event(GdkEvent* event) {
  GdkEventType type = gdk_event_get_event_type(event);
  if (type != GDK_MOTION_NOTIFY && type != GDK_BUTTON_PRESS && type != GDK_BUTTON_RELEASE && type != GDK_LEAVE_NOTIFY)
    return;
  GdkWindow* gdk_window = gdk_event_get_window(event);
  if (!gdk_window || !host_) return;
  gpointer user_data = nullptr;
  gdk_window_get_user_data(gdk_window_get_toplevel(gdk_window), &user_data);
  auto it = windows_.find(static_cast<GtkWidget*>(user_data));
  if (it == windows_.end()) return;
  WindowEvent e{.window = it->second->id()};
  if (type == GDK_LEAVE_NOTIFY) {
    // Only leaving the toplevel itself counts, not moving between its children.
    if (gdk_window != gdk_window_get_toplevel(gdk_window) || event->crossing.detail == GDK_NOTIFY_INFERIOR) return;
    e.kind = WindowEvent::CursorLeft;
  } else if (type == GDK_MOTION_NOTIFY) {
    gdouble rx = 0, ry = 0;
    gdk_event_get_root_coords(event, &rx, &ry);
    RectPx inner = it->second->inner_px();
    double scale = it->second->scale();
    e.kind = WindowEvent::CursorMoved;
    e.cx = rx * scale - inner.x;
    e.cy = ry * scale - inner.y;
  } else {
    guint button = 0;
    gdk_event_get_button(event, &button);
    e.kind = WindowEvent::MouseButton;
    e.button = static_cast<int>(button);
    e.flag = type == GDK_BUTTON_PRESS;
  }
  window_event(e);
}

// --- windows and views

Result<std::unique_ptr<Window>> GtkPlatform::create_window(const WindowSpec& spec) {
  if (!on_main_thread()) return fail("not on the main thread");
  return std::unique_ptr<Window>(std::make_unique<WindowImpl>(*this, spec));
}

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

void GtkPlatform::add_window(GtkWidget* widget, WindowImpl* window) {
  windows_[widget] = window;
}

void GtkPlatform::remove_window(GtkWidget* widget) {
  windows_.erase(widget);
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

// The website data of one store folder, made once. The engine runs one
// network process per data manager.
WebKitWebsiteDataManager* GtkPlatform::manager_for(const std::string& key) {
  namespace fs = std::filesystem;
  auto it = managers_.find(key);
  if (it != managers_.end()) return it->second.get();
  // Made here, private, before the engine makes them by the umask. When
  // that fails the engine still gets the folders and tries itself.
  const paths::EngineDirs dirs = paths::engine_dirs(fs::path(webview_dir_) / key);
  if (Status made = paths::make_engine_dirs(dirs); !made) log::warn(kLogTarget, made.message());
  auto* manager = webkit_website_data_manager_new("base-data-directory", dirs.data.c_str(), "base-cache-directory",
                                                  dirs.cache.c_str(), nullptr);
  // Without a file of their own the engine keeps cookies in memory only,
  // and a restart would sign the user out everywhere.
  const std::string cookies = (dirs.data / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager), cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  apply_cookie_policy(manager);
  managers_.emplace(key, Ref<WebKitWebsiteDataManager>::take(manager));
  return manager;
}

void GtkPlatform::share_ui_store(const Uuid& profile) {
  if (!contexts_.contains(context_key(ViewSpec::Ui, {}))) ui_store_ = profile;
}

// One context per data store: in this engine the website data belongs to
// the context. Incognito views live on the UI context as ephemeral views.
// The UI context may take a profile's website data (share_ui_store): its
// views then need no network process of their own.
WebKitWebContext* GtkPlatform::context_for(ViewSpec::Store store, const Uuid& id) {
  const std::string key = context_key(store, id);
  auto it = contexts_.find(key);
  if (it != contexts_.end()) return it->second.get();
  const bool shared = store != ViewSpec::Profile && ui_store_;
  auto* context = webkit_web_context_new_with_website_data_manager(
      manager_for(shared ? context_key(ViewSpec::Profile, *ui_store_) : key));
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
  // The browser speaks Vietnamese: so do the engine's own texts and media
  // controls, and sites are asked for Vietnamese first. Left alone, the
  // engine passes on the process locale's name, often a bare "C".
  static constexpr const char* kLanguages[] = {"vi-VN", "vi", "en-US", "en", nullptr};
  webkit_web_context_set_preferred_languages(context, kLanguages);
  pages_report_ = load_web_process_module(context) && pages_report_;
  register_orvel_scheme(context, *this);
  watch_downloads(context, *this);
  if (automation_key_ == key) allow_context_automation(context, *this);
#ifdef ORVEL_TEST_SEAMS
  if (test_site_proxy_) {
    if (Status routed = route_to_test_site_proxy(context, *test_site_proxy_); !routed)
      log::warn(kLogTarget, routed.message());
  }
#endif
  contexts_.emplace(key, Ref<WebKitWebContext>::take(context));
  return context;
}

// The engine lets one context per process be driven; the views of that
// context must be built for it, so a context made earlier keeps its views
// out of reach.
Status GtkPlatform::allow_automation(ViewSpec::Store store, const Uuid& id) {
  if (store == ViewSpec::Ephemeral) return fail("private views have no store of their own to drive");
  const std::string key = context_key(store, id);
  if (automation_key_) {
    if (*automation_key_ == key) return {};
    return fail("automation is already on for another context");
  }
  automation_key_ = key;
  if (auto it = contexts_.find(key); it != contexts_.end()) allow_context_automation(it->second.get(), *this);
  return {};
}

void GtkPlatform::set_automation_host(AutomationHost host) {
  automation_host_ = std::move(host);
}

bool GtkPlatform::automated(ViewSpec::Store store, const Uuid& id) const {
  return automation_key_ == context_key(store, id);
}

WebKitWebView* GtkPlatform::automation_view(bool first) {
  WebView* view = automation_host_.open ? automation_host_.open(first) : nullptr;
  ViewImpl* impl = live_view(view);
  if (!impl || !automated(impl->store(), impl->store_id())) {
    log::warn(kLogTarget, "automation: no view to drive for the session's window");
    return nullptr;
  }
  return impl->widget();
}

// Reported right after the view's own signal, before anything else runs:
// the session goes on with its next command once the engine answered, and
// must find the page gone by then, or the browser gone when that was its
// last window. So the loop handler's pass that follows the host's work
// (closing the window, or quitting) runs at once too.
void GtkPlatform::automation_closed(const WebView* view) {
  closed_.push_back(view);
  if (!closed_idle_) closed_idle_ = g_idle_add_full(G_PRIORITY_HIGH, report_closed, this, nullptr);
}

gboolean GtkPlatform::report_closed(gpointer data) {
  auto* self = static_cast<GtkPlatform*>(data);
  self->closed_idle_ = 0;
  for (const WebView* view : std::exchange(self->closed_, {}))
    if (ViewImpl* impl = self->live_view(view); impl && self->automation_host_.close)
      guarded("automation close", [&] { self->automation_host_.close(*impl); });
  guarded("all handled", [&] {
    if (self->host_) self->host_->deliver_all_handled();
  });
  return G_SOURCE_REMOVE;
}

std::unique_ptr<RuleStore> GtkPlatform::open_rule_store(const std::string& folder) {
  // Private like the data stores, and made before the engine writes there.
  if (Status made = paths::make_private_dirs(folder); !made) log::warn(kLogTarget, made.message());
  return std::make_unique<RuleStoreImpl>(folder);
}

void GtkPlatform::install_menu(std::vector<Menu> menus, MenuHandler on_item) {
  keys_ = KeyTable(menus, std::move(on_item));
}

void GtkPlatform::remove_profile_store(const Uuid& id, std::function<void(std::string error)> done) {
  namespace fs = std::filesystem;
  for (const auto& [widget, view] : views_)
    if (view->store() == ViewSpec::Profile && view->store_id() == id) return done("data store is currently opened");
  const std::string key = "Stores/" + hex(id);
  const fs::path folder = fs::path(webview_dir_) / key;
  auto it = contexts_.find(key);
  if (it == contexts_.end()) return remove_store({}, folder, std::move(done));
  // Emptied through its manager first, so nothing of it stays in the
  // engine's memory; the context goes with the folder.
  Ref<WebKitWebContext> context = std::move(it->second);
  contexts_.erase(it);
  // The UI context may hold on to the same website data; a store made
  // for the folder later starts afresh.
  managers_.erase(key);
  remove_store(std::move(context), folder, std::move(done));
}

double GtkPlatform::primary_scale() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor && display && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
  return scale > 0 ? scale : 1;
}

// --- the desktop

std::vector<Screen> GtkPlatform::screens() {
  std::vector<Screen> out;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return out;
  for (GdkMonitor* m : ordered_monitors(display)) {
    GdkRectangle g;
    gdk_monitor_get_geometry(m, &g);
    int s = gdk_monitor_get_scale_factor(m);
    out.push_back({{g.x * s, g.y * s, g.width * s, g.height * s}, static_cast<double>(s)});
  }
  return out;
}

PointPx GtkPlatform::cursor_px() {
  if (!on_main_thread()) return {};
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return {};
  gint x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  double s = primary_scale();
  return {static_cast<int32_t>(std::lround(x * s)), static_cast<int32_t>(std::lround(y * s))};
}

uint32_t GtkPlatform::pressed_buttons() {
  if (!on_main_thread()) return 0;
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return 0;
  GdkModifierType mask{};
  gdk_window_get_device_position(gdk_get_default_root_window(), pointer, nullptr, nullptr, &mask);
  return ((mask & GDK_BUTTON1_MASK) ? 1u : 0u) | ((mask & GDK_BUTTON3_MASK) ? 2u : 0u) |
         ((mask & GDK_BUTTON2_MASK) ? 4u : 0u);
}

std::optional<size_t> GtkPlatform::screen_of(const Window& window) {
  auto* impl = dynamic_cast<const WindowImpl*>(&window);
  GdkWindow* gw = impl && impl->widget() ? gtk_widget_get_window(impl->widget()) : nullptr;
  GdkDisplay* display = gdk_display_get_default();
  if (!gw || !display) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gw);
  auto monitors = ordered_monitors(display);
  auto it = std::find(monitors.begin(), monitors.end(), monitor);
  if (it == monitors.end()) return std::nullopt;
  return static_cast<size_t>(it - monitors.begin());
}

void GtkPlatform::set_app_appearance(Appearance appearance) {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  if (appearance == Appearance::System)
    gtk_settings_reset_property(settings, "gtk-application-prefer-dark-theme");
  else
    g_object_set(settings, "gtk-application-prefer-dark-theme", appearance == Appearance::Dark, nullptr);
}

// The desktop's colour-scheme preference (1 = dark) from the settings
// portal; without one, the toolkit's dark preference or a dark theme.
bool GtkPlatform::system_dark() {
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
        "ReadOne", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 500, nullptr, nullptr);
    g_object_unref(bus);
    if (reply) {
      GVariant* inner = nullptr;
      g_variant_get(reply, "(v)", &inner);
      bool dark = inner && g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32) && g_variant_get_uint32(inner) == 1;
      if (inner) g_variant_unref(inner);
      g_variant_unref(reply);
      return dark;
    }
  }
  // A theme forced with its dark variant ("Adwaita:dark").
  if (const char* forced = g_getenv("GTK_THEME"); forced && std::string_view(forced).ends_with(":dark")) return true;
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return false;
  gchar* theme = nullptr;
  gboolean prefer_dark = FALSE;
  g_object_get(settings, "gtk-theme-name", &theme, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
  const std::string name = take_string(theme);
  return prefer_dark || name.ends_with("-dark") || name.ends_with(":dark");
}

// The desktop's light or dark preference changes: from the settings portal
// where there is one, else with the toolkit's theme.
void GtkPlatform::watch_appearance() {
  session_bus_ = Ref<GDBusConnection>::take(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (session_bus_)
    portal_watch_ = g_dbus_connection_signal_subscribe(
        session_bus_.get(), "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Settings", "SettingChanged",
        "/org/freedesktop/portal/desktop", "org.freedesktop.appearance", G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer self) {
          const gchar* ns = nullptr;
          const gchar* key = nullptr;
          GVariant* value = nullptr;
          g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
          if (value && g_strcmp0(key, "color-scheme") == 0)
            static_cast<GtkPlatform*>(self)->appearance_changed(g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32) &&
                                                                g_variant_get_uint32(value) == 1);
          if (value) g_variant_unref(value);
        },
        this, nullptr);
  if (GtkSettings* settings = gtk_settings_get_default())
    theme_watch_ =
        g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                           auto* platform = static_cast<GtkPlatform*>(self);
                           platform->appearance_changed(platform->system_dark());
                         }),
                         this);
}

void GtkPlatform::appearance_changed(bool dark) {
  // The handler may close windows meanwhile: note them all first.
  std::vector<uint64_t> ids;
  for (const auto& [widget, window] : windows_) ids.push_back(window->id());
  for (uint64_t id : ids) window_event({.window = id, .kind = WindowEvent::ThemeChanged, .flag = dark});
}

AlertAnswer GtkPlatform::alert(const std::string& title, const std::string& text, int style,
                               const std::vector<std::string>& buttons) {
  if (!on_main_thread()) return {};
  GtkMessageType type = style == 0 ? GTK_MESSAGE_WARNING : style == 1 ? GTK_MESSAGE_INFO : GTK_MESSAGE_ERROR;
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  for (size_t i = 0; i < buttons.size(); ++i)
    gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), 1000 + static_cast<int>(i));
  int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Esc or closing the alert counts as the first button, the cautious answer.
  return {true, response >= 1000 ? response : 1000};
}

std::optional<std::string> GtkPlatform::pick(Pick kind, Window* parent, const std::string& message,
                                             const std::string& start_or_suggested) {
  if (!on_main_thread()) return std::nullopt;
  namespace fs = std::filesystem;
  GtkFileChooserAction action = kind == Pick::Folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                : kind == Pick::File ? GTK_FILE_CHOOSER_ACTION_OPEN
                                                     : GTK_FILE_CHOOSER_ACTION_SAVE;
  const char* accept = kind == Pick::Folder ? "Chọn" : kind == Pick::File ? "Mở" : "Lưu";
  auto* owner = dynamic_cast<WindowImpl*>(parent);
  GtkWindow* parent_window = owner && owner->widget() ? GTK_WINDOW(owner->widget()) : nullptr;
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(message.c_str(), parent_window, action, accept, "Huỷ");
  GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
  if (kind != Pick::File) gtk_file_chooser_set_create_folders(fc, TRUE);
  std::error_code ec;
  if (kind == Pick::Folder && !start_or_suggested.empty() && fs::is_directory(start_or_suggested, ec))
    gtk_file_chooser_set_current_folder(fc, start_or_suggested.c_str());
  if (kind == Pick::Save) {
    fs::path suggested(start_or_suggested);
    if (suggested.has_parent_path() && fs::is_directory(suggested.parent_path(), ec))
      gtk_file_chooser_set_current_folder(fc, suggested.parent_path().c_str());
    if (suggested.has_filename()) {
      gchar* name = g_utf8_make_valid(suggested.filename().c_str(), -1);
      gtk_file_chooser_set_current_name(fc, name);
      g_free(name);
    }
    gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
  }
  std::optional<std::string> chosen;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    std::string path = take_string(gtk_file_chooser_get_filename(fc));
    if (!path.empty()) chosen = path;
  }
  g_object_unref(chooser);
  return chosen;
}

bool GtkPlatform::copy_text(const std::string& text) {
  if (!on_main_thread()) return false;
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
  gtk_clipboard_store(clipboard);
  return true;
}

namespace {

// Starts a program without waiting for it; failures are ignored.
void spawn_quietly(const std::vector<std::string>& argv) {
  std::vector<gchar*> args;
  for (const auto& a : argv) args.push_back(const_cast<gchar*>(a.c_str()));
  args.push_back(nullptr);
  g_spawn_async(nullptr, args.data(), nullptr,
                static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                nullptr, nullptr, nullptr, nullptr);
}

// The engine still reaches a download on its way out of the signals of its
// end, and may hold no reference of its own by then: ours goes once they
// are over.
void release_later(Ref<WebKitDownload> download) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE, [](gpointer) { return G_SOURCE_REMOVE; }, g_object_ref(download.get()), g_object_unref);
}

}  // namespace

void GtkPlatform::add_download(uint64_t id, WebKitDownload* download) {
  downloads_.insert_or_assign(id, Ref<WebKitDownload>::share(download));
}

void GtkPlatform::remove_download(uint64_t id) {
  auto it = downloads_.find(id);
  if (it == downloads_.end()) return;
  release_later(std::move(it->second));
  downloads_.erase(it);
}

void GtkPlatform::hold_requested_download(WebKitDownload* download) {
  requested_downloads_.push_back(Ref<WebKitDownload>::take(download));
}

void GtkPlatform::release_requested_download(WebKitDownload* download) {
  auto it = std::find_if(requested_downloads_.begin(), requested_downloads_.end(),
                         [&](const Ref<WebKitDownload>& held) { return held.get() == download; });
  if (it == requested_downloads_.end()) return;
  release_later(std::move(*it));
  requested_downloads_.erase(it);
}

// The engine does not survive a second cancel of one download: a
// cancelled one leaves the list at once.
void GtkPlatform::cancel_download(uint64_t id) {
  auto it = downloads_.find(id);
  if (it == downloads_.end()) return;
  Ref<WebKitDownload> download = std::move(it->second);
  downloads_.erase(it);
  webkit_download_cancel(download.get());
  release_later(std::move(download));
}

// While it runs, the engine writes beside the destination and only the
// engine knows how far it got; the total is what the server announced.
std::optional<DownloadBytes> GtkPlatform::download_bytes(uint64_t id) {
  auto it = downloads_.find(id);
  if (it == downloads_.end()) return std::nullopt;
  WebKitDownload* download = it->second.get();
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 length = response ? webkit_uri_response_get_content_length(response) : 0;
  const guint64 received = webkit_download_get_received_data_length(download);
  constexpr guint64 kMax = static_cast<guint64>(std::numeric_limits<int64_t>::max());
  return DownloadBytes{.received = static_cast<int64_t>(std::min(received, kMax)),
                       .total = static_cast<int64_t>(std::min(length, kMax))};
}

void GtkPlatform::open_path(const std::string& path, bool reveal) {
  if (!reveal) return spawn_quietly({"xdg-open", path});
  // Reveal: ask the file manager to show the item; when none answers, open
  // the folder that holds it.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!bus || !uri) {
    g_free(uri);
    if (bus) g_object_unref(bus);
    return spawn_quietly({"xdg-open", std::filesystem::path(path).parent_path().string()});
  }
  const gchar* uris[] = {uri, nullptr};
  auto* folder = new std::string(std::filesystem::path(path).parent_path().string());
  g_dbus_connection_call(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems",
      g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::string> folder(static_cast<std::string*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) g_variant_unref(reply);
        if (error) {
          g_error_free(error);
          spawn_quietly({"xdg-open", *folder});
        }
      },
      folder);
  g_free(uri);
  g_object_unref(bus);
}

bool GtkPlatform::spawn_detached(const std::string& exe, const std::vector<std::string>& args) {
  std::vector<gchar*> argv{const_cast<gchar*>(exe.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<gchar*>(a.c_str()));
  argv.push_back(nullptr);
  return g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_CHILD_INHERITS_STDIN, nullptr, nullptr, nullptr, nullptr);
}

std::string GtkPlatform::webkit_version() {
  return fmt::format("{}.{}.{}", webkit_get_major_version(), webkit_get_minor_version(), webkit_get_micro_version());
}

std::function<bool(std::string_view, std::string_view)> GtkPlatform::image_decoder() {
  return pixbuf_decodes;
}

}  // namespace gtk
}  // namespace orvel::platform
