// How much script time the page helper costs a large page as it starts: its
// run at document start, its share of DOMContentLoaded, and the browser's
// first answer (the filter rules, which start generic hiding over every
// element), in both of its worlds, on a page of 10,000 elements in a real
// engine. Prints each part and the total per load, then the medians.
//
//   page_helper_start [loads] [helper|page]   (needs a display; default 10
//   loads of both parts; `helper` or `page` loads only that part)

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/page/page_config.h"
#include "e2e/loopback_server.h"
#include "platform/gtk/gtk_platform.h"
#include "run_until.h"
#include "win/app/page_feature_config.h"

namespace {

using namespace orvel;
using namespace std::chrono_literals;

// 10,000 elements: sections of headings, paragraphs, links and boxes with
// classes and ids, as a long news page has them.
std::string large_page() {
  std::string html = "<!doctype html><html><head><title>Trang lớn</title></head><body>";
  size_t elements = 3;
  for (int i = 0; elements < 10000; ++i) {
    html += fmt::format(
        "<section class=\"s{0} block\" id=\"sec{0}\"><h2 class=\"title\">Mục {0}</h2>"
        "<p class=\"text t{1}\">Một đoạn văn đủ dài để trang trông như một bài báo thật, với nhiều chữ "
        "hơn bảy mươi ký tự trong mỗi đoạn.</p>"
        "<a class=\"link\" href=\"/bai/{0}\">Bài {0}</a><div class=\"box b{2}\" id=\"box{0}\">"
        "<span class=\"tag\">tin</span></div></section>",
        i, i % 50, i % 300);
    elements += 6;
  }
  return html + "</body></html>";
}

// Notes each part's own run at document start, and the span of the
// document's DOMContentLoaded listeners: the first listener and the last
// one (on the window, capturing and bubbling) are in the browser's world,
// installed before and after both parts, so the span covers both worlds.
std::vector<platform::StartScript> measured(const page::PageHelper& helper) {
  using platform::ScriptWorld;
  const auto timed = [](const std::string& text, ScriptWorld world) {
    return platform::StartScript{.text = "window.__bench = window.__bench || {};\n__bench.t0 = performance.now();\n" +
                                         text + "\n;__bench.sync = performance.now() - __bench.t0;",
                                 .world = world};
  };
  return {
      {.text = "window.__bench = {dcl: 0};"
               "addEventListener('DOMContentLoaded', () => { __bench.dcl0 = performance.now(); }, true);",
       .world = ScriptWorld::Helper},
      timed(helper.page_world, ScriptWorld::Page),
      timed(helper.helper, ScriptWorld::Helper),
      {.text = "addEventListener('DOMContentLoaded', () => { __bench.dcl = performance.now() - __bench.dcl0; });",
       .world = ScriptWorld::Helper},
  };
}

struct Run {
  double sync = 0, dcl = 0, answer = 0;
  double total() const { return sync + dcl + answer; }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

class Bench {
 public:
  explicit Bench(std::unique_ptr<platform::Platform> platform) : platform_(std::move(platform)) {
    window_ = platform_->create_window({.title = "Orvel bench", .w = 1280, .h = 820}).value();
  }

  std::optional<Run> load(const std::string& url, const page::PageHelper& helper) {
    platform::ViewSpec spec{.name = "bench", .url = url, .store = platform::ViewSpec::Ephemeral};
    spec.start_scripts = measured(helper);
    auto made = platform_->create_view(*window_, std::move(spec));
    if (!made.ok()) return std::nullopt;
    std::unique_ptr<platform::WebView> view = std::move(*made);
    if (!run_until([&] { return !view->loading() && view->url() == url; })) return std::nullopt;

    const auto read = [&](platform::ScriptWorld world, const char* js) {
      std::optional<double> value;
      view->evaluate(js, world, [&](std::string json) { value = std::atof(json.c_str()); });
      run_until([&] { return value.has_value(); });
      return value.value_or(-1);
    };
    Run run;
    for (auto world : {platform::ScriptWorld::Helper, platform::ScriptWorld::Page})
      run.sync += read(world, "__bench.sync");
    run.dcl = read(platform::ScriptWorld::Helper, "__bench.dcl");
    // The browser's first answer: a few hiding rules and generic hiding,
    // which visits every element with a class or an id.
    if (helper.helper.empty()) return run;
    run.answer = read(platform::ScriptWorld::Helper,
                      "(() => { const t = performance.now();"
                      " window.__orvelCosmetic({hide: ['.ad-banner', '#sponsor', '.promo > a'],"
                      " generichide: false, script: ''});"
                      " return performance.now() - t; })()");
    return run;
  }

 private:
  bool run_until(const std::function<bool()>& done) { return bench::run_until(*platform_, done, 5ms); }

  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<platform::Window> window_;
};

}  // namespace

int main(int argc, char** argv) {
  const int loads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / fmt::format("orvel-helper-bench-{}", ::getpid());
  auto platform = platform::make_gtk_platform((dir / "WebView").string());
  if (!platform.ok()) {
    std::fprintf(stderr, "no toolkit: %s\n", platform.message().c_str());
    return 1;
  }
  testing::LoopbackServer server(large_page());
  page::PageHelper helper = win::page_helper_for(page::PageConfig{});
  const std::string part = argc > 2 ? argv[2] : "";
  if (part == "helper") helper.page_world.clear();
  if (part == "page") helper.helper.clear();
  Bench bench(std::move(*platform));

  std::vector<double> sync, dcl, answer, total;
  for (int i = 0; i < loads; ++i) {
    std::optional<Run> run = bench.load(server.url(fmt::format("/bai?lan={}", i)), helper);
    if (!run) {
      std::fputs("the page did not load\n", stderr);
      return 1;
    }
    std::printf("load %2d: start %6.2f ms  DOMContentLoaded %6.2f ms  first answer %6.2f ms  total %6.2f ms\n", i,
                run->sync, run->dcl, run->answer, run->total());
    sync.push_back(run->sync);
    dcl.push_back(run->dcl);
    answer.push_back(run->answer);
    total.push_back(run->total());
  }
  std::printf("median:  start %6.2f ms  DOMContentLoaded %6.2f ms  first answer %6.2f ms  total %6.2f ms (target 20)\n",
              median(sync), median(dcl), median(answer), median(total));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
