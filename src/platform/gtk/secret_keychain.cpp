#include "platform/gtk/secret_keychain.h"

#include <fmt/format.h>
#include <libsecret/secret.h>

#include <functional>
#include <memory>

#include "platform/gtk/glib_util.h"

namespace orvel::platform {
namespace {

using gtk::Ref;

const SecretSchema* schema() {
  static const SecretSchema generic_password = {"org.orvel.Browser.GenericPassword",
                                                SECRET_SCHEMA_NONE,
                                                {
                                                    {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                },
                                                0,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr};
  return &generic_password;
}

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct ValueFree {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct ContextFree {
  void operator()(GMainContext* context) const { g_main_context_unref(context); }
};
struct SourceFree {
  void operator()(GSource* source) const {
    g_source_destroy(source);
    g_source_unref(source);
  }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using ValuePtr = std::unique_ptr<SecretValue, ValueFree>;
using ContextPtr = std::unique_ptr<GMainContext, ContextFree>;
using SourcePtr = std::unique_ptr<GSource, SourceFree>;

Error secret_error(GError* raw) {
  ErrorPtr error(raw);
  return fail(error ? error->message : "Secret Service failure");
}

// The answer of one call. The call's completion holds it as well as the
// waiting thread, since the answer may come after the wait has given up.
struct Answer {
  Ref<GAsyncResult> result;
};

void answered(GObject*, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<std::shared_ptr<Answer>> answer(static_cast<std::shared_ptr<Answer>*>(data));
  (*answer)->result = Ref<GAsyncResult>::share(result);
}

// Makes `context` the calling thread's default for the libsecret calls
// started meanwhile: their answers are delivered there and nowhere else.
class ThreadDefault {
 public:
  explicit ThreadDefault(GMainContext* context) : context_(context) { g_main_context_push_thread_default(context); }
  ThreadDefault(const ThreadDefault&) = delete;
  ThreadDefault& operator=(const ThreadDefault&) = delete;
  ~ThreadDefault() { g_main_context_pop_thread_default(context_); }

 private:
  GMainContext* context_;
};

gboolean set_flag(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

// Runs `context` until the answer is in or `limit` has passed.
void run_until_answered(GMainContext* context, const Answer& answer, std::chrono::milliseconds limit) {
  bool expired = false;
  const SourcePtr timer(g_timeout_source_new(static_cast<guint>(limit.count())));
  g_source_set_callback(timer.get(), set_flag, &expired, nullptr);
  g_source_attach(timer.get(), context);
  while (!answer.result && !expired) g_main_context_iteration(context, TRUE);
}

using Start = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// Runs one call of libsecret's asynchronous interface on a main context of
// its own, so that nothing else of the program runs while it waits, and
// gives up after `limit`: the call is cancelled and its failure returned.
// A cancelled call ends at once as a rule; one that does not is left
// behind with its context, and its late answer goes nowhere.
Result<Ref<GAsyncResult>> answer_within(const Start& start, std::chrono::milliseconds limit) {
  const ContextPtr context(g_main_context_new());
  const ThreadDefault current(context.get());
  const Ref<GCancellable> cancellable = Ref<GCancellable>::take(g_cancellable_new());
  auto answer = std::make_shared<Answer>();
  start(cancellable.get(), answered, new std::shared_ptr<Answer>(answer));
  run_until_answered(context.get(), *answer, limit);
  if (answer->result) return answer->result;
  g_cancellable_cancel(cancellable.get());
  run_until_answered(context.get(), *answer, std::chrono::seconds(1));
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
  return fail(fmt::format("kho khoá không trả lời sau {} giây", seconds));
}

// The Secret Service replaces an item with the same attributes when one is
// stored, so adding and updating are the same call.
Status store(const KeychainItem& item, std::string_view value, std::chrono::milliseconds limit) {
  const std::string label = item.service + " (" + item.account + ")";
  Result<Ref<GAsyncResult>> done = answer_within(
      [&](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        const ValuePtr secret(
            secret_value_new(value.data(), static_cast<gssize>(value.size()), "application/octet-stream"));
        secret_password_store_binary(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(), cancellable,
                                     callback, data, "service", item.service.c_str(), "account", item.account.c_str(),
                                     nullptr);
      },
      limit);
  if (!done) return done.error();
  GError* error = nullptr;
  if (!secret_password_store_finish(done->get(), &error)) return secret_error(error);
  return {};
}

}  // namespace

Result<std::optional<std::string>> SecretKeychain::read(const KeychainItem& item) {
  Result<Ref<GAsyncResult>> done = answer_within(
      [&](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        secret_password_lookup(schema(), cancellable, callback, data, "service", item.service.c_str(), "account",
                               item.account.c_str(), nullptr);
      },
      limit_);
  if (!done) return done.error();
  GError* error = nullptr;
  const ValuePtr value(secret_password_lookup_binary_finish(done->get(), &error));
  if (error != nullptr) return secret_error(error);
  if (!value) return std::optional<std::string>();
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  return std::optional<std::string>(std::string(bytes, length));
}

Status SecretKeychain::add(const KeychainItem& item, std::string_view value) {
  return store(item, value, limit_);
}

Status SecretKeychain::update(const KeychainItem& item, std::string_view value) {
  return store(item, value, limit_);
}

}  // namespace orvel::platform
