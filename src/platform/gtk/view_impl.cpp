#include "platform/gtk/view_impl.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>
#include <utility>

#include "platform/gtk/automation.h"
#include "platform/gtk/blocked_requests.h"
#include "platform/gtk/certificate.h"
#include "platform/gtk/platform_impl.h"
#include "platform/gtk/popup_window.h"
#include "platform/gtk/rule_store.h"
#include "platform/gtk/script_dialog.h"
#include "platform/gtk/snapshot.h"
#include "platform/gtk/view_history.h"
#include "platform/gtk/web_processes.h"
#include "platform/gtk/website_data.h"
#include "platform/gtk/window_impl.h"

namespace orvel::platform::gtk {

namespace {

// Turns on one of the engine's features by its identifier; an engine
// without it goes on as it is.
void enable_feature(WebKitSettings* settings, std::string_view identifier) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    const char* id = webkit_feature_get_identifier(feature);
    if (id && identifier == id) webkit_settings_set_feature_enabled(settings, feature, TRUE);
  }
  webkit_feature_list_unref(features);
}

WebKitSettings* make_settings(const ViewSpec& spec) {
  WebKitSettings* settings = webkit_settings_new();
  g_object_set(settings, "enable-developer-extras", spec.dev_extras, "enable-back-forward-navigation-gestures", TRUE,
               "enable-fullscreen", TRUE, "javascript-can-open-windows-automatically", spec.windows_without_gesture,
               "media-playback-requires-user-gesture", FALSE, nullptr);
  if (!spec.user_agent.empty()) webkit_settings_set_user_agent(settings, spec.user_agent.c_str());
  if (spec.store != ViewSpec::Ui) enable_feature(settings, "LinkPrefetch");
  // The browser's own pages are small documents that change a few boxes at
  // a time; drawn without the engine's compositor their shared web process
  // needs no GL context and no layer buffers at the window's size, about a
  // hundred megabytes less for the same pixels.
  if (spec.store == ViewSpec::Ui)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

// Results that have a JSON form, as a page's script result is read
// elsewhere in the browser: errors, undefined, functions, dates and
// non-finite numbers have none.
std::string json_of(JSCValue* value) {
  if (!value || jsc_value_is_undefined(value) || jsc_value_is_function(value)) return {};
  if (jsc_value_is_number(value) && !std::isfinite(jsc_value_to_double(value))) return {};
  if (jsc_value_is_object(value) && jsc_value_object_is_instance_of(value, "Date")) return {};
  return take_string(jsc_value_to_json(value, 0));
}

struct Evaluation {
  std::function<void(std::string)> done;
};

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  std::string json = error ? std::string() : json_of(value);
  if (error) g_error_free(error);
  if (value) g_object_unref(value);
  if (!cancelled && evaluation->done) guarded("script result", [&] { evaluation->done(json); });
}

// A context menu waiting for what only the engine's later answers give:
// whether undo and redo are possible in the field, and the selected text.
struct PendingMenu {
  ViewImpl* view;
  ReadMenu menu;
  int waiting = 0;
  bool cancelled = false;
  bool can_undo = false, can_redo = false;
};

struct MenuStep {
  enum Kind { Undo, Redo, Selection };
  PendingMenu* pending;
  Kind kind;
};

void step_done(std::unique_ptr<MenuStep> step, GError* error) {
  PendingMenu* pending = step->pending;
  if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) pending->cancelled = true;
  if (error) g_error_free(error);
  if (--pending->waiting > 0) return;
  std::unique_ptr<PendingMenu> done(pending);
  if (done->cancelled) return;  // the view is gone
  if (done->menu.request.target.editable) add_undo_redo(done->menu, done->can_undo, done->can_redo);
  guarded("context menu", [&] { done->view->post_context_menu(std::move(done->menu)); });
}

void on_can_edit(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<MenuStep> step(static_cast<MenuStep*>(data));
  GError* error = nullptr;
  const bool can = webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(source), result, &error);
  (step->kind == MenuStep::Undo ? step->pending->can_undo : step->pending->can_redo) = can && !error;
  step_done(std::move(step), error);
}

void on_selection(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<MenuStep> step(static_cast<MenuStep*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value && !error && jsc_value_is_string(value)) {
    step->pending->menu.request.target.selection = take_string(jsc_value_to_string(value));
  }
  if (value) g_object_unref(value);
  step_done(std::move(step), error);
}

// A link the user sends to a new tab: the middle button, or the primary
// one with Ctrl; with Shift as well the tab comes to the front (true).
// Nothing for any other navigation.
std::optional<bool> new_tab_click(WebKitNavigationAction* action) {
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) return std::nullopt;
  const guint button = webkit_navigation_action_get_mouse_button(action);
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  if (button != 2 && !(button == 1 && (modifiers & GDK_CONTROL_MASK))) return std::nullopt;
  return (modifiers & GDK_SHIFT_MASK) != 0;
}

// The selection is read in a world of its own, where the page's scripts
// cannot stand in for the functions it calls.
constexpr const char* kSelectionScript = "String(window.getSelection ? window.getSelection() : '')";
constexpr const char* kSelectionWorld = "orvel-context-menu";

}  // namespace

ViewImpl::ViewImpl(GtkPlatform& platform, WindowImpl& window, ViewSpec spec, ViewImpl* related)
    : platform_(platform),
      window_(&window),
      spec_(std::move(spec)),
      cancel_(Ref<GCancellable>::take(g_cancellable_new())) {
  WebKitWebContext* context = platform.context_for(spec_.store, spec_.store_id);
  content_ = Ref<WebKitUserContentManager>::take(webkit_user_content_manager_new());
  install_message_bridge(content_.get());
  for (const auto& script : spec_.start_scripts) add_start_script(content_.get(), script.text, script.world);
  WebKitSettings* settings = make_settings(spec_);
  // A related view takes the context, the web process and, for a private
  // view, the data store of the view it names; the engine refuses an
  // is-ephemeral of its own next to it.
  spec_.related = nullptr;
  // WebDriver sees only the views built for it; a related view takes that
  // from the view it names.
  const gboolean driven = platform.automated(spec_.store, spec_.store_id);
  auto* widget = GTK_WIDGET(
      related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related->view_.get(), "user-content-manager",
                             content_.get(), "settings", settings, nullptr)
              : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_.get(),
                             "settings", settings, "is-ephemeral", spec_.store == ViewSpec::Ephemeral,
                             "is-controlled-by-automation", driven, nullptr));
  g_object_unref(settings);
  view_ = Ref<WebKitWebView>::take(WEBKIT_WEB_VIEW(g_object_ref_sink(widget)));
  // A private view's data manager is its own, made with the view.
  if (spec_.store == ViewSpec::Ephemeral)
    platform.apply_cookie_policy(webkit_web_view_get_website_data_manager(view_.get()));

  deliver_ = [this](std::string doc_url, std::string text, bool from_helper) {
    if (spec_.hooks.message) spec_.hooks.message(std::move(doc_url), std::move(text), from_helper);
  };
  connect_message_bridge(content_.get(), &deliver_);
  g_signal_connect(widget, "notify::title", G_CALLBACK(on_title), this);
  g_signal_connect(widget, "web-process-terminated", G_CALLBACK(on_terminated), this);
  g_signal_connect(widget, "notify::is-web-process-responsive", G_CALLBACK(on_responsive), this);
  g_signal_connect(widget, "user-message-received", G_CALLBACK(on_user_message), this);
  // The engine's ids count up from 1 over the run; a view keeps the one it
  // was made with, whichever process its page moves to.
  page_id_ = static_cast<uint32_t>(webkit_web_view_get_page_id(view_.get()));
  g_signal_connect(widget, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(widget, "create", G_CALLBACK(on_create), this);
  g_signal_connect(widget, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect_after(widget, "load-changed", G_CALLBACK(on_load_event_after), this);
  g_signal_connect(widget, "notify::is-loading", G_CALLBACK(on_load_property), this);
  g_signal_connect(widget, "notify::uri", G_CALLBACK(on_load_property), this);
  g_signal_connect(widget, "notify::is-playing-audio", G_CALLBACK(on_load_property), this);
  // Items added or dropped, and the current one moving back or forward.
  g_signal_connect(webkit_web_view_get_back_forward_list(view_.get()), "changed", G_CALLBACK(on_history_changed), this);
  g_signal_connect(widget, "insecure-content-detected", G_CALLBACK(on_insecure_content), this);
  g_signal_connect(widget, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), this);
  g_signal_connect(widget, "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(widget, "enter-fullscreen", G_CALLBACK(on_enter_fullscreen), this);
  g_signal_connect(widget, "leave-fullscreen", G_CALLBACK(on_leave_fullscreen), this);
  // A session closing one of its windows asks the view to close; without
  // an answer the window stays and the session cannot end.
  if (driven) {
    g_signal_connect(widget, "close", G_CALLBACK(on_close), this);
    keep_focus_from_session(view_.get());
  }
  g_signal_connect(widget, "context-menu", G_CALLBACK(on_context_menu), this);
  g_signal_connect(widget, "resource-load-started", G_CALLBACK(on_resource_started), this);
  g_signal_connect(widget, "query-tooltip", G_CALLBACK(on_query_tooltip), this);
  watch_user_input();
  watch_blocked_requests(*this);
  answer_script_dialogs(view_.get());
  platform_.add_view(view_.get(), this);
  attach_to(window);
  if (window.transparent()) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_.get(), &clear);
  }
  // A tab brought back goes to its own history's entry: a move through the
  // history the browser asked for, like its loads.
  if (restore_view_history(view_.get(), spec_.history)) {
    asked_history_ = true;
  } else if (!spec_.url.empty()) {
    asked_url_ = spec_.url;
    webkit_web_view_load_uri(view_.get(), spec_.url.c_str());
  }
}

ViewImpl::~ViewImpl() {
  g_cancellable_cancel(cancel_.get());
  for (const auto& decision : held_navigations_) webkit_policy_decision_ignore(decision.get());
  held_navigations_.clear();
  settle_held_downloads(false);
  platform_.remove_view(view_.get());
  g_signal_handlers_disconnect_by_data(content_.get(), &deliver_);
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(view_.get()), this);
  detach();
  gtk_widget_destroy(GTK_WIDGET(view_.get()));
}

void ViewImpl::attach_to(WindowImpl& window) {
  window_ = &window;
  GtkWidget* widget = GTK_WIDGET(view_.get());
  gtk_widget_set_no_show_all(widget, TRUE);
  gtk_layout_put(GTK_LAYOUT(window.layer()), widget, 0, 0);
  layer_handler_ = g_signal_connect(window.layer(), "size-allocate", G_CALLBACK(on_layer_allocate), this);
  apply_frame();
}

void ViewImpl::detach() {
  GtkWidget* widget = GTK_WIDGET(view_.get());
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (layer_handler_ && parent) g_signal_handler_disconnect(parent, layer_handler_);
  layer_handler_ = 0;
  if (parent) gtk_container_remove(GTK_CONTAINER(parent), widget);
}

void ViewImpl::apply_frame() {
  GtkWidget* widget = GTK_WIDGET(view_.get());
  GtkWidget* layer = gtk_widget_get_parent(widget);
  if (!layer) return;
  RectPt f;
  if (spec_.frame) {
    f = *spec_.frame;
  } else {
    GtkAllocation a;
    gtk_widget_get_allocation(layer, &a);
    f = {0, 0, static_cast<double>(std::max(a.width, 1)), static_cast<double>(std::max(a.height, 1))};
  }
  gtk_layout_move(GTK_LAYOUT(layer), widget, static_cast<int>(std::lround(f.x)), static_cast<int>(std::lround(f.y)));
  gtk_widget_set_size_request(widget, std::max(1, static_cast<int>(std::lround(f.w))),
                              std::max(1, static_cast<int>(std::lround(f.h))));
}

void ViewImpl::on_layer_allocate(GtkWidget*, GdkRectangle*, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  if (!self->spec_.frame) self->apply_frame();
}

// Runs ahead of the engine's own handler, which shows the page's tooltip
// whenever it has one; stopping the emission leaves the tooltip down.
gboolean ViewImpl::on_query_tooltip(GtkWidget* widget, gint, gint, gboolean, GtkTooltip*, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  if (self->window_ && self->window_->tooltips_muted()) g_signal_stop_emission_by_name(widget, "query-tooltip");
  return FALSE;
}

gboolean ViewImpl::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent* event, WebKitHitTestResult* hit,
                                   gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  // The engine's own menu never shows; views without the hook (the
  // browser's own pages) get no menu at all.
  if (self->spec_.hooks.context_menu) guarded("context menu", [&] { self->open_context_menu(menu, event, hit); });
  return TRUE;
}

void ViewImpl::open_context_menu(WebKitContextMenu* menu, GdkEvent* event, WebKitHitTestResult* hit) {
  auto pending = std::make_unique<PendingMenu>(PendingMenu{.view = this, .menu = read_context_menu(menu, hit)});
  gdouble x = 0, y = 0;
  if (event && gdk_event_get_coords(event, &x, &y)) {
    const double scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_.get()));
    pending->menu.request.x = static_cast<int32_t>(std::lround(x * scale));
    pending->menu.request.y = static_cast<int32_t>(std::lround(y * scale));
  }
  pending->menu.request.target.pageUrl = url();
  add_browser_entries(pending->menu);
  const bool editable = pending->menu.request.target.editable;
  const bool selection = webkit_hit_test_result_context_is_selection(hit);
  if (!editable && !selection) return post_context_menu(std::move(pending->menu));
  pending->waiting = (editable ? 2 : 0) + (selection ? 1 : 0);
  PendingMenu* p = pending.release();  // the last step's answer frees it
  if (editable) {
    webkit_web_view_can_execute_editing_command(view_.get(), WEBKIT_EDITING_COMMAND_UNDO, cancel_.get(), on_can_edit,
                                                new MenuStep{p, MenuStep::Undo});
    webkit_web_view_can_execute_editing_command(view_.get(), WEBKIT_EDITING_COMMAND_REDO, cancel_.get(), on_can_edit,
                                                new MenuStep{p, MenuStep::Redo});
  }
  if (selection) {
    webkit_web_view_evaluate_javascript(view_.get(), kSelectionScript, -1, kSelectionWorld, nullptr, cancel_.get(),
                                        on_selection, new MenuStep{p, MenuStep::Selection});
  }
}

void ViewImpl::post_context_menu(ReadMenu menu) {
  menu_commands_ = std::move(menu.commands);
  if (spec_.hooks.context_menu) spec_.hooks.context_menu(std::move(menu.request));
}

void ViewImpl::run_menu_command(int32_t command) {
  const auto it = menu_commands_.find(command);
  if (it == menu_commands_.end()) return;
  const MenuCommand& c = it->second;
  switch (c.kind) {
    case MenuCommand::Editing: webkit_web_view_execute_editing_command(view_.get(), c.arg.c_str()); break;
    case MenuCommand::InsertText:
      // Replaces the misspelt word, which the right-click selected.
      webkit_web_view_execute_editing_command_with_argument(view_.get(), "InsertText", c.arg.c_str());
      break;
    case MenuCommand::Copy: platform_.copy_text(c.arg); break;
    case MenuCommand::Inspect: show_inspector(); break;
    case MenuCommand::Download: download_url(c.arg); break;
    case MenuCommand::CopyImage: copy_image(c.arg); break;
    case MenuCommand::MediaScript: evaluate(c.arg, ScriptWorld::Helper); break;
    case MenuCommand::CopyFrame: copy_frame(); break;
    case MenuCommand::SavePage: save_page(); break;
  }
}

void ViewImpl::allow_windows_without_gesture(bool allow) {
  WebKitSettings* settings = webkit_web_view_get_settings(view_.get());
  if (webkit_settings_get_javascript_can_open_windows_automatically(settings) != allow)
    webkit_settings_set_javascript_can_open_windows_automatically(settings, allow);
}

void ViewImpl::on_close(WebKitWebView*, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  self->platform_.automation_closed(self);
}

void ViewImpl::on_title(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  if (self->title_held_) return;
  self->report_title();
}

void ViewImpl::report_title() {
  guarded("title", [&] {
    const char* title = webkit_web_view_get_title(view_.get());
    if (spec_.hooks.title) spec_.hooks.title(title ? title : "");
  });
}

namespace {

// Why the engine says a view's web process ended, for the log: a crash
// and the engine's own memory limit look the same to the user otherwise.
std::string_view termination_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "bị lỗi";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "vượt giới hạn bộ nhớ";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "trình duyệt yêu cầu";
  }
  return "không rõ";
}

}  // namespace

void ViewImpl::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  log::warn(kLogTarget, fmt::format("trang {}: tiến trình web {} đã dừng: {}", self->page_id_, self->web_process_,
                                    termination_reason(reason)));
  self->committed_url_.reset();
  self->web_process_ = 0;
  self->title_held_ = true;
  // Ended on the way to the page the browser asked for, which loads in a
  // fresh process: nothing the tab must hear of as a crash.
  if (self->ending_held_page_) return;
  if (self->spec_.reload_when_ended) self->reload_after_end();
  guarded("process ended", [&] {
    if (self->spec_.hooks.process_ended) self->spec_.hooks.process_ended();
  });
}

void ViewImpl::on_responsive(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  guarded("responsiveness", [&] {
    const bool responsive = webkit_web_view_get_is_web_process_responsive(self->view_.get());
    if (self->spec_.hooks.responsiveness) self->spec_.hooks.responsiveness(responsive);
  });
}

gboolean ViewImpl::on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  const std::optional<uint32_t> pid = reported_web_process(message);
  if (!pid) return FALSE;
  static_cast<ViewImpl*>(data)->web_process_ = *pid;
  return TRUE;
}

void ViewImpl::reload_after_end() {
  // A page that takes its process down as it loads would otherwise start
  // process after process.
  constexpr int kMostReloads = 3;
  constexpr int64_t kReloadSpanUs = 60'000'000;
  const int64_t now = g_get_monotonic_time();
  if (now - reloads_since_us_ > kReloadSpanUs) {
    reloads_since_us_ = now;
    reloads_ = 0;
  }
  if (++reloads_ > kMostReloads) {
    log::warn(kLogTarget, fmt::format("khung {}: tiến trình web cứ dừng lại; không tải lại nữa", spec_.name));
    return;
  }
  log::warn(kLogTarget, fmt::format("khung {}: tiến trình web đã dừng; tải lại trang", spec_.name));
  webkit_web_view_reload(view_.get());
}

// The address at commit is the one the document came from: during the
// provisional load the view already shows the address asked for. Until the
// commit, the document that shows may be the old one or, any moment, the
// new one. A load that ends without committing (stopped, or turned into
// a download) leaves the old document in place.
void ViewImpl::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  if (event == WEBKIT_LOAD_STARTED) self->navigation_pending_ = true;
  if (event == WEBKIT_LOAD_FINISHED && !webkit_web_view_is_loading(view)) self->navigation_pending_ = false;
  if (event == WEBKIT_LOAD_FINISHED) self->follow_canvas();
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  std::string url = uri ? uri : "";
  self->committed_url_ = url;
  self->navigation_pending_ = false;
  self->window_gate_.new_document();
  if (std::exchange(self->title_held_, false)) self->report_title();
  self->resources_.clear();
  if (self->spec_.hooks.windows_without_gesture) {
    guarded("window permission",
            [&] { self->allow_windows_without_gesture(self->spec_.hooks.windows_without_gesture(url)); });
  }
  self->follow_canvas();
  if (self->failure_url_ && std::exchange(self->failure_url_, std::nullopt) == url) {
    if (self->spec_.hooks.failure_shown) guarded("failure shown", [&] { self->spec_.hooks.failure_shown(url); });
    return;
  }
  if (!self->spec_.hooks.committed) return;
  guarded("commit", [&] {
    std::optional<PageCertificate> certificate;
    if (url.starts_with("https:")) {
      GTlsCertificate* tls = nullptr;
      GTlsCertificateFlags errors{};
      certificate = webkit_web_view_get_tls_info(view, &tls, &errors) ? page_certificate(tls) : PageCertificate{};
    }
    self->spec_.hooks.committed(std::move(url), std::move(certificate));
  });
}

void ViewImpl::on_load_event_after(WebKitWebView*, WebKitLoadEvent, gpointer data) {
  static_cast<ViewImpl*>(data)->report_load_moved();
}

void ViewImpl::on_load_property(GObject*, GParamSpec*, gpointer data) {
  static_cast<ViewImpl*>(data)->report_load_moved();
}

void ViewImpl::report_load_moved() {
  guarded("load", [&] {
    if (spec_.hooks.load_moved) spec_.hooks.load_moved();
  });
}

void ViewImpl::on_history_changed(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data) {
  static_cast<ViewImpl*>(data)->report_history();
}

void ViewImpl::report_history() {
  guarded("history", [&] {
    if (spec_.hooks.history_changed) spec_.hooks.history_changed(can_go(-1), can_go(1));
  });
}

void ViewImpl::on_insecure_content(WebKitWebView*, WebKitInsecureContentEvent, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  guarded("insecure content", [&] {
    if (self->spec_.hooks.insecure_content) self->spec_.hooks.insecure_content();
  });
  self->report_load_moved();
}

// The load has failed already (the engine's policy is to fail on an
// untrusted certificate). Handling the signal keeps the engine from loading
// its own error page over the failed address; the browser's takes its place.
gboolean ViewImpl::on_tls_errors(WebKitWebView*, const gchar* uri, GTlsCertificate*, GTlsCertificateFlags errors,
                                 gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  guarded("certificate error", [&] {
    if (self->spec_.hooks.cert_error) self->spec_.hooks.cert_error(uri ? uri : "", cert_problem(errors));
    self->show_failure(uri, net::NetError::Certificate);
  });
  return TRUE;
}

// The hook only learns of it: the engine's own handling then puts the
// window in and out of fullscreen.
gboolean ViewImpl::on_enter_fullscreen(WebKitWebView*, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  guarded("fullscreen", [&] {
    if (self->spec_.hooks.fullscreen) self->spec_.hooks.fullscreen(true);
  });
  return FALSE;
}

gboolean ViewImpl::on_leave_fullscreen(WebKitWebView*, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  guarded("fullscreen", [&] {
    if (self->spec_.hooks.fullscreen) self->spec_.hooks.fullscreen(false);
  });
  return FALSE;
}

gboolean ViewImpl::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  const ViewHooks& hooks = self->spec_.hooks;
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
    return guarded("response policy", [&] { return self->decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision)); });
  const bool window_asked = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !window_asked) return FALSE;
  return guarded("navigation policy", [&]() -> gboolean {
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    // Only a click the page left to the engine comes here: one it cancelled
    // never becomes a navigation.
    if (const std::optional<bool> front = new_tab_click(action); front && hooks.link_in_new_tab) {
      webkit_policy_decision_ignore(decision);
      hooks.link_in_new_tab(uri ? uri : "", self->asking_document(), *front);
      return TRUE;
    }
    // A window the page asks for is decided when the engine wants it made.
    if (window_asked) return FALSE;
    // The engine does not say which document started a navigation, only
    // the view's: the one committed in the main frame is what asks, for its
    // frames too; a redirect is the answer of a server.
    const WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
    const bool asked = self->browser_asked(action, uri ? uri : "");
    if (hooks.allow_document_navigation && !asked) {
      const bool redirect = webkit_navigation_action_is_redirect(action);
      if (!hooks.allow_document_navigation(uri ? uri : "", redirect ? std::nullopt : self->asking_document())) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
    }
    if (hooks.rewrite_navigation) {
      if (std::optional<std::string> instead = hooks.rewrite_navigation(uri ? uri : "")) {
        webkit_policy_decision_ignore(decision);
        self->load(*instead);
        return TRUE;
      }
    }
    if (hooks.allow_navigation && !hooks.allow_navigation(uri ? uri : "")) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    // Only the browser's own loads are known to be the main frame's here;
    // an entry of the history is shown as it was.
    if (asked && kind != WEBKIT_NAVIGATION_TYPE_BACK_FORWARD && self->drops_insecure(uri ? uri : "", true)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    // Told before the request leaves, so what the view blocks can follow
    // the page it is going to.
    if (hooks.navigation_decided) hooks.navigation_decided(uri ? uri : "");
    // The engine does not say whether the navigation is the main frame's:
    // a yes here only opens the gate early, the commit sets it for good.
    if (hooks.windows_without_gesture && hooks.windows_without_gesture(uri ? uri : "")) {
      self->allow_windows_without_gesture(true);
    }
    if (hooks.hold_navigation && hooks.hold_navigation()) {
      self->held_navigations_.push_back(Ref<WebKitPolicyDecision>::share(decision));
      return TRUE;
    }
    return FALSE;
  });
}

bool ViewImpl::drops_insecure(std::string_view uri, bool own) {
  const ViewHooks& hooks = spec_.hooks;
  if (!hooks.insecure_navigation || !uri.starts_with("http:")) return false;
  if (hooks.insecure_navigation(std::string(uri), own)) return true;
  asked_insecure_ = std::string(uri);
  return false;
}

// The main frame's answer over plain http to a navigation its page started
// (or a redirect led to): the first moment the engine names the frame.
// Refused, nothing of it is shown; every other answer goes the engine's
// way (shown, or downloaded).
gboolean ViewImpl::decide_response(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return FALSE;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  const char* uri = response ? webkit_uri_response_get_uri(response) : nullptr;
  // The browser's own load was asked already, before it left.
  if (uri && std::exchange(asked_insecure_, std::nullopt) == uri) return FALSE;
  // A form's post has left already; asked again over https it would go
  // without its body, so its answer is shown as it came.
  WebKitURIRequest* request = webkit_response_policy_decision_get_request(decision);
  const char* method = request ? webkit_uri_request_get_http_method(request) : nullptr;
  if (method && std::string_view(method) != "GET" && std::string_view(method) != "HEAD") return FALSE;
  if (!uri || !drops_insecure(uri, false)) return FALSE;
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  return TRUE;
}

void ViewImpl::release_navigations() {
  std::vector<Ref<WebKitPolicyDecision>> held = std::move(held_navigations_);
  held_navigations_.clear();
  for (const auto& decision : held) webkit_policy_decision_use(decision.get());
}

GtkWidget* ViewImpl::on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  return guarded("new window", [&]() -> GtkWidget* {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    const ViewHooks& hooks = self->spec_.hooks;
    const std::optional<std::string> asking = self->asking_document();
    // The engine's gate may still stand open for the document before: a
    // request without a click counts only from a document allowed it. Past
    // that the view's own gate decides, whatever the page's scripts did.
    const bool gesture = webkit_navigation_action_is_user_gesture(action);
    const bool without_gesture = hooks.windows_without_gesture ? asking && hooks.windows_without_gesture(*asking)
                                                               : self->spec_.windows_without_gesture;
    if (!gesture && !without_gesture) return nullptr;
    const WindowGate::Answer answer = self->window_gate_.ask(self->platform_.now(), gesture, without_gesture);
    if (!answer.open) {
      if (answer.report && hooks.window_refused) hooks.window_refused(uri ? uri : "");
      return nullptr;
    }
    if (!hooks.new_window || !hooks.new_window(uri ? uri : "", asking)) return nullptr;
    return open_popup_window(view);
  });
}

// Only what the user did reaches the widget: a page's script can click
// and type into its own document, but its events never come this way.
void ViewImpl::watch_user_input() {
  GtkWidget* widget = GTK_WIDGET(view_.get());
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_TOUCH_MASK |
                                    GDK_FOCUS_CHANGE_MASK);
  g_signal_connect(widget, "event", G_CALLBACK(on_input), this);
}

void ViewImpl::user_pressed() {
  window_gate_.press();
  input_since_download_ = true;
}

// What the user does to the page itself, seen before the page sees it: a
// press lets the page open one window and start one download. A key held
// down repeats its press and counts once; a modifier alone counts for
// nothing.
gboolean ViewImpl::on_input(GtkWidget*, GdkEvent* event, gpointer data) {
  auto* self = static_cast<ViewImpl*>(data);
  switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_TOUCH_BEGIN: self->user_pressed(); break;
    case GDK_KEY_PRESS:
      if (!event->key.is_modifier && self->held_keys_.insert(event->key.hardware_keycode).second) self->user_pressed();
      break;
    case GDK_KEY_RELEASE: self->held_keys_.erase(event->key.hardware_keycode); break;
    case GDK_FOCUS_CHANGE:
      // The releases of keys held while the focus leaves go elsewhere.
      if (!event->focus_change.in) self->held_keys_.clear();
      break;
    default: break;
  }
  return FALSE;
}

bool ViewImpl::browser_asked(WebKitNavigationAction* action, std::string_view uri) {
  if (webkit_navigation_action_is_redirect(action)) return false;
  const WebKitNavigationType type = webkit_navigation_action_get_navigation_type(action);
  if (type == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD && asked_history_) {
    asked_history_ = false;
    return true;
  }
  // The engine may add the root path to the address it was given.
  const bool same =
      asked_url_ && (uri == *asked_url_ || (uri.ends_with('/') && uri.substr(0, uri.size() - 1) == *asked_url_));
  if ((type != WEBKIT_NAVIGATION_TYPE_OTHER && type != WEBKIT_NAVIGATION_TYPE_RELOAD) || !same) return false;
  asked_url_.reset();
  return true;
}

std::optional<std::string> ViewImpl::asking_document() const {
  if (navigation_pending_) return std::nullopt;
  return committed_url_;
}

std::string ViewImpl::url() const {
  const char* uri = webkit_web_view_get_uri(view_.get());
  return uri ? uri : "";
}

bool ViewImpl::loading() const {
  return webkit_web_view_is_loading(view_.get());
}

bool ViewImpl::can_go(int delta) const {
  if (delta < 0) return webkit_web_view_can_go_back(view_.get());
  return delta > 0 && webkit_web_view_can_go_forward(view_.get());
}

std::optional<bool> ViewImpl::playing_audio() const {
  return webkit_web_view_is_playing_audio(view_.get());
}

bool ViewImpl::load(const std::string& url) {
  if (!g_uri_is_valid(url.c_str(), G_URI_FLAGS_NONE, nullptr)) return false;
  asked_url_ = url;
  navigate_past_questions([this, url] { webkit_web_view_load_uri(view_.get(), url.c_str()); });
  return true;
}

void ViewImpl::reload(bool from_origin) {
  // A view whose web process ended has no address left, and the engine
  // loads the current entry of its history again.
  std::string target = url();
  WebKitBackForwardListItem* current =
      webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(view_.get()));
  if (const char* item = current ? webkit_back_forward_list_item_get_uri(current) : nullptr; target.empty() && item)
    target = item;
  asked_url_ = std::move(target);
  navigate_past_questions([this, from_origin] {
    from_origin ? webkit_web_view_reload_bypass_cache(view_.get()) : webkit_web_view_reload(view_.get());
  });
}

void ViewImpl::navigate_past_questions(const std::function<void()>& go) {
  end_script_dialog(view_.get(), [this, alive = cancel_, go] {
    if (g_cancellable_is_cancelled(alive.get())) return;
    log::warn(kLogTarget,
              fmt::format("trang {}: trang cứ hỏi lại thay vì rời đi; dừng tiến trình web của nó", page_id_));
    ending_held_page_ = true;
    webkit_web_view_terminate_web_process(view_.get());
    ending_held_page_ = false;
    go();
  });
  go();
}

void ViewImpl::stop() {
  webkit_web_view_stop_loading(view_.get());
}

void ViewImpl::terminate_web_process() {
  webkit_web_view_terminate_web_process(view_.get());
}

void ViewImpl::go(int delta) {
  asked_history_ = can_go(delta);
  if (!asked_history_) return;
  navigate_past_questions(
      [this, delta] { delta < 0 ? webkit_web_view_go_back(view_.get()) : webkit_web_view_go_forward(view_.get()); });
}

void ViewImpl::download_url(const std::string& url) {
  // The transfer reports through the context's download watch. The engine
  // reaches the handle it returns by a bare pointer until the transfer has
  // started, so the reference is held until the transfer ends.
  if (WebKitDownload* download = webkit_web_view_download_uri(view_.get(), url.c_str()))
    platform_.hold_requested_download(download);
}

void ViewImpl::place(RectPt frame) {
  spec_.frame = frame;
  GtkWidget* widget = GTK_WIDGET(view_.get());
  // A hidden widget's new size request is not measured again: shown with
  // it, it would keep the size it had when it was hidden (a split pane's
  // half, say). Shown first, the request counts at once, and one made
  // while it was hidden (moved to another window) is measured again.
  const bool was_hidden = !gtk_widget_get_visible(widget);
  gtk_widget_show(widget);
  apply_frame();
  if (was_hidden) gtk_widget_queue_resize(widget);
  if (GdkWindow* gw = gtk_widget_get_window(widget)) gdk_window_raise(gw);
}

void ViewImpl::hide() {
  gtk_widget_hide(GTK_WIDGET(view_.get()));
}

void ViewImpl::focus() {
  grab_view_focus(view_.get());
}

Status ViewImpl::move_to(Window& window) {
  auto* target = dynamic_cast<WindowImpl*>(&window);
  if (!target || !target->layer()) return fail("the window is gone");
  Ref<WebKitWebView> keep = view_;  // the page lives on while it has no parent
  hide();
  detach();
  attach_to(*target);
  return {};
}

void ViewImpl::set_background(uint32_t rgba) {
  // The engine paints this colour beneath a page's content, not only past
  // its edges: it stands alone only until a document commits, so that an
  // opening view does not flash white.
  under_page_ =
      GdkRGBA{((rgba >> 24) & 0xFF) / 255.0, ((rgba >> 16) & 0xFF) / 255.0, ((rgba >> 8) & 0xFF) / 255.0, 1.0};
  if (committed_url_) return follow_canvas();
  webkit_web_view_set_background_color(view_.get(), &*under_page_);
}

void ViewImpl::follow_canvas() {
  if (!under_page_) return;
  // The scheme the document uses: its own or its colour-scheme meta's;
  // "light dark" goes with the desktop's preference.
  static constexpr std::string_view kUsesDark =
      "(() => { const root = document.documentElement;"
      " let s = root ? getComputedStyle(root).colorScheme : '';"
      " if (!s || s === 'normal') { const m = document.querySelector('meta[name=\"color-scheme\" i]');"
      " s = m ? m.content : ''; }"
      " const dark = /\\bdark\\b/.test(s), light = /\\blight\\b/.test(s);"
      " return dark && (!light || matchMedia('(prefers-color-scheme: dark)').matches); })()";
  evaluate(std::string(kUsesDark), ScriptWorld::Helper, [this](std::string json) {
    const GdkRGBA white{1, 1, 1, 1};
    // The answer is JSON: "true" or "false".
    const bool dark = json.starts_with('t');
    const GdkRGBA& wanted = dark && under_page_ ? *under_page_ : white;
    GdkRGBA now{};
    webkit_web_view_get_background_color(view_.get(), &now);
    if (!gdk_rgba_equal(&now, &wanted)) webkit_web_view_set_background_color(view_.get(), &wanted);
  });
}

bool ViewImpl::set_zoom(double factor) {
  if (!std::isfinite(factor) || factor <= 0) return false;
  webkit_web_view_set_zoom_level(view_.get(), factor);
  return true;
}

bool ViewImpl::set_muted(bool muted) {
  webkit_web_view_set_is_muted(view_.get(), muted);
  return true;
}

void ViewImpl::evaluate(const std::string& js, ScriptWorld world, std::function<void(std::string json)> done) {
  webkit_web_view_evaluate_javascript(view_.get(), js.c_str(), static_cast<gssize>(js.size()), world_name(world),
                                      nullptr, cancel_.get(), on_evaluated, new Evaluation{std::move(done)});
}

void ViewImpl::find(const std::string& text, bool backwards) {
  WebKitFindController* finder = webkit_web_view_get_find_controller(view_.get());
  // The same text again moves on to the next match.
  if (text == last_find_ && !text.empty()) {
    backwards ? webkit_find_controller_search_previous(finder) : webkit_find_controller_search_next(finder);
    return;
  }
  last_find_ = text;
  if (text.empty()) return webkit_find_controller_search_finish(finder);
  guint32 options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
  if (backwards) options |= WEBKIT_FIND_OPTIONS_BACKWARDS;
  webkit_find_controller_search(finder, text.c_str(), options, G_MAXUINT);
}

void ViewImpl::show_inspector() {
  webkit_web_inspector_show(webkit_web_view_get_inspector(view_.get()));
}

void ViewImpl::print() {
  WebKitPrintOperation* operation = webkit_print_operation_new(view_.get());
  GtkPageSetup* setup = gtk_page_setup_new();
  for (auto set : {gtk_page_setup_set_top_margin, gtk_page_setup_set_bottom_margin, gtk_page_setup_set_left_margin,
                   gtk_page_setup_set_right_margin})
    set(setup, 0, GTK_UNIT_POINTS);
  webkit_print_operation_set_page_setup(operation, setup);
  g_object_unref(setup);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_.get()));
  webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
  g_object_unref(operation);
}

void ViewImpl::clear_website_data(std::function<void()> done) {
  gtk::clear_website_data(webkit_web_view_get_website_data_manager(view_.get()), cancel_.get(),
                          [done = std::move(done)](const std::string&) {
                            if (done) done();
                          });
}

void ViewImpl::set_rule_list(std::shared_ptr<RuleList> list) {
  webkit_user_content_manager_remove_all_filters(content_.get());
  auto add = [&](RuleList* part) {
    if (auto* impl = dynamic_cast<RuleListImpl*>(part))
      webkit_user_content_manager_add_filter(content_.get(), impl->filter);
  };
  if (auto* group = dynamic_cast<RuleListGroup*>(list.get()))
    for (const auto& part : group->parts) add(part.get());
  else
    add(list.get());
  rules_ = std::move(list);
}

void ViewImpl::snapshot(double width_pt, std::function<void(std::optional<Bytes> png)> done) {
  take_snapshot(view_.get(), cancel_.get(), width_pt * window_->scale(), std::move(done));
}

Bytes ViewImpl::history_state() const {
  return read_view_history(view_.get());
}

}  // namespace orvel::platform::gtk
