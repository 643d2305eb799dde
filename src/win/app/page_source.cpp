/*
 * Opens a tab on the internal source page and asks the view for its document's bytes. A reserved
 * id ties the two together: it stands in the tab's address and is the key the bytes are stored
 * under.
 */
#include "win/app/page_source.h"

#include <fmt/format.h>

#include <memory>
#include <optional>
#include <string>

#include "core/tabs/security.h"
#include "core/url/percent_encoding.h"
#include "win/app/tab_lifecycle.h"
#include "win/content/view_ops.h"

namespace orvel::win {

void open_page_source(App& app, platform::WebView& view, const tabs::Tab* tab) {
  const std::string url = current_view_url(view);
  if (!url.starts_with("http://") && !url.starts_with("https://")) return;
  const uint64_t id = app.images->reserve_source();
  std::string address = fmt::format("{}/source?id={}&url=", tabs::kInternalOrigin, id);
  // Encoded so that an `&` in the page's address, as in `?a=1&b=2`, does not end the `url`
  // parameter early.
  url::percent_encode_append(address, url, url::kComponentSet);
  // The bytes reach the shared store, never the browser's state: the
  // source page asks for them there once they have come.
  view.page_source([images = app.images, id](std::optional<platform::Bytes> bytes) {
    if (bytes) images->put_source(id, std::make_shared<const platform::Bytes>(std::move(*bytes)));
  });
  // Without a tab the source page opens with no profile given, no opener and not incognito.
  const std::optional<std::string> profile = tab ? std::optional<std::string>(tab->profile) : std::nullopt;
  const std::optional<uint64_t> opener = tab ? std::optional<uint64_t>(tab->id) : std::nullopt;
  open_tab(app, std::move(address), profile, tab && tab->incognito, opener, true);
}

}  // namespace orvel::win
