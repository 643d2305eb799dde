// The hang watch's question to a view's page.

#include <memory>

#include "platform/gtk/glib_util.h"
#include "platform/gtk/view_impl.h"
#include "platform/gtk/web_processes.h"

namespace orvel::platform::gtk {
namespace {

struct Question {
  std::function<void()> answered;
};

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Question> question(static_cast<Question*>(data));
  GError* error = nullptr;
  WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, &error);
  // A view that is gone cancels; any other end (a reply, a page that went
  // away with the question) is the process answering.
  const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) g_error_free(error);
  if (reply) g_object_unref(reply);
  if (!cancelled && question->answered) guarded("page answer", [&] { question->answered(); });
}

}  // namespace

void ViewImpl::ask_responsive(std::function<void()> answered) {
  // Once the page's process has reported itself, it runs the browser's
  // module, which answers a message of its own: nothing is compiled, run
  // or handed back as a script value, and the page's heap is left alone.
  if (web_process_ != 0) {
    webkit_web_view_send_message_to_page(view_.get(), webkit_user_message_new(kAliveMessage, nullptr), cancel_.get(),
                                         on_reply, new Question{std::move(answered)});
    return;
  }
  evaluate("1", ScriptWorld::Helper, [answered = std::move(answered)](std::string) {
    if (answered) answered();
  });
}

}  // namespace orvel::platform::gtk
