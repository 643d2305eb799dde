/*
 * Finds a built-in engine by its id and builds the address of a search with it; an id that matches
 * no engine still leads to a usable address.
 */
#include "core/omnibox/search_engines.h"

#include "core/text/utf8.h"
#include "core/url/form_urlencoded.h"

namespace orvel::omnibox {

const SearchEngine& search_engine(std::string_view id) {
  for (const SearchEngine& engine : kSearchEngines)
    if (engine.id == id) return engine;
  return kSearchEngines.front();
}

std::string search_url(std::string_view engine_id, std::string_view query) {
  constexpr std::string_view kPlaceholder = "{q}";
  const std::string encoded = url::form_urlencode(text::trim_unicode_space(query));
  const std::string_view tmpl = search_engine(engine_id).url_template;
  std::string out;
  std::size_t from = 0;
  // `from` walks the template only, so inserted text is never scanned for a placeholder.
  for (std::size_t at; (at = tmpl.find(kPlaceholder, from)) != std::string_view::npos;
       from = at + kPlaceholder.size()) {
    out.append(tmpl.substr(from, at - from));
    out.append(encoded);
  }
  out.append(tmpl.substr(from));
  return out;
}

}  // namespace orvel::omnibox
