/*
 * Saves, loads, lists and removes compiled content filters through WebKit's asynchronous filter
 * store. An operation packs a store reference and the caller's completion into a heap Op and hands
 * it to WebKit as callback data; the callback takes it back, calls the finish function and reports
 * the outcome. Failures arrive through the completion as a null list, an absent vector or an error
 * text. Compiling and looking up share one callback, since both end in a filter or an error.
 */
#include "platform/gtk/rule_store.h"

#include <malloc.h>

namespace orvel::platform::gtk {

namespace {

// What an operation needs when it completes: the store kept alive and the
// browser's completion.
template <class Fn>
struct Op {
  Ref<WebKitUserContentFilterStore> store;
  Fn done;
};

template <class Fn>
Op<Fn>* op(const Ref<WebKitUserContentFilterStore>& store, Fn done) {
  // Ownership passes through WebKit's untyped data pointer: the callback must take it into a
  // unique_ptr once, with the same Fn, or it leaks or is read as the wrong type.
  return new Op<Fn>{store, std::move(done)};
}

std::string take_error(GError* error) {
  // The message is copied out before the error that owns it is freed; a null error is accepted.
  std::string text = error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

// Completes an operation that gives a list: a compile, or a look-up.
template <WebKitUserContentFilter* (*Finish)(WebKitUserContentFilterStore*, GAsyncResult*, GError**), bool Compiled>
void on_list(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Op<RuleStore::Done>> held(static_cast<Op<RuleStore::Done>*>(data));
  GError* error = nullptr;
  WebKitUserContentFilter* filter = Finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
  // A compile leaves its working memory freed in the engine's worker heap;
  // handing that back keeps the next list's compile from adding to it. A
  // look-up, on the start's road, has nothing to give back.
  if constexpr (Compiled) malloc_trim(0);
  if (!filter) return guarded("rule list", [&] { held->done(nullptr, take_error(error)); });
  // The list takes over the reference that Finish returned and drops it in its destructor, so no
  // unref belongs here.
  auto list = std::make_shared<RuleListImpl>(filter);
  guarded("rule list", [&] { held->done(list, ""); });
}

}  // namespace

RuleStoreImpl::RuleStoreImpl(const std::string& folder)
    : store_(Ref<WebKitUserContentFilterStore>::take(webkit_user_content_filter_store_new(folder.c_str()))) {}

void RuleStoreImpl::compile(const std::string& id, const std::string& json, Done done) {
  // Copies the text, so the caller's `json` need not outlive this call although the compile goes
  // on after it; the unref below drops only this function's hold.
  GBytes* bytes = g_bytes_new(json.data(), json.size());
  webkit_user_content_filter_store_save(store_.get(), id.c_str(), bytes, nullptr,
                                        on_list<webkit_user_content_filter_store_save_finish, true>,
                                        op(store_, std::move(done)));
  g_bytes_unref(bytes);
}

void RuleStoreImpl::lookup(const std::string& id, Done done) {
  webkit_user_content_filter_store_load(store_.get(), id.c_str(), nullptr,
                                        on_list<webkit_user_content_filter_store_load_finish, false>,
                                        op(store_, std::move(done)));
}

void RuleStoreImpl::identifiers(std::function<void(std::optional<std::vector<std::string>> ids)> done) {
  using Fn = std::function<void(std::optional<std::vector<std::string>>)>;
  webkit_user_content_filter_store_fetch_identifiers(
      store_.get(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Op<Fn>> held(static_cast<Op<Fn>*>(data));
        gchar** ids =
            webkit_user_content_filter_store_fetch_identifiers_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result);
        std::optional<std::vector<std::string>> out;
        // Null leaves `out` without a value, while a list with no entries gives a present vector
        // of size 0, so the two stay distinct for the caller. {"a", "b", nullptr} gives two ids.
        if (ids) {
          out.emplace();
          for (gchar** id = ids; *id; ++id) out->emplace_back(*id);
          g_strfreev(ids);
        }
        guarded("rule ids", [&] { held->done(std::move(out)); });
      },
      op(store_, Fn(std::move(done))));
}

void RuleStoreImpl::remove(const std::string& id, std::function<void(std::string error)> done) {
  using Fn = std::function<void(std::string)>;
  webkit_user_content_filter_store_remove(
      store_.get(), id.c_str(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Op<Fn>> held(static_cast<Op<Fn>*>(data));
        GError* error = nullptr;
        bool removed =
            webkit_user_content_filter_store_remove_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
        // Success is reported as the empty text; the error is set only on failure.
        std::string text = removed ? std::string() : take_error(error);
        guarded("rule removal", [&] { held->done(text); });
      },
      op(store_, Fn(std::move(done))));
}

}  // namespace orvel::platform::gtk
