/*
 * Shows alerts and file choosers, each holding its caller in a nested main loop until the user
 * answers. Timers and other events still run meanwhile, so state may have changed when a call
 * returns. Off the main thread both give an empty result without showing anything. Alert buttons
 * answer with 1000 plus their index, apart from the toolkit's own negative responses, and the test
 * hook relies on the same numbering.
 */
#include "platform/gtk/platform_impl.h"

#include <filesystem>

#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/window_impl.h"

namespace orvel::platform {

#ifdef ORVEL_TEST_SEAMS
int answer_open_alerts(int index) {
  int answered = 0;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next)
    if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) {
      // This only ends the nested loop in alert, which destroys the dialog after this function has
      // returned, so the list stays valid throughout.
      gtk_dialog_response(GTK_DIALOG(l->data), 1000 + index);
      ++answered;
    }
  g_list_free(toplevels);
  return answered;
}
#endif

namespace gtk {

AlertAnswer GtkPlatform::alert(const std::string& title, const std::string& text, int style,
                               const std::vector<std::string>& buttons) {
  if (!on_main_thread()) return {};
  GtkMessageType type = style == 0 ? GTK_MESSAGE_WARNING : style == 1 ? GTK_MESSAGE_INFO : GTK_MESSAGE_ERROR;
  // The "%s" keeps a percent sign in the title from being read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  // Three buttons answer 1000, 1001 and 1002, in the order given.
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
  // A null parent, or one without a widget, gives a chooser with no owner window.
  GtkWindow* parent_window = owner && owner->widget() ? GTK_WINDOW(owner->widget()) : nullptr;
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(message.c_str(), parent_window, action, accept, "Huỷ");
  GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
  if (kind != Pick::File) gtk_file_chooser_set_create_folders(fc, TRUE);
  // With an error code, is_directory reports an unreadable path as false instead of throwing, and
  // the chooser keeps its default folder.
  std::error_code ec;
  if (kind == Pick::Folder && !start_or_suggested.empty() && fs::is_directory(start_or_suggested, ec))
    gtk_file_chooser_set_current_folder(fc, start_or_suggested.c_str());
  if (kind == Pick::Save) {
    // "/tmp/a.pdf" opens in /tmp with a.pdf filled in; a bare "a.pdf" sets the name alone.
    fs::path suggested(start_or_suggested);
    if (suggested.has_parent_path() && fs::is_directory(suggested.parent_path(), ec))
      gtk_file_chooser_set_current_folder(fc, suggested.parent_path().c_str());
    if (suggested.has_filename()) {
      // File names may hold any bytes, but the name field takes only UTF-8.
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
  // The native chooser is a plain object, not a widget, so dropping our reference replaces
  // gtk_widget_destroy.
  g_object_unref(chooser);
  return chosen;
}

}  // namespace gtk
}  // namespace orvel::platform
