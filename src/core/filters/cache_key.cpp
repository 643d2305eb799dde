/*
 * Derives a short, file-name-ready key from what decides a filter run's result: the switches, the
 * chosen lists, the program's version and the state of the list files on disk. filter_cache_key
 * writes these one after another into a byte string, and siphash13 turns that into 64 bits. The
 * order and width of each written field are part of the key, so changing either makes earlier keys
 * stop matching.
 */
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "core/filters/engine_cache.h"
#include "core/result.h"

namespace orvel::filters {

namespace {

struct MacDeleter {
  void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
  void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
};

void put_u8(std::string& out, uint8_t value) {
  out.push_back(static_cast<char>(value));
}

// Least significant byte first by shifting, so the bytes do not depend on the machine's byte
// order.
void put_u64(std::string& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) put_u8(out, static_cast<uint8_t>(value >> (8 * i)));
}

void put_u32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) put_u8(out, static_cast<uint8_t>(value >> (8 * i)));
}

// The closing byte cannot occur in UTF-8 text, so it keeps neighbours apart: "ab", "c" and "a",
// "bc" give different bytes.
void put_text(std::string& out, std::string_view text) {
  out.append(text);
  put_u8(out, 0xff);
}

// SipHash-1-3 under the all-zero key: the hash must stay the same across
// runs and builds, since it names files kept between them.
uint64_t siphash13(std::string_view bytes) {
  std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, "SIPHASH", nullptr));
  if (!mac) throw BrokenInvariant("SipHash is missing from the crypto library");
  std::unique_ptr<EVP_MAC_CTX, MacDeleter> ctx(EVP_MAC_CTX_new(mac.get()));
  if (!ctx) throw BrokenInvariant("SipHash context could not be made");
  size_t size = 8;
  unsigned int c_rounds = 1;
  unsigned int d_rounds = 3;
  // The parameters hold pointers to the locals above, which must outlive the EVP_MAC_init call.
  std::array<OSSL_PARAM, 4> params{
      OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
      OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds),
      OSSL_PARAM_construct_end(),
  };
  const std::array<unsigned char, 16> key{};
  std::array<unsigned char, 8> digest{};
  size_t written = 0;
  if (EVP_MAC_init(ctx.get(), key.data(), key.size(), params.data()) != 1 ||
      EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1 ||
      EVP_MAC_final(ctx.get(), digest.data(), &written, digest.size()) != 1 || written != digest.size())
    throw BrokenInvariant("SipHash failed");
  uint64_t value = 0;
  for (size_t i = 0; i < digest.size(); ++i) value |= static_cast<uint64_t>(digest[i]) << (8 * i);
  return value;
}

}  // namespace

std::string filter_cache_key(const std::filesystem::path& folder, const FilterSeed& seed) {
  std::string bytes;
  put_u8(bytes, seed.adblock ? 1 : 0);
  put_u8(bytes, seed.cookie_banners ? 1 : 0);
  put_u64(bytes, seed.lists.size());
  // The ids go in as ordered in the seed, so the same lists in another order give another key.
  for (const std::string& id : seed.lists) put_text(bytes, id);
  put_text(bytes, ORVEL_VERSION);
  put_u64(bytes, kBuiltinEssentials.size());
  put_u64(bytes, kBuiltinCookieBanners.size());
  for (const FilterList& list : filter_catalogue()) {
    if (std::find(seed.lists.begin(), seed.lists.end(), list.id) == seed.lists.end()) continue;
    if (!kind_flag(seed, list.kind)) continue;
    struct stat info {};
    std::filesystem::path file = folder / (std::string(list.id) + ".txt");
    // A list not yet downloaded adds nothing; its arrival then changes the key.
    if (::stat(file.c_str(), &info) != 0) continue;
    // Size and modification time stand for the content, which spares reading the lists. A file
    // rewritten with the same text still gives a new key through its time.
    put_u64(bytes, static_cast<uint64_t>(info.st_size));
    put_u64(bytes, 1);
    put_u64(bytes, static_cast<uint64_t>(static_cast<int64_t>(info.st_mtim.tv_sec)));
    put_u32(bytes, static_cast<uint32_t>(info.st_mtim.tv_nsec));
  }
  // Sixteen digits and the closing NUL. Leading zeros are kept, so 0x2a becomes "000000000000002a"
  // and keys have one length.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(siphash13(bytes)));
  return std::string(text, 16);
}

}  // namespace orvel::filters
