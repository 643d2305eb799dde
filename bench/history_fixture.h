#pragma once

// A generated browsing history for the history benchmarks: `rows` distinct
// addresses over `hosts` hosts (a few with "www."), Vietnamese and English
// titles, visit counts that are mostly small, and last visits over the
// past year. The same seed gives the same history.

#include <fmt/format.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/history/history_queries.h"

namespace orvel::bench {

inline constexpr int64_t kHistoryNowMs = 1'750'000'000'000;

inline void fill_history(history::HistoryStore& store, std::size_t rows, std::size_t hosts, std::uint64_t seed) {
  static const char* const words[] = {"tin",    "tức",  "thời",  "sự",    "bóng",   "đá",   "giá",    "vàng",
                                      "hôm",    "nay",  "Hà",    "Nội",   "Sài",    "Gòn",  "điện",   "thoại",
                                      "review", "news", "video", "learn", "python", "shop", "khuyến", "mãi",
                                      "Việt",   "Nam",  "thế",   "giới",  "kinh",   "tế",   "50%",    "mua_bán"};
  static const char* const tlds[] = {".vn", ".com.vn", ".com", ".net", ".org"};
  // One draw per statement: the order of draws, and so the history, is
  // the same whatever order a compiler evaluates arguments in.
  std::mt19937_64 random(seed);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  auto word = [&] { return words[pick(std::size(words))]; };

  std::vector<std::string> host_names;
  for (std::size_t h = 0; h < hosts; ++h) {
    const bool www = pick(5) == 0;
    const char* name = word();
    host_names.push_back(fmt::format("{}{}-{}{}", www ? "www." : "", name, h, tlds[pick(std::size(tlds))]));
  }

  std::vector<history::HistoryRow> batch;
  batch.reserve(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    const bool plain = pick(10) == 0;
    std::string url = fmt::format("{}{}/", plain ? "http://" : "https://", host_names[pick(hosts)]);
    for (std::size_t depth = pick(4); depth > 0; --depth) url += fmt::format("{}/", word());
    url += fmt::format("p{}", i);
    if (pick(4) == 0) url += fmt::format("?q={}", word());
    std::string title;
    for (std::size_t n = pick(8); n > 0; --n) title += fmt::format("{}{}", title.empty() ? "" : " ", word());
    // Most pages were seen once or twice, a few very often.
    const bool often = pick(3) == 0;
    const int64_t visits = 1 + static_cast<int64_t>(often ? pick(200) : pick(3));
    const int64_t age = static_cast<int64_t>(pick(365ull * 86'400'000));
    batch.push_back({std::move(url), std::move(title), visits, kHistoryNowMs - age});
  }
  if (Result<std::size_t> written = history::import_history_rows(store, batch); !written)
    throw std::runtime_error(fmt::format("the history was not filled: {}", written.message()));
}

}  // namespace orvel::bench
