// Filter list text from the network: parsing, building, matching, the
// element-hiding queries and the WebKit conversion must never crash or
// read out of bounds, whatever the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/adblock/content_rules.h"
#include "core/adblock/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvel::adblock;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  FilterSet set(true);
  set.add_list(text);
  Engine engine = Engine::build(set);
  Request request;
  for (const char* url : {"https://ads.example.com/banner/ad.js?x=1", "http://[::1]:80/a^b|c", "https://a.b.co.uk/"}) {
    if (request.assign(url, "https://www.example.com/page", kTypeScript, kMethodGet)) (void)engine.check(request);
  }
  (void)engine.page_cosmetics("https://www.example.com/page");
  (void)engine.class_id_selectors({"ad", "banner"}, {"ad"}, {});
  auto bytes = engine.serialize();
  auto loaded = Engine::deserialize(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!loaded.ok()) __builtin_trap();
  for (const ContentRule& rule : convert_to_content_rules(set))
    if (!is_webkit_url_filter(rule.url_filter)) __builtin_trap();
  return 0;
}
