// Measures the filter engine cache on real lists:
//
//   filter_cache [--reps N] [LIST_FOLDER]
//
// LIST_FOLDER holds easylist.txt and easyprivacy.txt (by default the ones
// the system's content-blocker package ships). Copies them into a fresh
// Filters folder, then prints as one JSON object: the cold run (parse,
// build, store), the warm run (key, a copying read and the load apart, then
// the whole cached load_or_build_engine; medians and worst of N),
// and the conversion to WebKit rules. Prints {"skipped": …} when the lists
// are missing.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/filters/content_rules_prep.h"
#include "core/filters/engine_cache.h"
#include "core/vault/file_io.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace orvel;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double worst(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 20;
  fs::path lists = "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--reps" && i + 1 < argc)
      reps = std::max(1, std::atoi(argv[++i]));
    else
      lists = a;
  }
  std::error_code ec;
  for (const char* name : {"easylist.txt", "easyprivacy.txt"}) {
    if (!fs::is_regular_file(lists / name, ec)) {
      std::cout << nlohmann::json{{"skipped", (lists / name).string() + " is missing"}}.dump() << "\n";
      return 0;
    }
  }

  std::string pattern = (fs::temp_directory_path() / "orvel-filter-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::cerr << "mkdtemp failed\n";
    return 1;
  }
  const fs::path folder = pattern;
  fs::copy_file(lists / "easylist.txt", folder / "easylist.txt");
  fs::copy_file(lists / "easyprivacy.txt", folder / "easyprivacy.txt");
  const FilterSeed seed{{"easylist", "easyprivacy"}, true, true};

  nlohmann::json out;
  auto t0 = Clock::now();
  filters::BuiltEngine cold = filters::load_or_build_engine(seed, folder);
  out["cold"] = {{"ms", ms_since(t0)},
                 {"rules", cold.rules},
                 {"network", cold.engine->network_rule_count()},
                 {"cosmetic", cold.engine->cosmetic_rule_count()},
                 {"engine_dat_bytes", fs::file_size(folder / "engine.dat")}};

  std::vector<double> key_ms, read_ms, load_ms, whole_ms;
  for (int i = 0; i < reps; ++i) {
    t0 = Clock::now();
    std::string key = filters::filter_cache_key(folder, seed);
    key_ms.push_back(ms_since(t0));
    t0 = Clock::now();
    vault::ReadResult stored = vault::read_file(folder / "engine.key");
    vault::ReadResult bytes = vault::read_file(folder / "engine.dat");
    read_ms.push_back(ms_since(t0));
    if (!stored.ok() || !bytes.ok() || stored.value() != key) {
      std::cerr << "the cache was not stored\n";
      return 1;
    }
    t0 = Clock::now();
    bool loaded = adblock::Engine::deserialize(bytes.value()).ok();
    load_ms.push_back(ms_since(t0));
    t0 = Clock::now();
    filters::BuiltEngine warm = filters::load_or_build_engine(seed, folder);
    whole_ms.push_back(ms_since(t0));
    if (!loaded || warm.rules != 0) {
      std::cerr << "the warm run rebuilt\n";
      return 1;
    }
  }
  out["warm"] = {{"reps", reps},
                 {"key_ms", median(key_ms)},
                 {"copied_read_ms", median(read_ms)},
                 {"load_ms", median(load_ms)},
                 {"load_or_build_ms", median(whole_ms)},
                 {"load_or_build_worst_ms", worst(whole_ms)}};

  t0 = Clock::now();
  filters::ContentRulesPayload payload = filters::prepare_content_rules(seed, folder);
  double convert_ms = ms_since(t0);
  size_t rules = 0;
  size_t json_bytes = 0;
  for (const std::string& json : payload.json.value_or(filters::RuleChunks{})) {
    rules += nlohmann::json::parse(json).size();
    json_bytes += json.size();
  }
  out["conversion"] = {{"ms", convert_ms}, {"rules", rules}, {"json_bytes", json_bytes}};

  fs::remove_all(folder, ec);
  std::cout << out.dump(2) << "\n";
  return 0;
}
