// How long WebKit takes to compile the browser's content rules for the
// given lists, and how many rules it gets: the conversion is timed on its
// own, then the compile into a fresh store, as a start without a marker
// does it: list after list, each handed over once the one before it is
// compiled. The longest hand-over is how long the calling thread stalls.
//
//   content_rules_compile <list file>...   (needs a display)

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/filters/content_rules_prep.h"
#include "platform/event_loop.h"
#include "platform/gtk/gtk_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

size_t rule_count(const std::string& json) {
  size_t count = 0;
  for (size_t at = json.find("{\"action\""); at != std::string::npos; at = json.find("{\"action\"", at + 1)) ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2) {
    std::fputs("usage: content_rules_compile <list file>...\n", stderr);
    return 2;
  }
  const fs::path dir = fs::temp_directory_path() / fmt::format("orvel-rules-bench-{}", ::getpid());
  fs::create_directories(dir / "Filters");
  orvel::FilterSeed seed{.lists = {}, .adblock = true, .cookie_banners = false};
  // The lists stand in for the catalogue's first entries, in its order.
  const auto catalogue = orvel::filter_catalogue();
  for (int i = 1; i < argc && static_cast<size_t>(i - 1) < catalogue.size(); ++i) {
    const std::string id(catalogue[i - 1].id);
    fs::copy_file(argv[i], dir / "Filters" / (id + ".txt"), fs::copy_options::overwrite_existing);
    seed.lists.push_back(id);
  }
  std::sort(seed.lists.begin(), seed.lists.end());

  const auto converting = Clock::now();
  const orvel::filters::ContentRulesPayload payload = orvel::filters::prepare_content_rules(seed, dir / "Filters");
  const double convert_ms = ms_since(converting);
  if (!payload.key || !payload.json) {
    std::fputs("no rules\n", stderr);
    return 1;
  }

  auto platform = orvel::platform::make_gtk_platform((dir / "WebView").string());
  if (!platform.ok()) {
    std::fprintf(stderr, "%s\n", platform.message().c_str());
    return 1;
  }
  auto store = (*platform)->open_rule_store((dir / "Filters" / "webkit").string());
  bool answered = false;
  std::string error;
  const auto compiling = Clock::now();
  double compile_ms = 0;
  double longest_call_ms = 0;
  const std::vector<std::string> ids = orvel::filters::rule_list_ids(*payload.key, payload.json->size());
  size_t next = 0;
  std::function<void()> compile_next = [&] {
    const size_t at = next++;
    const auto calling = Clock::now();
    store->compile(ids[at], payload.json->at(at),
                   [&](std::shared_ptr<orvel::platform::RuleList> list, std::string text) {
                     if (list && next < ids.size()) return compile_next();
                     compile_ms = ms_since(compiling);
                     answered = true;
                     if (!list) error = std::move(text);
                   });
    longest_call_ms = std::max(longest_call_ms, ms_since(calling));
  };
  compile_next();
  orvel::platform::EventLoop<int> loop(**platform);
  loop.run([&](orvel::platform::EventLoop<int>::Event&&, orvel::platform::ControlFlow& flow) {
    if (answered) return flow.exit(0);
    flow.wait_until((*platform)->now() + std::chrono::milliseconds(20));
  });
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (!error.empty()) {
    std::fprintf(stderr, "WebKit refused the rules: %s\n", error.c_str());
    return 1;
  }
  size_t rules = 0;
  size_t bytes = 0;
  for (const std::string& json : *payload.json) {
    rules += rule_count(json);
    bytes += json.size();
  }
  std::printf(
      "lists %zu\nrules %zu\nconversion_ms %.0f\njson_bytes %zu\nwebkit_compile_ms %.0f\nlongest_call_ms %.0f\n",
      ids.size(), rules, convert_ms, bytes, compile_ms, longest_call_ms);
  return 0;
}
