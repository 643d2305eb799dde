#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/vault/data_key.h"
#include "core/vault/file_io.h"

namespace orvel::vault {

// Sealed form: the magic, a fresh 12-byte nonce, the AES-256-GCM ciphertext
// and its 16-byte tag (no associated data).
inline constexpr std::string_view seal_magic = "ORVENC1";
inline constexpr std::size_t nonce_size = 12;
inline constexpr std::size_t tag_size = 16;
inline constexpr std::size_t sealed_overhead = seal_magic.size() + nonce_size + tag_size;

// The sealed form of `content` under `key`.
std::string seal_with(const DataKey& key, std::string_view content);

// The sealed form under the run's data key, or a copy of `content` when the
// run has no key.
std::string seal(std::string_view content);

// The content of sealed bytes; bytes without the magic are returned as they
// are. The key is consulted (and loaded) only for bytes with the magic.
ReadResult open_sealed(std::string_view bytes);

// The same, with the key given: a null key stands for a run without one.
ReadResult open_sealed_with(const DataKey* key, std::string_view bytes);

// open_sealed of a whole file; a failure to read is returned as it is.
ReadResult read_sealed_file(const std::filesystem::path& path);

// Stores the sealed form of `content` in `target` atomically, through
// `temporary`. While the run has no key, a target that is sealed is left
// alone (logged, and returned as a failure): it holds data that a run with
// the key can still read.
Status write_sealed(const std::filesystem::path& target, const std::filesystem::path& temporary,
                    std::string_view content);

// write_sealed through the target's name with ".tmp" appended.
Status write_sealed_file(const std::filesystem::path& path, std::string_view content);

}  // namespace orvel::vault
