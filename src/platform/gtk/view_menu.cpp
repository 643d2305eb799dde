// The page menu's entries that the browser carries out itself on the
// view: a picture or a video frame copied as pixels, the page saved as one
// file, and the page's source.

#include <fmt/format.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "core/json/value.h"
#include "platform/gtk/clipboard_image.h"
#include "platform/gtk/view_impl.h"

namespace orvel::platform::gtk {
namespace {

// The frame the video under the pointer shows, as a PNG data address; ""
// when there is none or the page may not read its pixels (another site's
// video without its consent).
constexpr const char* kFrameScript =
    "(m => { if (!m || !m.videoWidth) return '';"
    " const c = document.createElement('canvas'); c.width = m.videoWidth; c.height = m.videoHeight;"
    " c.getContext('2d').drawImage(m, 0, 0); return c.toDataURL('image/png'); })(window.__orvelCtxMedia)";

// Heap-allocated companion of one asynchronous read. It carries the caller's callback through the
// untyped pointer that the engine hands back on completion.
struct ResourceRead {
  std::function<void(std::optional<Bytes>)> done;
};

// Takes over the request, so it is deleted on each path out, a cancelled read included. A
// cancelled read never calls done; any other failure, or a null data pointer, calls it with
// nullopt.
void on_resource_data(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ResourceRead> read(static_cast<ResourceRead*>(data));
  GError* error = nullptr;
  gsize length = 0;
  guchar* bytes = webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &length, &error);
  const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  std::optional<Bytes> out;
  // The data is copied before g_free below releases the engine's buffer, so out stays valid when
  // it is moved into the callback.
  if (bytes && !error) out = Bytes(bytes, bytes + length);
  g_free(bytes);
  if (error) g_error_free(error);
  if (!cancelled && read->done) guarded("page resource", [&] { read->done(std::move(out)); });
}

// The request is allocated here and freed in on_resource_data. Callers may get no answer at all:
// cancelling drops the callback unused.
void read_resource(WebKitWebResource* resource, GCancellable* cancel, std::function<void(std::optional<Bytes>)> done) {
  webkit_web_resource_get_data(resource, cancel, on_resource_data, new ResourceRead{std::move(done)});
}

void copy_or_warn(std::string_view bytes, std::string_view what) {
  if (!copy_image_bytes(bytes)) log::warn(kLogTarget, fmt::format("không sao chép được {} vào bộ nhớ tạm", what));
}

struct PageSave {
  std::function<void(uint64_t, DownloadEnd)> end;
  uint64_t id = 0;
};

// Unlike a resource read, a cancelled save still reports its end, so the download begun in
// save_page gets a closing state.
void on_page_saved(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PageSave> save(static_cast<PageSave*>(data));
  GError* error = nullptr;
  const bool saved = webkit_web_view_save_to_file_finish(WEBKIT_WEB_VIEW(source), result, &error);
  // Both flags are worked out before the error is freed below, because the end is chosen from them
  // afterwards.
  const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) {
    log::warn(kLogTarget, fmt::format("không lưu được trang: {}", error->message));
    g_error_free(error);
  }
  const DownloadEnd end = saved ? DownloadEnd::Done : cancelled ? DownloadEnd::Cancelled : DownloadEnd::Failed;
  if (save->end) guarded("page saved", [&] { save->end(save->id, end); });
}

}  // namespace

// Keeps a sliding window of the latest resources for copy_image to search: the 301st arrival
// pushes out the oldest, which can then no longer be found there.
void ViewImpl::on_resource_started(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*, gpointer data) {
  constexpr size_t kKeptResources = 300;
  auto* self = static_cast<ViewImpl*>(data);
  self->resources_.push_back(Ref<WebKitWebResource>::share(resource));
  if (self->resources_.size() > kKeptResources) self->resources_.pop_front();
}

void ViewImpl::copy_image(const std::string& url) {
  WebKitWebResource* resource = nullptr;
  // Searches from the newest back, so when an address was loaded more than once the latest load is
  // the one copied.
  for (auto it = resources_.rbegin(); it != resources_.rend() && !resource; ++it) {
    const char* uri = webkit_web_resource_get_uri(it->get());
    if (uri && url == uri) resource = it->get();
  }
  WebKitWebResource* main = webkit_web_view_get_main_resource(view_.get());
  const char* main_uri = main ? webkit_web_resource_get_uri(main) : nullptr;
  if (!resource && main_uri && url == main_uri) resource = main;  // a picture shown on its own
  if (!resource) {
    log::warn(kLogTarget, "không sao chép được ảnh: trang không còn giữ ảnh này");
    return;
  }
  // The lambda captures nothing of the view, so the later answer does not depend on its members.
  read_resource(resource, cancel_.get(), [](std::optional<Bytes> bytes) {
    if (!bytes) return log::warn(kLogTarget, "không sao chép được ảnh: không đọc được dữ liệu ảnh");
    copy_or_warn({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, "ảnh");
  });
}

void ViewImpl::copy_frame() {
  evaluate(kFrameScript, ScriptWorld::Helper, [](std::string answer) {
    // The script's answer is parsed as JSON with exceptions turned off: malformed text gives a
    // value that is not a string, hence an empty address and the warning below.
    const json::Value value = json::Value::parse(answer, nullptr, false);
    constexpr std::string_view kPrefix = "data:image/png;base64,";
    const std::string address = value.is_string() ? value.get<std::string>() : std::string();
    // This check also guards the pointer offset below, which skips the 22 characters of the prefix
    // to reach the base64 text.
    if (!address.starts_with(kPrefix)) return log::warn(kLogTarget, "không sao chép được khung hình của video");
    gsize length = 0;
    guchar* png = g_base64_decode(address.c_str() + kPrefix.size(), &length);
    copy_or_warn({reinterpret_cast<const char*>(png), length}, "khung hình");
    g_free(png);
  });
}

// Registers the page as a download first and writes only if a target comes back; the id of that
// target ties on_page_saved's report to the same entry.
void ViewImpl::save_page() {
  const ViewHooks& hooks = spec_.hooks;
  if (!hooks.download_start) return;
  const char* title = webkit_web_view_get_title(view_.get());
  const std::string page = url();
  // A missing or empty title falls back to "trang.mhtml"; a page titled "News" gives "News.mhtml".
  const std::string name = fmt::format("{}.mhtml", title && *title ? title : "trang");
  // The page goes where the view's downloads go, and is listed with them.
  const std::optional<DownloadTarget> target = hooks.download_start(page, name);
  if (!target) return;
  GFile* file = g_file_new_for_path(target->path.c_str());
  webkit_web_view_save_to_file(view_.get(), file, WEBKIT_SAVE_MODE_MHTML, cancel_.get(), on_page_saved,
                               new PageSave{hooks.download_end, target->id});
  g_object_unref(file);
}

// With no committed page or no main resource, done is called with nullopt before this returns;
// otherwise it is called later, from on_resource_data.
void ViewImpl::page_source(std::function<void(std::optional<Bytes> bytes)> done) {
  WebKitWebResource* main = committed_url_ ? webkit_web_view_get_main_resource(view_.get()) : nullptr;
  if (!main) {
    if (done) done(std::nullopt);
    return;
  }
  read_resource(main, cancel_.get(), std::move(done));
}

}  // namespace orvel::platform::gtk
