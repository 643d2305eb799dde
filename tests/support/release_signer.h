#pragma once

// An Ed25519 key pair made for one test with the openssl tool, and
// manifests signed with it as a publisher signs them: the signed text
// in a file, `openssl pkeyutl -sign -rawin`, the signature in base64.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/update/manifest.h"
#include "support/temp_dir.h"

namespace orvel::testing {

inline std::string run_shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen");
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  if (::pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
  return out;
}

class ReleaseSigner {
 public:
  ReleaseSigner() {
    key_ = dir_ / "release.pem";
    run_shell("openssl genpkey -algorithm ed25519 -out '" + key_.string() + "' 2>&1");
    public_key_ = run_shell("openssl pkey -in '" + key_.string() + "' -pubout -outform DER | tail -c 32 | base64 -w0");
  }

  // The 44 characters of base64 the browser is given.
  const std::string& public_key() const { return public_key_; }

  // The base64 signature over the manifest's signed text.
  std::string sign(const update::Manifest& manifest) {
    const std::filesystem::path text = dir_ / ("signed-" + std::to_string(++count_) + ".txt");
    std::ofstream(text, std::ios::binary) << update::signed_text(manifest);
    return run_shell("openssl pkeyutl -sign -rawin -inkey '" + key_.string() + "' -in '" + text.string() +
                     "' | base64 -w0");
  }

 private:
  TempDir dir_;
  std::filesystem::path key_;
  std::string public_key_;
  int count_ = 0;
};

}  // namespace orvel::testing
