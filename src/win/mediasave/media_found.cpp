// The page messages' media reports, taken into the tab's list of files
// that may be saved.

#include <algorithm>

#include "core/mediasave/media_list.h"
#include "win/mod/page_message_services.h"
#include "win/mod/tab_lookup.h"

namespace orvel::win {

void on_media_found(App& app, uint64_t tab, const std::string& url, const std::string& kind,
                    std::optional<double> duration, const std::string& label, uint32_t height,
                    const std::vector<ipc::MediaVariantIn>& variants) {
  if (!app.settings.media_download) return;
  tabs::Tab* t = find_tab(app, tab);
  if (!t) return;
  mediasave::MediaReport report{.url = url, .kind = kind, .duration = duration, .label = label, .height = height};
  report.sources.reserve(variants.size());
  for (const ipc::MediaVariantIn& v : variants) report.sources.push_back({v.url, v.label});
  if (mediasave::take_media_report(t->media_files, report, t->url)) app.win.state_dirty = true;
}

}  // namespace orvel::win
