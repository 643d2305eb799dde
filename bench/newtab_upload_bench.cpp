// A new-tab background of 12 MB chosen on the new-tab page: the page's
// message (about 16 MB of base64 in JSON) handled on the main thread, from
// the view's event to the sealed file on disk. Reported: the time, and the
// peak of memory the handling held beyond what was live before, per byte
// of the picture.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/ipc/ipc_source.h"
#include "core/log/log.h"
#include "core/profiles/profiles.h"
#include "counting_heap.h"
#include "platform/headless/headless_platform.h"
#include "support/data_key.h"
#include "support/temp_dir.h"
#include "win/app/app.h"
#include "win/cmd/command_env.h"
#include "win/cmd/run_command.h"
#include "win/mod/tab_events.h"

namespace {

using namespace orvel;

using orvel::bench::heap;

constexpr std::size_t kPictureBytes = 12 << 20;

// A PNG signature and header, then bytes that do not compress.
std::string picture() {
  std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  std::mt19937 random(7);
  while (bytes.size() < kPictureBytes) bytes.push_back(static_cast<char>(random()));
  return bytes;
}

std::string upload_message(const std::string& bytes) {
  std::string encoded(4 * ((bytes.size() + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  return R"({"cmd":"newtabUpload","data":"data:image/png;base64,)" + encoded + "\"}";
}

struct Services final : win::CommandServices {
  void relayout(win::App&) override {}
  void toggle_fullscreen(win::App&) override {}
};

void BM_NewtabUpload(benchmark::State& state) {
  log::set_sink([](log::Level, std::string_view, std::string_view) {});
  testing::TempDir dir;
  testing::ScopedEnv data_dir("ORVEL_DATA_DIR", dir.path().string());
  testing::use_data_key(testing::test_key());

  platform::HeadlessPlatform desktop;
  win::AppLoop loop{desktop};
  win::App app{desktop, loop.proxy()};
  app.profiles = profiles::default_profiles();
  Services services;
  const win::CommandRunner runner = [&](win::App& a, ipc::Cmd cmd, ipc::IpcSource source) {
    win::run_command(a, services, cmd, source);
  };
  const std::string message = upload_message(picture());

  std::size_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    win::AppEvent::ContentIpc event{.url = "orvel://localhost/newtab", .text = message, .tab = 1};
    const std::size_t before = heap.live;
    heap.peak = before;
    state.ResumeTiming();
    win::on_content_ipc(app, std::move(event), runner);
    peak = std::max(peak, heap.peak - before);
  }
  if (!std::filesystem::exists(dir.path() / "newtab-bg.img")) state.SkipWithError("the picture was not stored");
  state.counters["peak_per_picture_byte"] = static_cast<double>(peak) / kPictureBytes;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPictureBytes));
  log::reset_sink();
}
BENCHMARK(BM_NewtabUpload)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
