#pragma once

// The browser's media and image saves under way, for the whole browser.

#include <chrono>
#include <cstdint>
#include <map>
#include <stop_token>

#include "core/mediasave/media_save.h"
#include "core/net/public_resolver.h"
#include "win/app/worker_threads.h"

namespace orvel::win {

struct MediaSaves {
  // The cancel flag of each running media save, by download id: the save's
  // thread holds the other reference.
  std::map<uint64_t, std::stop_source> active_saves;
  // The lookups of the saves' network guard, and how long a media save's
  // answer may stay silent. Tests put their own here.
  net::PublicResolver resolver{};
  std::chrono::milliseconds stall_limit = mediasave::kMediaStallLimit;
  // The threads of the saves, media and images; quitting stops them.
  WorkerThreads workers;
};

}  // namespace orvel::win
