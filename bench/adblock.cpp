// Measures the filter engine on real lists and a request workload:
//
//   adblock [--verdicts FILE] [--reps N] [--passes N] [--classes N] REQUESTS.jsonl[.gz] LIST...
//
// REQUESTS holds one JSON object per line with "url", "sourceUrl" and
// "type". Prints build, serialise, load, size, memory, per-request match
// times (address preparation included; the last of --passes passes), the
// cosmetic queries (a class/id query of --classes names, half classes and
// half ids) and the WebKit conversion as one JSON object; --verdicts writes
// one character per request ('b' blocked, 'x' allowed by an exception, '.'
// allowed).
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/adblock/content_rules.h"
#include "core/adblock/engine.h"
#include "support/gzip.h"

namespace {

using Clock = std::chrono::steady_clock;
using orvel::adblock::Engine;
using orvel::adblock::FilterSet;
using orvel::adblock::Request;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Sample {
  std::string url, source;
  uint16_t type;
};

long rss_kb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

double pct(std::vector<double>& sorted, double p) {
  return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))];
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string verdicts_path;
  int reps = 5;
  int passes = 2;
  size_t name_count = 2000;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--verdicts" && i + 1 < argc) {
      verdicts_path = argv[++i];
    } else if (a == "--reps" && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--passes" && i + 1 < argc) {
      passes = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--classes" && i + 1 < argc) {
      name_count = static_cast<size_t>(std::atol(argv[++i]));
    } else {
      args.push_back(a);
    }
  }
  if (args.size() < 2) {
    std::cerr << "usage: adblock [--verdicts FILE] [--reps N] [--classes N] REQUESTS.jsonl[.gz] LIST...\n";
    return 2;
  }
  // The workload.
  std::vector<Sample> samples;
  {
    std::string raw = orvel::testing::read_gzip(args[0]);
    std::istringstream lines(raw);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_discarded()) continue;
      samples.push_back(Sample{j.value("url", ""), j.value("sourceUrl", ""),
                               orvel::adblock::request_type_from_name(j.value("type", "other"))});
    }
  }
  // Whole request, then its two parts: preparing the request (address
  // parsing, tokens, host hashes) and the engine's check alone.
  std::vector<double> ns(samples.size()), parse_ns(samples.size()), check_ns(samples.size());
  std::string verdicts(samples.size(), '.');
  std::string text;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string list = orvel::testing::read_gzip(args[i]);
    if (list.empty()) {
      std::cerr << "cannot read " << args[i] << "\n";
      return 1;
    }
    text += list;
    text += '\n';
  }
  nlohmann::json out;
  out["listBytes"] = text.size();

  // Build from list text, several times; the last engine is kept.
  std::vector<double> build_ms;
  std::vector<unsigned char> bytes;
  orvel::adblock::ParseCounts counts;
  for (int i = 0; i < reps; ++i) {
    auto t0 = Clock::now();
    FilterSet set;
    set.add_list(text);
    Engine e = Engine::build(set);
    build_ms.push_back(ms_since(t0));
    counts = set.counts();
    if (i == reps - 1) bytes = e.serialize();
  }
  out["buildMs"] = {{"median", median(build_ms)}, {"first", build_ms[0]}};
  out["rules"] = {{"network", counts.network},
                  {"cosmetic", counts.cosmetic},
                  {"badfilter", counts.badfilter},
                  {"unsupported", counts.unsupported},
                  {"excluded", counts.excluded}};
  out["serializedBytes"] = bytes.size();
  out["serializedMB"] = static_cast<double>(bytes.size()) / 1048576.0;

  // Memory of the engine: resident size with everything else released,
  // before loading and after the whole run.
  text.clear();
  text.shrink_to_fit();
  malloc_trim(0);
  long rss_start = rss_kb();
  std::vector<double> load_ms;
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  Engine engine;
  for (int i = 0; i < reps * 4; ++i) {
    auto t0 = Clock::now();
    auto loaded = Engine::deserialize(view);
    load_ms.push_back(ms_since(t0));
    if (!loaded) {
      std::cerr << "load failed: " << loaded.message() << "\n";
      return 1;
    }
    engine = std::move(loaded).value();
  }
  out["loadMs"] = {{"median", median(load_ms)}, {"first", load_ms[0]}};
  out["engineMB"] = static_cast<double>(engine.memory_bytes()) / 1048576.0;
  size_t serialized_size = bytes.size();
  bytes.clear();
  bytes.shrink_to_fit();

  malloc_trim(0);
  long rss_loaded = rss_kb();
  size_t blocked = 0, exceptions = 0;
  Request request;
  for (int pass = 0; pass < passes; ++pass) {
    blocked = exceptions = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
      const Sample& s = samples[i];
      auto t0 = Clock::now();
      uint16_t type = s.type ? s.type : uint16_t{orvel::adblock::kTypeOther};
      bool ok = request.assign(s.url, s.source, type, orvel::adblock::kMethodGet);
      auto t1 = Clock::now();
      orvel::adblock::NetworkCheck c;
      if (ok) c = engine.check(request);
      auto t2 = Clock::now();
      ns[i] = std::chrono::duration<double, std::nano>(t2 - t0).count();
      parse_ns[i] = std::chrono::duration<double, std::nano>(t1 - t0).count();
      check_ns[i] = std::chrono::duration<double, std::nano>(t2 - t1).count();
      verdicts[i] = c.matched ? 'b' : (c.exception ? 'x' : '.');
      blocked += c.matched;
      exceptions += c.exception;
    }
  }
  malloc_trim(0);
  long rss_after = rss_kb();
  std::vector<double> sorted = ns;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double v : sorted) sum += v;
  out["requests"] = samples.size();
  out["match"] = {{"medianUs", pct(sorted, 0.5) / 1000},
                  {"p99Us", pct(sorted, 0.99) / 1000},
                  {"p999Us", pct(sorted, 0.999) / 1000},
                  {"meanUs", sum / static_cast<double>(sorted.size()) / 1000},
                  {"maxUs", sorted.back() / 1000}};
  for (auto* part : {&parse_ns, &check_ns}) std::sort(part->begin(), part->end());
  out["prepare"] = {{"medianUs", pct(parse_ns, 0.5) / 1000}, {"p99Us", pct(parse_ns, 0.99) / 1000}};
  out["check"] = {{"medianUs", pct(check_ns, 0.5) / 1000}, {"p99Us", pct(check_ns, 0.99) / 1000}};
  out["blocked"] = blocked;
  out["exceptions"] = exceptions;
  // The serialised bytes were resident at the start and released after loading.
  double held = static_cast<double>(serialized_size) / 1048576.0;
  out["rssMB"] = {{"process", rss_after / 1024.0},
                  {"engineLoaded", (rss_loaded - rss_start) / 1024.0 + held},
                  {"engineAfterRun", (rss_after - rss_start) / 1024.0 + held}};

  // Element hiding: the page query for the workload's document addresses,
  // and one class/id query of `name_count` names.
  {
    std::vector<double> page_us;
    size_t selectors = 0;
    for (const Sample& s : samples) {
      if (s.type != orvel::adblock::kTypeDocument) continue;
      auto t0 = Clock::now();
      auto page = engine.page_cosmetics(s.url);
      page_us.push_back(ms_since(t0) * 1000);
      selectors += page.hide.size();
      if (page_us.size() >= 2000) break;
    }
    std::vector<std::string> classes, ids;
    for (size_t i = 0; i < name_count / 2; ++i) {
      classes.push_back(i % 10 == 0 ? "ad-banner" : "c" + std::to_string(i));
      ids.push_back(i % 10 == 0 ? "ad_slot" : "i" + std::to_string(i));
    }
    std::vector<double> class_us;
    size_t found = 0;
    for (int i = 0; i < reps * 4; ++i) {
      auto t0 = Clock::now();
      found = engine.class_id_selectors(classes, ids, {}).size();
      class_us.push_back(ms_since(t0) * 1000);
    }
    out["cosmetic"] = {{"pageQueries", page_us.size()},
                       {"pageMedianUs", page_us.empty() ? 0.0 : median(page_us)},
                       {"pageSelectorsMean", page_us.empty() ? 0.0 : double(selectors) / double(page_us.size())},
                       {"classIdNames", classes.size() + ids.size()},
                       {"classIdMedianUs", median(class_us)},
                       {"classIdSelectors", found}};
  }

  // WebKit conversion of the same lists, keeping rule texts.
  {
    std::string again;
    for (size_t i = 1; i < args.size(); ++i) again += orvel::testing::read_gzip(args[i]) + "\n";
    auto t0 = Clock::now();
    FilterSet set(true);
    set.add_list(again);
    auto rules = orvel::adblock::convert_to_content_rules(set);
    std::string json = orvel::adblock::content_rules_json(rules);
    out["webkit"] = {{"ms", ms_since(t0)}, {"rules", rules.size()}, {"jsonMB", double(json.size()) / 1048576.0}};
  }

  if (!verdicts_path.empty()) {
    std::ofstream f(verdicts_path, std::ios::binary);
    f << verdicts;
  }
  std::cout << out.dump(2) << "\n";
  return 0;
}
