#include "platform/gtk/script_dialog.h"

#include <functional>
#include <string>
#include <utility>

#include "platform/gtk/glib_util.h"

namespace orvel::platform::gtk {

namespace {

constexpr const char* kLeaveQuestion = "Rời khỏi trang này? Những thay đổi bạn đã thực hiện có thể không được lưu.";

struct Pending;

// The questions of one view's pages. Its page waits on one question at a
// time; once the browser sends the view elsewhere while the page waits,
// the old page asks nothing more of the user until the next page commits.
struct ViewQuestions {
  Pending* pending = nullptr;
  bool leaving = false;
  // What lets the browser go past a page that asks again while it leaves.
  std::function<void()> past_held_page{};
  WebKitScriptDialog* held = nullptr;  // that question, kept unanswered meanwhile
  guint held_source = 0;

  ~ViewQuestions() {
    if (held_source) g_source_remove(held_source);
    if (held) webkit_script_dialog_unref(held);
  }
};

constexpr const char* kQuestionsKey = "orvel-script-questions";

ViewQuestions* questions_of(WebKitWebView* view) {
  return static_cast<ViewQuestions*>(g_object_get_data(G_OBJECT(view), kQuestionsKey));
}

// One question of a page waiting for the user; lives as long as its dialog.
struct Pending {
  WebKitScriptDialog* question = nullptr;  // a reference of its own
  WebKitWebView* view = nullptr;           // none once the view is gone
  GtkWidget* dialog = nullptr;
  GtkWidget* entry = nullptr;  // prompts only
  bool answered = false;
};

// The site as the user knows it: the host of the page's address.
std::string site_of(WebKitWebView* view) {
  std::string site;
  if (const char* uri = webkit_web_view_get_uri(view)) {
    if (GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr)) {
      if (const char* host = g_uri_get_host(parsed)) site = host;
      g_uri_unref(parsed);
    }
  }
  return site.empty() ? "Trang này" : site;
}

void answer(Pending& p, bool ok) {
  if (p.answered) return;
  p.answered = true;
  switch (webkit_script_dialog_get_dialog_type(p.question)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: webkit_script_dialog_confirm_set_confirmed(p.question, ok); break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Without a text the page's prompt gets null, as for a cancel.
      if (ok) webkit_script_dialog_prompt_set_text(p.question, gtk_entry_get_text(GTK_ENTRY(p.entry)));
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT: break;
  }
  webkit_script_dialog_close(p.question);
  webkit_script_dialog_unref(std::exchange(p.question, nullptr));
  if (p.view) {
    if (ViewQuestions* questions = questions_of(p.view); questions && questions->pending == &p)
      questions->pending = nullptr;
    g_signal_handlers_disconnect_by_data(p.view, &p);
    gtk_widget_set_sensitive(GTK_WIDGET(p.view), TRUE);
    p.view = nullptr;
  }
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  guarded("script dialog", [&] { answer(*static_cast<Pending*>(data), response == GTK_RESPONSE_OK); });
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_dialog_destroy(GtkWidget*, gpointer data) {
  auto* p = static_cast<Pending*>(data);
  guarded("script dialog", [&] { answer(*p, false); });
  delete p;
}

// The dialog belongs to its tab: it is on screen while the tab's view is.
void on_view_map(GtkWidget*, gpointer data) {
  gtk_widget_show(static_cast<Pending*>(data)->dialog);
}
void on_view_unmap(GtkWidget*, gpointer data) {
  gtk_widget_hide(static_cast<Pending*>(data)->dialog);
}
void on_view_destroy(GtkWidget*, gpointer data) {
  gtk_widget_destroy(static_cast<Pending*>(data)->dialog);
}

void add_button(GtkWidget* dialog, const char* label, gint response) {
  GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(dialog), label, response);
  gtk_widget_set_can_default(button, TRUE);
}

GtkWidget* make_dialog(WebKitWebView* view, WebKitScriptDialog* question, Pending& p) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(question);
  const std::string title = site_of(view) + " cho biết";
  GtkWidget* dialog = gtk_dialog_new();
  GtkWindow* window = GTK_WINDOW(dialog);
  gtk_window_set_title(window, title.c_str());
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_skip_taskbar_hint(window, TRUE);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(top)) {
    gtk_window_set_transient_for(window, GTK_WINDOW(top));
    gtk_window_set_destroy_with_parent(window, TRUE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
  }
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT) add_button(dialog, "Huỷ", GTK_RESPONSE_CANCEL);
  add_button(dialog, type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM ? "Rời trang" : "OK", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

  GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(area), 12);
  gtk_box_set_spacing(GTK_BOX(area), 10);
  // The page's words are shown as they are, never read as markup.
  GtkWidget* heading = gtk_label_new(title.c_str());
  gtk_widget_set_halign(heading, GTK_ALIGN_START);
  gtk_style_context_add_class(gtk_widget_get_style_context(heading), "title");
  gtk_container_add(GTK_CONTAINER(area), heading);
  const char* message =
      type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM ? kLeaveQuestion : webkit_script_dialog_get_message(question);
  GtkWidget* text = gtk_label_new(nullptr);
  gtk_label_set_text(GTK_LABEL(text), message ? message : "");
  gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(text), 60);
  gtk_label_set_selectable(GTK_LABEL(text), TRUE);
  gtk_widget_set_halign(text, GTK_ALIGN_START);
  gtk_label_set_xalign(GTK_LABEL(text), 0);
  gtk_container_add(GTK_CONTAINER(area), text);
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    p.entry = gtk_entry_new();
    const char* fill = webkit_script_dialog_prompt_get_default_text(question);
    gtk_entry_set_text(GTK_ENTRY(p.entry), fill ? fill : "");
    gtk_entry_set_activates_default(GTK_ENTRY(p.entry), TRUE);
    gtk_container_add(GTK_CONTAINER(area), p.entry);
  }
  gtk_widget_show_all(area);
  if (p.entry) gtk_widget_grab_focus(p.entry);
  return dialog;
}

// A page the user is leaving: a question is answered at once, as its
// "Huỷ" would, and the leave-page question lets the user go.
void answer_at_once(WebKitScriptDialog* question) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(question);
  if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) webkit_script_dialog_confirm_set_confirmed(question, FALSE);
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) webkit_script_dialog_confirm_set_confirmed(question, TRUE);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED && event != WEBKIT_LOAD_FINISHED) return;
  auto& questions = *static_cast<ViewQuestions*>(data);
  questions.leaving = false;
  if (!questions.held_source) questions.past_held_page = nullptr;
}

// Runs outside the engine's signal: the question is answered and the
// browser goes past the page, which would only ask again.
gboolean go_past_held_page(gpointer data) {
  auto& questions = *static_cast<ViewQuestions*>(data);
  questions.held_source = 0;
  guarded("script dialog", [&] {
    if (WebKitScriptDialog* held = std::exchange(questions.held, nullptr)) {
      webkit_script_dialog_close(held);
      webkit_script_dialog_unref(held);
    }
    if (auto past = std::exchange(questions.past_held_page, nullptr)) past();
  });
  return G_SOURCE_REMOVE;
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* question, gpointer data) {
  return guarded("script dialog", [&] {
    auto& questions = *static_cast<ViewQuestions*>(data);
    if (questions.leaving) {
      answer_at_once(question);
      // Asking again rather than leaving: a script that asks in a loop
      // never lets the process take the navigation. The question waits
      // unanswered, so the loop stops, until the browser goes past it.
      const bool asks_on = webkit_script_dialog_get_dialog_type(question) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
      if (asks_on && questions.past_held_page && !questions.held) {
        questions.held = webkit_script_dialog_ref(question);
        questions.held_source = g_idle_add_full(G_PRIORITY_HIGH, go_past_held_page, &questions, nullptr);
      }
      return TRUE;
    }
    auto* p = new Pending{.question = webkit_script_dialog_ref(question), .view = view};
    questions.pending = p;
    p->dialog = make_dialog(view, question, *p);
    g_signal_connect(p->dialog, "response", G_CALLBACK(on_response), p);
    g_signal_connect(p->dialog, "destroy", G_CALLBACK(on_dialog_destroy), p);
    g_signal_connect(view, "map", G_CALLBACK(on_view_map), p);
    g_signal_connect(view, "unmap", G_CALLBACK(on_view_unmap), p);
    g_signal_connect(view, "destroy", G_CALLBACK(on_view_destroy), p);
    // The page waits for the answer: its tab takes no clicks or keys meanwhile.
    gtk_widget_set_sensitive(GTK_WIDGET(view), FALSE);
    if (gtk_widget_get_mapped(GTK_WIDGET(view))) gtk_widget_show(p->dialog);
    return TRUE;
  });
}

}  // namespace

void answer_script_dialogs(WebKitWebView* view) {
  auto* questions = new ViewQuestions;
  g_object_set_data_full(G_OBJECT(view), kQuestionsKey, questions,
                         [](gpointer data) { delete static_cast<ViewQuestions*>(data); });
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), questions);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), questions);
}

bool end_script_dialog(WebKitWebView* view, std::function<void()> past_held_page) {
  ViewQuestions* questions = questions_of(view);
  if (!questions || !questions->pending) return false;
  questions->leaving = true;
  if (!questions->held_source) questions->past_held_page = std::move(past_held_page);
  // Destroying the dialog answers "Huỷ".
  gtk_widget_destroy(questions->pending->dialog);
  return true;
}

}  // namespace orvel::platform::gtk
