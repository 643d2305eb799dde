// Link-card heads read per second: 512 KiB heads built to hurt (the title
// element opened over and over and never closed, 50,000 meta tags, one
// attribute of 512 KiB) and an ordinary news page's head. Each hostile
// head should take at most 20 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "core/linkcard/card_html.h"
#include "core/url/url.h"

namespace {

constexpr size_t kHead = 512 * 1024;

std::string unclosed_titles() {
  std::string s;
  while (s.size() < kHead) s += "<title>";
  return s;
}

std::string many_metas() {
  std::string s = "<html><head>";
  for (int i = 0; i < 50'000; ++i) s += "<meta name=\"k" + std::to_string(i % 97) + "\" content=\"v\">";
  return s;
}

std::string long_attribute() {
  return "<html><head><meta property=\"og:description\" content=\"" + std::string(kHead, 'a') + "\"></head>";
}

std::string news_page() {
  std::string s = R"(<!doctype html><html lang="vi"><head><meta charset="utf-8">
<title>Giá vàng hôm nay tăng mạnh - Tin tức</title>
<meta name="description" content="Giá vàng trong nước tăng theo đà thế giới &amp; nhu cầu mua vào.">
<meta property="og:title" content="Giá vàng hôm nay tăng mạnh">
<meta property="og:description" content="Giá vàng trong nước tăng theo đà thế giới.">
<meta property="og:image" content="/images/2024/vang.jpg">
<meta property="og:site_name" content="Tin tức">
)";
  for (int i = 0; i < 40; ++i)
    s += "<link rel=\"preload\" href=\"/static/chunk" + std::to_string(i) + ".js\" as=\"script\">\n";
  s += "<script>window.__data = {\"a\": 1};</script></head><body>";
  s += std::string(200'000, 'x');
  return s;
}

void parse(benchmark::State& state, const std::string& html) {
  const auto page = *orvel::url::parse("https://www.example.vn/tin/gia-vang.html");
  for (auto _ : state) benchmark::DoNotOptimize(orvel::linkcard::parse_link_card_html(html, page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(html.size()));
}

void BM_UnclosedTitles(benchmark::State& state) {
  parse(state, unclosed_titles());
}
void BM_ManyMetaTags(benchmark::State& state) {
  parse(state, many_metas());
}
void BM_LongAttribute(benchmark::State& state) {
  parse(state, long_attribute());
}
void BM_NewsPage(benchmark::State& state) {
  parse(state, news_page());
}

BENCHMARK(BM_UnclosedTitles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyMetaTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongAttribute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewsPage)->Unit(benchmark::kMillisecond);

}  // namespace
