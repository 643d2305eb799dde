/*
 * Fills a string with system entropy in bounded chunks, and calls broken_invariant when a chunk
 * fails.
 */
#include "core/vault/random.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/result.h"

namespace orvel::vault {

std::string random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  // getentropy hands out at most 256 bytes per call.
  for (std::size_t done = 0; done < count;) {
    // A count of 600 is fetched as 256, 256 and 88; zero skips the loop.
    const std::size_t chunk = std::min<std::size_t>(256, count - done);
    if (getentropy(bytes.data() + done, chunk) != 0)
      broken_invariant(std::string("random numbers: ") + std::strerror(errno) + " (" + std::to_string(errno) + ")");
    done += chunk;
  }
  return bytes;
}

}  // namespace orvel::vault
