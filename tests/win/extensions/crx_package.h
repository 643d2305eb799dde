#pragma once

// A store package made in memory: a CRX3 file whose header declares the id
// its key gives, around a zip of a manifest and a popup page.

#include <openssl/sha.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvel::win::testing {

struct CrxPackage {
  std::string id;
  std::vector<uint8_t> bytes;
};

namespace crx_detail {

inline void le(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline void varint(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// A length-delimited protobuf field.
inline std::string field(uint32_t number, const std::string& data) {
  std::string out;
  varint(out, (uint64_t{number} << 3) | 2);
  varint(out, data.size());
  return out + data;
}

// A zip of stored (uncompressed) entries.
inline std::string zip(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string out, central;
  for (const auto& [name, data] : files) {
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    const uint64_t offset = out.size();
    le(out, 0x04034b50, 4);
    le(out, 20, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 2);
    le(out, crc, 4), le(out, data.size(), 4), le(out, data.size(), 4);
    le(out, name.size(), 2), le(out, 0, 2);
    out += name + data;
    le(central, 0x02014b50, 4);
    le(central, 20, 2), le(central, 20, 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 2);
    le(central, crc, 4), le(central, data.size(), 4), le(central, data.size(), 4);
    le(central, name.size(), 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 2);
    le(central, 0, 4), le(central, offset, 4);
    central += name;
  }
  const uint64_t start = out.size();
  out += central;
  le(out, 0x06054b50, 4);
  le(out, 0, 2), le(out, 0, 2), le(out, files.size(), 2), le(out, files.size(), 2);
  le(out, central.size(), 4), le(out, start, 4), le(out, 0, 2);
  return out;
}

}  // namespace crx_detail

// The package of an extension named `name`; its key, and so its id, comes
// from the name.
inline CrxPackage crx_package(const std::string& name) {
  using namespace crx_detail;
  const std::string key = "test key of " + name;
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
  const std::string crx_id(reinterpret_cast<const char*>(digest), 16);
  std::string id;
  for (int i = 0; i < 16; ++i) {
    id.push_back(static_cast<char>('a' + (digest[i] >> 4)));
    id.push_back(static_cast<char>('a' + (digest[i] & 0x0F)));
  }
  const std::string manifest = R"({"manifest_version": 3, "name": ")" + name +
                               R"(", "version": "3.0", "action": {"default_popup": "popup.html"},)"
                               R"( "update_url": "https://clients2.google.com/service/update2/crx"})";
  const std::string archive = zip({{"manifest.json", manifest}, {"popup.html", "<!doctype html><p>popup</p>"}});
  const std::string header = field(2, field(1, key) + field(2, std::string(256, 's'))) + field(10000, field(1, crx_id));
  std::string file = "Cr24";
  le(file, 3, 4);
  le(file, header.size(), 4);
  file += header + archive;
  return {id, std::vector<uint8_t>(file.begin(), file.end())};
}

}  // namespace orvel::win::testing
