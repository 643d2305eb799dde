// Addresses parsed per second: real request addresses from the shared
// workload, and a hand-made mix of short and long addresses, addresses with
// credentials, internationalised hosts and relative references.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/url/url.h"

namespace {

// Up to `limit` "url" fields of the request workload (one JSON object a line).
std::vector<std::string> load_request_urls(std::size_t limit) {
  std::vector<std::string> urls;
  gzFile file = gzopen(ORVEL_SHARED_DIR "/bench-data/requests.jsonl.gz", "rb");
  if (!file) return urls;
  std::string line;
  char buffer[8192];
  while (urls.size() < limit && gzgets(file, buffer, sizeof buffer)) {
    line += buffer;
    if (line.empty() || line.back() != '\n') continue;
    auto record = nlohmann::json::parse(line, nullptr, false);
    if (record.is_object() && record.contains("url")) urls.push_back(record["url"].get<std::string>());
    line.clear();
  }
  gzclose(file);
  return urls;
}

const std::vector<std::string>& request_urls() {
  static const std::vector<std::string> urls = load_request_urls(50000);
  return urls;
}

const std::vector<std::string> kMix = {
    "https://example.com/",
    "http://a.io",
    "https://www.vnexpress.net/thoi-su/chinh-tri-4712345.html",
    "https://shopee.vn/search?keyword=%C3%A1o%20kho%C3%A1c&page=2&sortBy=pop",
    "https://user:secret@intranet.example.org:8443/admin/settings?tab=users#list",
    "ftp://anonymous@ftp.example.net/pub/file.tar.gz",
    "https://bücher.de/katalog?q=roman",
    "https://việtnam.vn/du-lich/ha-long",
    "https://例え.テスト/パス?クエリ#断片",
    "http://192.168.1.1:8080/status",
    "http://[2001:db8::1]:8080/index.html",
    "https://cdn.example.com/static/js/app.3f9c2a1b.bundle.min.js?v=20261216&cache=max-age%3D31536000",
    "https://www.google.com/search?q=th%E1%BB%9Di+ti%E1%BA%BFt+h%C3%A0+n%E1%BB%99i&hl=vi&source=hp&ei=abcdef&iflsig=x",
    "https://example.com/a/./b/../c/%2e%2e/d",
    "file:///home/user/T%C3%A0i%20li%E1%BB%87u/report.pdf",
    "mailto:someone@example.com?subject=hello",
    "data:text/plain;base64,SGVsbG8sIFdvcmxkIQ==",
    "HTTPS://EXAMPLE.COM:443/UPPER/Case?Q#F",
};

void parse_all(benchmark::State& state, const std::vector<std::string>& inputs) {
  std::size_t bytes = 0;
  for (const auto& s : inputs) bytes += s.size();
  for (auto _ : state) {
    for (const auto& input : inputs) {
      auto url = orvel::url::parse(input);
      benchmark::DoNotOptimize(url);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ParseRequestUrls(benchmark::State& state) {
  if (request_urls().empty()) {
    state.SkipWithError("request workload not found");
    return;
  }
  parse_all(state, request_urls());
}
BENCHMARK(BM_ParseRequestUrls);

void BM_ParseMix(benchmark::State& state) {
  parse_all(state, kMix);
}
BENCHMARK(BM_ParseMix);

void BM_ParseShort(benchmark::State& state) {
  parse_all(state, {"https://example.com/", "http://a.io", "https://www.youtube.com/watch?v=dQw4w9WgXcQ"});
}
BENCHMARK(BM_ParseShort);

void BM_ParseIdn(benchmark::State& state) {
  parse_all(state, {"https://bücher.de/katalog?q=roman", "https://việtnam.vn/du-lich/ha-long",
                    "https://例え.テスト/パス?クエリ#断片"});
}
BENCHMARK(BM_ParseIdn);

void BM_ParseRelative(benchmark::State& state) {
  auto base = orvel::url::parse("https://www.example.com/news/2026/12/article.html?ref=home");
  const std::vector<std::string> refs = {"../../img/a.png", "/static/app.js",           "?page=2",
                                         "#comments",       "//cdn.example.net/lib.js", "other.html"};
  for (auto _ : state) {
    for (const auto& ref : refs) {
      auto url = orvel::url::parse(ref, *base);
      benchmark::DoNotOptimize(url);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * refs.size()));
}
BENCHMARK(BM_ParseRelative);

}  // namespace
