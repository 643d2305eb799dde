#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <deque>
#include <map>
#include <thread>

#include "platform/gtk/glib_util.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/menu.h"
#include "platform/platform.h"

namespace orvel::platform::gtk {

class WindowImpl;
class ViewImpl;

class GtkPlatform final : public Platform {
 public:
  explicit GtkPlatform(std::string webview_dir);
  ~GtkPlatform() override;
  GtkPlatform(const GtkPlatform&) = delete;
  GtkPlatform& operator=(const GtkPlatform&) = delete;

  bool on_main_thread() const override;
  Instant now() const override { return Clock::now(); }

  int run_loop(LoopHost& host) override;
  std::function<void()> waker() override;
  void schedule_all_handled() override;
  void set_deadline(std::optional<Instant> at) override;
  void quit(int code) override;
  void every(std::chrono::milliseconds interval, std::function<void()> fn) override;
  void after(std::chrono::milliseconds delay, std::function<void()> fn) override;

  Result<std::unique_ptr<Window>> create_window(const WindowSpec& spec) override;
  Result<std::unique_ptr<WebView>> create_view(Window& window, ViewSpec spec) override;
  void remove_profile_store(const Uuid& id, std::function<void(std::string error)> done) override;
  Status clear_profile_store(const Uuid& id, std::function<void(std::string error)> done) override;
  void share_ui_store(const Uuid& profile) override;
  void block_third_party_cookies(bool block) override;
  // The cookie policy in force, on a data manager the engine made apart
  // (a private view's).
  void apply_cookie_policy(WebKitWebsiteDataManager* manager) const;
  Status allow_automation(ViewSpec::Store store, const Uuid& id) override;
  void set_automation_host(AutomationHost host) override;
  std::unique_ptr<RuleStore> open_rule_store(const std::string& folder) override;
  void install_menu(std::vector<Menu> menus, MenuHandler on_item) override;

  std::vector<Screen> screens() override;
  PointPx cursor_px() override;
  uint32_t pressed_buttons() override;
  std::optional<size_t> screen_of(const Window& window) override;
  void set_app_appearance(Appearance appearance) override;
  bool system_dark() override;

  AlertAnswer alert(const std::string& title, const std::string& text, int style,
                    const std::vector<std::string>& buttons) override;
  std::optional<std::string> pick(Pick kind, Window* parent, const std::string& message,
                                  const std::string& start_or_suggested) override;
  void cancel_download(uint64_t id) override;
  std::optional<DownloadBytes> download_bytes(uint64_t id) override;
  bool copy_text(const std::string& text) override;
  void open_path(const std::string& path, bool reveal) override;
  bool spawn_detached(const std::string& exe, const std::vector<std::string>& args) override;
  // Programs the browser starts (not the engine's processes) run without
  // this variable of the browser's own environment.
  void keep_from_programs(std::string variable) { own_variables_.push_back(std::move(variable)); }
  std::string webkit_version() override;
  std::function<bool(std::string_view, std::string_view)> image_decoder() override;
  // web_processes.cpp
  std::vector<ProcessInfo> measure_processes() override;
  Status end_web_process(uint32_t pid) override;

  // --- for the backend's windows and views
  void window_event(const WindowEvent& e);
  void add_window(GtkWidget* widget, WindowImpl* window);
  void remove_window(GtkWidget* widget);
  WebKitWebContext* context_for(ViewSpec::Store store, const Uuid& id);
  WebKitWebsiteDataManager* manager_for(const std::string& key);
  // Whether views of this store are built for WebDriver to drive.
  bool automated(ViewSpec::Store store, const Uuid& id) const;
  // The view a session's window request gets from the host; none refuses it.
  WebKitWebView* automation_view(bool first);
  // A driven view's page closed; the host hears of it from the loop.
  void automation_closed(const WebView* view);
  void add_view(WebKitWebView* widget, ViewImpl* view);
  void remove_view(WebKitWebView* widget);
  ViewImpl* view_of(WebKitWebView* widget) const;
  // The live view of this platform behind `view`, which may be gone; none then.
  ViewImpl* live_view(const WebView* view) const;
  uint64_t next_window_id() { return next_window_++; }
  // The downloads the browser accepted, by its id, while they run.
  void add_download(uint64_t id, WebKitDownload* download);
  void remove_download(uint64_t id);
  // A download the browser asked for (WebView::download_url): the reference
  // the engine handed over, kept until it ends.
  void hold_requested_download(WebKitDownload* download);
  void release_requested_download(WebKitDownload* download);
  // Whether the browser asked for the download (download_url).
  bool requested_download(WebKitDownload* download) const;
  // The scale of the primary screen: windows not yet shown have none of their own.
  double primary_scale() const;
  const KeyTable& keys() const { return keys_; }
#ifdef ORVEL_TEST_SEAMS
  // Tests only: see use_test_site_proxy.
  Status set_test_site_proxy(TestSiteProxy proxy);
#endif

 private:
  struct Wake {
    std::atomic<bool> pending{false};
  };
  struct WakeSource;

  static gboolean wake_prepare(GSource* source, gint* timeout);
  static gboolean wake_check(GSource* source);
  static gboolean wake_dispatch(GSource* source, GSourceFunc, gpointer);
  static gboolean deadline_dispatch(GSource* source, GSourceFunc, gpointer);
  static void on_gdk_event(GdkEvent* event, gpointer self);
  void pointer_event(GdkEvent* event);
  void watch_appearance();
  void appearance_changed(bool dark);
  static gboolean report_closed(gpointer self);
  static gboolean all_handled(gpointer self);
  void cancel_all_handled();

  std::thread::id main_thread_;
  std::string webview_dir_;
  std::shared_ptr<Wake> wake_ = std::make_shared<Wake>();
  GSource* wake_source_ = nullptr;
  GSource* deadline_source_ = nullptr;
  std::optional<Instant> deadline_;
  guint all_handled_idle_ = 0;
  guint all_handled_late_ = 0;  // the same pass, due at the latest after kAllHandledLatest
  std::vector<guint> timers_;
  LoopHost* host_ = nullptr;
  std::deque<WindowEvent> early_events_;  // before the loop runs
  int exit_code_ = 0;
  bool quitting_ = false;

  uint64_t next_window_ = 1;
  std::map<GtkWidget*, WindowImpl*> windows_;
  std::map<WebKitWebView*, ViewImpl*> views_;
  std::map<uint64_t, Ref<WebKitDownload>> downloads_;
  std::vector<Ref<WebKitDownload>> requested_downloads_;
  KeyTable keys_;
  Ref<GDBusConnection> session_bus_;
  guint portal_watch_ = 0;
  gulong theme_watch_ = 0;
  // The dark preference last handed to the toolkit; System: none of ours.
  Appearance app_appearance_ = Appearance::System;
  std::map<std::string, Ref<WebKitWebContext>> contexts_;  // by store folder below webview_dir_
  // The website data of each store folder; the UI context may share one
  // with a profile's context.
  std::map<std::string, Ref<WebKitWebsiteDataManager>> managers_;
  std::optional<Uuid> ui_store_;               // the profile store the UI context shares
  std::optional<std::string> automation_key_;  // the driven context's key, as in contexts_
  bool third_party_cookies_blocked_ = true;
  bool pages_report_ = true;                // every context's web processes load the browser's module
  std::vector<std::string> own_variables_;  // see keep_from_programs
#ifdef ORVEL_TEST_SEAMS
  std::optional<TestSiteProxy> test_site_proxy_;
#endif
  AutomationHost automation_host_;
  std::vector<const WebView*> closed_;  // driven views whose pages closed, not yet reported
  guint closed_idle_ = 0;
};

}  // namespace orvel::platform::gtk
