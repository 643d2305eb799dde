#include "core/tabs/web_tab_filter.h"

namespace orvel::tabs {

const Tab* web_tab_filter(const Tab* tab, size_t icon_bytes) {
  if (tab == nullptr || tab->incognito || icon_bytes == 0) return nullptr;
  // Byte for byte: the addresses tabs keep come from the engine with their
  // scheme in lower case, so an upper-case one is not a page it loaded.
  if (!tab->url.starts_with("http")) return nullptr;
  return tab;
}

}  // namespace orvel::tabs
