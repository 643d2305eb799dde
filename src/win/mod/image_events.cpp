// A tab's site icon and page snapshot.

#include "core/helpers/helpers.h"
#include "core/tabs/web_tab_filter.h"
#include "win/content/view_ops.h"
#include "win/mod/tab_event_services.h"
#include "win/mod/tab_events.h"
#include "win/mod/tab_lookup.h"

namespace orvel::win {

void on_favicon(App& app, AppEvent::Favicon event) {
  tabs::Tab* tab = find_tab(app, event.tab);
  if (tab && icon_of_another_site(tab->url, event.page)) return;
  // Icons are kept on disk per site only for web pages of normal tabs.
  if (const tabs::Tab* web = tabs::web_tab_filter(tab, event.image.size()))
    if (std::optional<std::string> host = url_host(web->url)) store_site_icon(*host, event.image);
  app.images->put_icon(event.tab, std::make_shared<const Bytes>(std::move(event.image)));
  if (tab) bump_image_revision(tab->favicon);
  app.win.state_dirty = true;
}

void on_thumbnail(App& app, AppEvent::Thumbnail event) {
  auto image = std::make_shared<const Bytes>(std::move(event.image));
  app.images->put_thumb(event.tab, image);
  save_thumbnail(app, event.tab, *image);
  if (tabs::Tab* tab = find_tab(app, event.tab)) bump_image_revision(tab->thumb);
  if (is_tab_visible(app, event.tab)) {
    finish_overview_open_for(app, event.tab);
  } else {
    // The view was shown only to take the snapshot.
    app.win.hide_at.erase(event.tab);
    if (TabView* view = find_view(app, event.tab)) hide_view(*view);
  }
  refresh_tab_preview(app, event.tab);
  app.win.state_dirty = true;
}

}  // namespace orvel::win
