// What counting blocked requests costs a page: a page of 200 images whose
// addresses the content rules refuse, loaded again and again in a real
// engine, with the web processes' counting module and without it (the
// program runs a copy of itself from a folder without the module). Prints
// the load times, the messages the views received and the browser's time
// in them, and each run's medians.
//
//   blocked_count [loads]   (needs a display and a release build; default 20)

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/loopback_server.h"
#include "platform/gtk/gtk_platform.h"
#include "run_until.h"

namespace {

using namespace orvel;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kBlocked = 200;
constexpr const char* kRules = R"([{"trigger":{"url-filter":"/quang-cao/"},"action":{"type":"block"}}])";
constexpr const char* kAlone = "--without-counting";

std::string ad_page() {
  std::string html = "<!doctype html><html><head><title>Quảng cáo</title></head><body>";
  for (int i = 0; i < kBlocked; ++i) html += fmt::format("<img src=\"/quang-cao/{}.png\" width=1 height=1>", i);
  return html + "</body></html>";
}

struct Run {
  double load_ms = 0;     // from the load's start until it ended and, counting, every request was told
  uint32_t counted = 0;   // requests the views heard of
  uint32_t messages = 0;  // messages that told them
  double hook_us = 0;     // the browser's time in those messages
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

class Bench {
 public:
  Bench(std::unique_ptr<platform::Platform> platform, const std::filesystem::path& rules_dir)
      : platform_(std::move(platform)) {
    window_ = platform_->create_window({.title = "Orvel bench", .w = 1024, .h = 768}).value();
    store_ = platform_->open_rule_store(rules_dir.string());
    store_->compile("bench", kRules, [this](std::shared_ptr<platform::RuleList> list, std::string error) {
      if (!error.empty()) std::fprintf(stderr, "rules: %s\n", error.c_str());
      rules_ = std::move(list);
      compiled_ = true;
    });
    run_until([&] { return compiled_; });
  }

  bool ready() const { return rules_ != nullptr; }

  // Loads `url` in the bench's one view (made at the first load, with the
  // rules), as a tab loads page after page.
  std::optional<Run> load(const std::string& url, bool counting) {
    if (!view_) {
      // A view of a profile's store: the engine gives a private view's
      // pages no console notes, so nothing of them would be counted.
      platform::ViewSpec spec{.name = "bench", .store = platform::ViewSpec::Profile};
      spec.hooks.requests_blocked = [this](uint32_t count) {
        const auto t = Clock::now();
        run_.counted += count;
        ++run_.messages;
        run_.hook_us += std::chrono::duration<double, std::micro>(Clock::now() - t).count();
      };
      auto made = platform_->create_view(*window_, std::move(spec));
      if (!made.ok()) return std::nullopt;
      view_ = std::move(*made);
      view_->set_rule_list(rules_);
    }
    run_ = {};
    const auto start = Clock::now();
    view_->load(url);
    const bool done = run_until([&] {
      return !view_->loading() && view_->url() == url && (!counting || run_.counted >= static_cast<uint32_t>(kBlocked));
    });
    run_.load_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!done) {
      std::fprintf(stderr, "at %s: %s, %u counted\n", view_->url().c_str(), view_->loading() ? "loading" : "loaded",
                   run_.counted);
      return std::nullopt;
    }
    return run_;
  }

 private:
  bool run_until(const std::function<bool()>& done) { return bench::run_until(*platform_, done, 1ms); }

  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::RuleStore> store_;
  std::shared_ptr<platform::RuleList> rules_;
  bool compiled_ = false;
  std::unique_ptr<platform::WebView> view_;
  Run run_;
};

// The loads' medians, as one line the other run can read.
int measure(int loads, bool counting) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / fmt::format("orvel-blocked-bench-{}", ::getpid());
  auto platform = platform::make_gtk_platform((dir / "WebView").string());
  if (!platform.ok()) {
    std::fprintf(stderr, "no toolkit: %s\n", platform.message().c_str());
    return 1;
  }
  testing::LoopbackServer server(ad_page());
  Bench bench(std::move(*platform), dir / "rules");
  if (!bench.ready()) return 1;
  const char* mode = counting ? "counting" : "without";
  std::vector<double> times, hooks, messages;
  // The first load starts the web process and fills the cache: not measured.
  for (int i = -1; i < loads; ++i) {
    std::optional<Run> run = bench.load(server.url(fmt::format("/trang?lan={}", i)), counting);
    if (!run) {
      std::fprintf(stderr, "%s: the page did not load or was not counted\n", mode);
      return 1;
    }
    if (i < 0) continue;
    std::printf("%-8s load %2d: %7.2f ms  %3u counted in %2u messages, %6.1f µs in the view's hook\n", mode, i,
                run->load_ms, run->counted, run->messages, run->hook_us);
    times.push_back(run->load_ms);
    hooks.push_back(run->hook_us);
    messages.push_back(run->messages);
  }
  std::printf("%-8s median: %7.2f ms per load, %.0f messages, %.1f µs in the view's hook\n", mode, median(times),
              median(messages), median(hooks));
  std::fflush(stdout);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int loads = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 20;
  if (argc > 2 && std::string(argv[2]) == kAlone) return measure(loads, false);
  if (int failed = measure(loads, true)) return failed;

  // A copy of the program in a folder of its own finds no module beside it.
  namespace fs = std::filesystem;
  const fs::path alone = fs::temp_directory_path() / fmt::format("orvel-blocked-alone-{}", ::getpid());
  std::error_code ec;
  fs::create_directories(alone / "bin", ec);
  fs::copy_file(fs::read_symlink("/proc/self/exe", ec), alone / "bin" / "blocked_count", ec);
  if (ec) {
    std::fprintf(stderr, "no copy of the program: %s\n", ec.message().c_str());
    return 1;
  }
  const std::string command = fmt::format("'{}' {} {}", (alone / "bin" / "blocked_count").string(), loads, kAlone);
  const int status = std::system(command.c_str());
  fs::remove_all(alone, ec);
  return status == 0 ? 0 : 1;
}
