#include "win/app/ui_views.h"

#include <memory>

#include "core/tabs/security.h"
#include "win/app/internal_origin.h"

namespace orvel::win {

const std::string& ui_start_script() {
  static const std::string script =
      "document.documentElement.dataset.os='linux';"
      "(function(){var sent=0;"
      "window.__orvelReport=function(m){if(sent>=8)return;sent++;"
      "try{window.ipc.postMessage(JSON.stringify({cmd:'uiError',message:String(m).slice(0,900)}));}catch(e){}};"
      // The file as named below ui/ ("shell/tab_strip.js"): the chrome page's
      // scripts sit in a folder of their own.
      "window.addEventListener('error',function(e){"
      "var file=String(e.filename||''),at=file.indexOf('/ui/');"
      "file=at>=0?file.slice(at+4):file.split('/').pop();"
      "window.__orvelReport((e.message||'error')+' @ '+file+':'+(e.lineno||0)+':'+(e.colno||0));});"
      "window.addEventListener('unhandledrejection',function(e){var r=e.reason;"
      "window.__orvelReport('promise: '+(r&&r.stack?r.stack:r&&r.message?r.message:r));});"
      "})();";
  return script;
}

bool is_page(std::string_view url, std::string_view page_url) {
  const std::string_view document = url.substr(0, url.find_first_of("?#"));
  return document == page_url;
}

std::function<void(std::string, std::string, bool)> ui_message_hook(AppProxy proxy,
                                                                    std::function<AppEvent(std::string)> make,
                                                                    std::optional<std::string> page_url) {
  // The browser's own pages post from their page world; the flag says nothing here.
  return [proxy = std::move(proxy), make = std::move(make), page_url = std::move(page_url)](std::string doc_url,
                                                                                            std::string text, bool) {
    if (!tabs::is_internal_origin_url(doc_url)) return;
    if (page_url && !is_page(doc_url, *page_url)) return;
    (void)send_app_event(proxy, make(std::move(text)));
  };
}

platform::ViewSpec ui_view_spec(std::string name, AppProxy proxy, std::function<AppEvent(std::string)> make,
                                platform::WebView* related, std::optional<platform::RectPt> frame,
                                InternalOrigin origin, UiPages pages) {
  platform::ViewSpec spec;
  spec.url = std::string(tabs::kInternalOrigin) + "/" + name;
  const std::optional<std::string> own = pages == UiPages::Own ? std::optional(spec.url) : std::nullopt;
  spec.name = std::move(name);
  spec.start_scripts = {{.text = ui_start_script(), .world = platform::ScriptWorld::Page}};
  spec.store = platform::ViewSpec::Ui;
  spec.frame = frame;
  spec.related = related;
  // These views share one web process; when it ends they come back at
  // once and ask for their state again as on a first load.
  spec.reload_when_ended = true;
  spec.hooks.message = ui_message_hook(std::move(proxy), std::move(make), own);
  // These views show nothing but the browser's own pages (see
  // allow_navigation), so their requests carry no page flag.
  spec.hooks.scheme = [origin = std::move(origin)](std::string method, std::string url, platform::Headers headers,
                                                   platform::SchemeReply reply) {
    serve_internal(origin, {.method = std::move(method), .url = std::move(url), .headers = std::move(headers)},
                   std::move(reply));
  };
  spec.hooks.allow_navigation = [own](std::string url) {
    return tabs::is_internal_origin_url(url) && (!own || is_page(url, *own));
  };
  spec.hooks.new_window = [](std::string, std::optional<std::string>) { return false; };
  return spec;
}

InternalOrigin app_internal_origin(const App& app) {
  return {.images = app.images, .data_dir = paths::data_dir()};
}

platform::WebView* live_ui_view(App& app) {
  if (app.win.shell_view) return app.win.shell_view.get();
  for (WindowRecord& record : app.windows)
    if (record.shell_view) return record.shell_view.get();
  return nullptr;
}

}  // namespace orvel::win
