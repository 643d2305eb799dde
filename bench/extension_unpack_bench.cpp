// Unpacking a real extension of some size (the system's content blocker,
// about 640 files) from a ZIP in memory into a fresh folder, manifest read
// included. Each should take at most 250 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/extensions/unpack.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"

namespace {

namespace fs = std::filesystem;
using namespace orvel;

const fs::path kBlocker = "/usr/share/chromium/extensions/ublock-origin";

void BM_UnpackBlockerZip(benchmark::State& state) {
  if (!fs::exists(kBlocker / "manifest.json")) {
    state.SkipWithError("webext-ublock-origin-chromium is not installed");
    return;
  }
  testing::TempDir temp;
  testing::zip_folder(kBlocker, temp / "blocker.zip");
  const std::string zip = testing::read_bytes(temp / "blocker.zip");
  const extensions::ExtensionPackage package{extensions::PackageBytes(zip.begin(), zip.end())};
  int round = 0;
  for (auto _ : state) {
    const fs::path destination = temp / std::to_string(round++);
    auto record = extensions::unpack_extension(package, destination);
    if (!record) {
      state.SkipWithError(record.message().c_str());
      return;
    }
    benchmark::DoNotOptimize(record);
    state.PauseTiming();
    fs::remove_all(destination);
    state.ResumeTiming();
  }
  state.counters["zip_bytes"] = static_cast<double>(zip.size());
}
BENCHMARK(BM_UnpackBlockerZip)->Unit(benchmark::kMillisecond);

}  // namespace
