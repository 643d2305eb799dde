// Parses the same address list with our parser and with the peer parser
// (ada 3.4.4, compiled into this program only) in one process, and prints
// the time per address of each, their ratio, and every address on which
// the two disagree:
//
//   url_vs_peer [--rounds N] [--show N] [REQUESTS.jsonl[.gz]]
//
// The list is the "url" of every request of the workload (one JSON object
// a line) and each distinct page address ("sourceUrl") once. A round
// parses the whole list with each parser; the figures are the medians of
// the rounds. The exit status is 1 when the parsers disagree.
#include <ada.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/url/url.h"
#include "support/gzip.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Workload {
  std::vector<std::string> addresses;
  std::size_t requests = 0;
  std::size_t pages = 0;
};

Workload load(const std::string& path) {
  Workload w;
  std::istringstream lines(orvel::testing::read_gzip(path));
  std::vector<std::string> pages;
  std::unordered_set<std::string> seen;
  std::string line;
  while (std::getline(lines, line)) {
    auto record = nlohmann::json::parse(line, nullptr, false);
    if (!record.is_object()) continue;
    const auto url = record.find("url");
    if (url != record.end() && url->is_string()) {
      w.addresses.push_back(url->get<std::string>());
      ++w.requests;
    }
    const auto source = record.find("sourceUrl");
    if (source != record.end() && source->is_string() && seen.insert(source->get<std::string>()).second) {
      pages.push_back(source->get<std::string>());
    }
  }
  w.pages = pages.size();
  for (auto& page : pages) w.addresses.push_back(std::move(page));
  return w;
}

// Nanoseconds per address for one pass of `parse` over the list; `sink`
// takes the serialisations' lengths so that no parse can be left out.
template <class Parse>
double time_pass(const std::vector<std::string>& addresses, Parse parse, std::size_t& sink) {
  const auto t0 = Clock::now();
  for (const auto& address : addresses) sink += parse(address);
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  return ns / static_cast<double>(addresses.size());
}

std::size_t parse_ours(const std::string& address) {
  auto url = orvel::url::parse(address);
  return url ? url->href().size() : 0;
}

std::size_t parse_peer(const std::string& address) {
  auto url = ada::parse<ada::url_aggregator>(address);
  return url ? url->get_href().size() : 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// "failure" or the serialisation.
std::string shown(bool ok, std::string_view href) {
  return ok ? std::string(href) : std::string("failure");
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::size_t show = 10;
  std::string path = ORVEL_SHARED_DIR "/bench-data/requests.jsonl.gz";
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--show" && i + 1 < argc) {
      show = static_cast<std::size_t>(std::atol(argv[++i]));
    } else if (!a.starts_with("--")) {
      path = a;
    } else {
      std::fprintf(stderr, "usage: url_vs_peer [--rounds N] [--show N] [REQUESTS.jsonl[.gz]]\n");
      return 2;
    }
  }
  const Workload w = load(path);
  if (w.addresses.empty()) {
    std::fprintf(stderr, "url_vs_peer: no addresses in %s\n", path.c_str());
    return 1;
  }

  // Agreement first: the same outcome and the same serialisation.
  std::size_t disagreements = 0, failures = 0;
  for (const auto& address : w.addresses) {
    const auto ours = orvel::url::parse(address);
    const auto peer = ada::parse<ada::url_aggregator>(address);
    failures += !ours && !peer;
    const bool same = ours.ok() == peer.has_value() && (!ours || ours->href() == peer->get_href());
    if (same) continue;
    if (++disagreements <= show) {
      std::printf("differs: %s\n  ours: %s\n  ada:  %s\n", address.c_str(),
                  shown(ours.ok(), ours ? ours->href() : "").c_str(),
                  shown(peer.has_value(), peer ? peer->get_href() : "").c_str());
    }
  }

  // Each round runs both parsers, taking turns at going first.
  std::vector<double> ours_ns, peer_ns;
  std::size_t sink = 0;
  for (int r = 0; r < rounds; ++r) {
    if (r % 2 == 0) {
      ours_ns.push_back(time_pass(w.addresses, parse_ours, sink));
      peer_ns.push_back(time_pass(w.addresses, parse_peer, sink));
    } else {
      peer_ns.push_back(time_pass(w.addresses, parse_peer, sink));
      ours_ns.push_back(time_pass(w.addresses, parse_ours, sink));
    }
  }
  const double ours = median(ours_ns), peer = median(peer_ns);
  std::printf("%zu addresses (%zu requests, %zu pages), %zu that neither parses, median of %d rounds\n",
              w.addresses.size(), w.requests, w.pages, failures, rounds);
  std::printf("  %-10s %10s %10s\n", "", "ours", "ada 3.4.4");
  std::printf("  %-10s %10.1f %10.1f\n", "ns/address", ours, peer);
  std::printf("  %-10s %10.3f\n", "ours/ada", ours / peer);
  std::printf("  rounds    ");
  for (int r = 0; r < rounds; ++r)
    std::printf(" %.1f/%.1f", ours_ns[static_cast<std::size_t>(r)], peer_ns[static_cast<std::size_t>(r)]);
  std::printf("\n  disagreements: %zu\n", disagreements);
  if (sink == 0) std::printf("(nothing parsed)\n");
  return disagreements ? 1 : 0;
}
