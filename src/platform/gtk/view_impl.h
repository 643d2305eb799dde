#pragma once

#include <webkit2/webkit2.h>

#include <deque>
#include <map>
#include <set>
#include <utility>

#include "platform/gtk/context_menu.h"
#include "platform/gtk/glib_util.h"
#include "platform/gtk/ipc_bridge.h"
#include "platform/platform.h"
#include "platform/window_gate.h"

namespace orvel::platform::gtk {

class GtkPlatform;
class WindowImpl;

class ViewImpl final : public WebView {
 public:
  // `related`: a live view of the same data store whose web process this
  // one shares, or none.
  ViewImpl(GtkPlatform& platform, WindowImpl& window, ViewSpec spec, ViewImpl* related = nullptr);
  ~ViewImpl() override;
  ViewImpl(const ViewImpl&) = delete;
  ViewImpl& operator=(const ViewImpl&) = delete;

  std::string url() const override;
  std::string committed_url() const override { return committed_url_.value_or(""); }
  bool loading() const override;
  bool can_go(int delta) const override;
  std::optional<bool> playing_audio() const override;
  bool load(const std::string& url) override;
  void reload(bool from_origin) override;
  void stop() override;
  void terminate_web_process() override;
  void go(int delta) override;
  Bytes history_state() const override;
  void download_url(const std::string& url) override;
  void place(RectPt frame) override;
  void hide() override;
  void focus() override;
  Status move_to(Window& window) override;
  void set_background(uint32_t rgba) override;
  // Paints beneath the committed document what its colour scheme asks for.
  void follow_canvas();
  bool set_zoom(double factor) override;
  bool set_muted(bool muted) override;
  void evaluate(const std::string& js, ScriptWorld world, std::function<void(std::string json)> done = {}) override;
  void ask_responsive(std::function<void()> answered) override;
  void find(const std::string& text, bool backwards) override;
  void show_inspector() override;
  void print() override;
  void clear_website_data(std::function<void()> done) override;
  void set_rule_list(std::shared_ptr<RuleList> list) override;
  void release_navigations() override;
  void settle_held_downloads(bool go) override;
  void snapshot(double width_pt, std::function<void(std::optional<Bytes> png)> done) override;
  void run_menu_command(int32_t command) override;
  uint32_t page_id() const override { return page_id_; }
  // The web process the view's page last said it runs in; 0 while none has
  // or once it ended.
  uint32_t web_process() const { return web_process_; }
  void page_source(std::function<void(std::optional<Bytes> bytes)> done) override;
  void save_page() override;

  const ViewHooks& hooks() const { return spec_.hooks; }
  ViewSpec::Store store() const { return spec_.store; }
  const Uuid& store_id() const { return spec_.store_id; }
  WebKitWebView* widget() const { return view_.get(); }
  // A context menu is complete: its commands become the view's, and the
  // browser hears of it.
  void post_context_menu(ReadMenu menu);
  // Whether the user clicked or pressed a key in the view since the last
  // call; each such input counts for one download (view_downloads.cpp).
  bool take_gesture() { return std::exchange(input_since_download_, false); }
  // A download of the page that waits for settle_held_downloads.
  void hold_download(WebKitDownload* download);

 private:
  static void on_title(GObject*, GParamSpec*, gpointer self);
  void report_title();
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static void on_responsive(GObject*, GParamSpec*, gpointer self);
  static gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self);
  void reload_after_end();
  // Runs the navigation `go` asks for, first answering a question the page
  // waits on; `go` runs again on a fresh process when the page only asks on.
  void navigate_past_questions(const std::function<void()>& go);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static gboolean on_input(GtkWidget*, GdkEvent* event, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_load_event_after(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static void on_load_property(GObject*, GParamSpec*, gpointer self);
  static void on_history_changed(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer removed, gpointer self);
  void report_history();
  void report_load_moved();
  static void on_insecure_content(WebKitWebView*, WebKitInsecureContentEvent, gpointer self);
  static gboolean on_tls_errors(WebKitWebView*, const gchar* uri, GTlsCertificate*, GTlsCertificateFlags errors,
                                gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const gchar* uri, GError* error, gpointer self);
  // Puts the browser's page for a failed load in place (view_failure.cpp).
  void show_failure(const char* uri, net::NetError error);
  static gboolean on_enter_fullscreen(WebKitWebView*, gpointer self);
  static gboolean on_leave_fullscreen(WebKitWebView*, gpointer self);
  static void on_layer_allocate(GtkWidget*, GdkRectangle* a, gpointer self);
  static void on_close(WebKitWebView*, gpointer self);
  static gboolean on_query_tooltip(GtkWidget* widget, gint, gint, gboolean, GtkTooltip*, gpointer self);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent* event, WebKitHitTestResult* hit,
                                  gpointer self);
  void open_context_menu(WebKitContextMenu* menu, GdkEvent* event, WebKitHitTestResult* hit);
  // Menu entries the browser carries out itself (view_menu.cpp).
  static void on_resource_started(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*, gpointer self);
  void copy_image(const std::string& url);
  void copy_frame();
  // The engine's own gate for windows a script asks for without a click.
  void allow_windows_without_gesture(bool allow);
  // The document a request of the page is judged by, as the hooks take it.
  std::optional<std::string> asking_document() const;
  // Whether the navigation is one the browser itself asked for; the first
  // decision that matches the ask uses it up.
  bool browser_asked(WebKitNavigationAction* action, std::string_view uri);
  // Whether the HTTPS-only hook drops the main frame's load of `uri`.
  bool drops_insecure(std::string_view uri, bool own);
  gboolean decide_response(WebKitResponsePolicyDecision* decision);
  void watch_user_input();
  void user_pressed();
  void attach_to(WindowImpl& window);
  void detach();
  void apply_frame();

  GtkPlatform& platform_;
  WindowImpl* window_;
  ViewSpec spec_;
  Ref<WebKitWebView> view_;
  Ref<WebKitUserContentManager> content_;
  Ref<GCancellable> cancel_;                                 // pending script results and snapshots of this view
  std::vector<Ref<WebKitPolicyDecision>> held_navigations_;  // answered by release_navigations
  std::vector<Ref<WebKitDownload>> held_downloads_;          // answered by settle_held_downloads
  bool input_since_download_ = false;
  BridgeHandler deliver_;
  gulong layer_handler_ = 0;
  // The address of the document the main frame committed last, and whether
  // a main-frame navigation has started since: what a window request is
  // judged by, as the engine does not say which document made it.
  std::optional<std::string> committed_url_;
  bool navigation_pending_ = false;
  // The windows the page may still open, by the user's presses on the view.
  WindowGate window_gate_;
  std::set<guint16> held_keys_;  // hardware keycodes pressed and not released
  // The reloads after an ended web process within the current minute.
  int64_t reloads_since_us_ = 0;
  int reloads_ = 0;
  // The colour asked for is what shows where there is no page yet; once a
  // document commits, a page draws on white, as its author expects, unless
  // it asks for a dark colour scheme.
  std::optional<GdkRGBA> under_page_;
  // The failed address whose page show_failure loaded, until it commits.
  std::optional<std::string> failure_url_;
  // The address of the last load the browser asked for, and whether it
  // asked to move through the history, until the engine decides it.
  std::optional<std::string> asked_url_;
  // The plain address of the browser's own load the HTTPS-only hook let go,
  // until its answer comes.
  std::optional<std::string> asked_insecure_;
  bool asked_history_ = false;
  bool ending_held_page_ = false;  // the process ends to take the view past a page that keeps asking
  std::string last_find_;
  std::shared_ptr<RuleList> rules_;
  // What the entries of the last context menu run, by command number.
  std::map<int32_t, MenuCommand> menu_commands_;
  uint32_t page_id_ = 0;
  uint32_t web_process_ = 0;
  // The engine empties the title when the page's process ends; the view
  // goes on naming the page it showed until the next document commits.
  bool title_held_ = false;
  // What the committed document loaded last, newest at the back: a
  // picture the menu copies comes from here, as the page got it. A page
  // that goes on loading keeps only its latest few hundred.
  std::deque<Ref<WebKitWebResource>> resources_;
};

}  // namespace orvel::platform::gtk
