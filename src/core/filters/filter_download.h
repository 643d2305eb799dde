#pragma once

// Fetching one filter list and storing it in place of the previous one.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/net/http_client.h"
#include "core/result.h"

namespace orvel::filters {

inline constexpr uint64_t kMaxFilterListBytes = 32ull * 1024 * 1024;

// The client of a filter run: https only, redirects included (at most 5),
// the whole request within `timeout`, a body past 32 MiB a failure.
net::HttpOptions list_client_options(std::chrono::milliseconds timeout, std::optional<std::filesystem::path> extra_ca);

// Downloads `url`, checks that it is UTF-8 and looks like a filter list,
// writes it to "{id}.part" and renames that over "{id}.txt". On failure
// the previous "{id}.txt" is untouched and the message says why.
Status download_filter_list(net::HttpClient& client, std::string_view url, const std::filesystem::path& folder,
                            std::string_view id);

}  // namespace orvel::filters
