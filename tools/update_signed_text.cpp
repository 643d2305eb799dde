// Prints the bytes a release manifest's signature covers, for the
// publisher to sign:
//
//   update_signed_text latest.json > signed.txt
//   openssl pkeyutl -sign -rawin -inkey release-key.pem -in signed.txt | base64 -w0
//
// and the base64 goes into the manifest's `signature`. The manifest must
// read as the browser reads it; its files are not checked here.
//
// Usage: update_signed_text MANIFEST
// Exit status: 0 when printed, 1 when the manifest does not read, 2 on usage.
#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "core/update/manifest.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: update_signed_text MANIFEST\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << fmt::format("không đọc được {}\n", argv[1]);
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto manifest = orvel::update::parse_manifest(text);
  if (!manifest) {
    std::cerr << fmt::format("thông tin bản mới không đúng định dạng: {}\n", manifest.message());
    return 1;
  }
  const std::string signed_bytes = orvel::update::signed_text(*manifest);
  std::cout.write(signed_bytes.data(), static_cast<std::streamsize>(signed_bytes.size()));
  return std::cout ? 0 : 1;
}
