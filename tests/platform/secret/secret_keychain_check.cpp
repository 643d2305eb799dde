// One step of the Secret Service test, run by run_secret_test.sh; each step
// is its own process, like a run of the browser.
//   key DIR    the run's key (made on first use); seals DIR/x.img or opens
//              the one an earlier run sealed; prints the key in hex
//   nokey      expects a run without a key
//   put LENGTH stores a value of LENGTH bytes in the data-key item
//   value      prints the stored value in hex, or "absent"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/vault/data_key.h"
#include "core/vault/sealed.h"
#include "platform/gtk/secret_keychain.h"

namespace {

using namespace orvel;

template <class Bytes>
std::string hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

int fail_with(const std::string& message) {
  std::fprintf(stderr, "secret_keychain_check: %s\n", message.c_str());
  return 1;
}

int run_key(const std::filesystem::path& dir) {
  const std::optional<vault::DataKey> key = vault::data_key();
  if (!key) return fail_with("no data key");
  const std::filesystem::path file = dir / "x.img";
  const std::string content = "sealed by the first run";
  if (std::filesystem::exists(file)) {
    vault::ReadResult read = vault::read_sealed_file(file);
    if (!read.ok()) return fail_with("cannot open the earlier run's file: " + read.error().message);
    if (read.value() != content) return fail_with("the earlier run's file opened to other content");
  } else {
    const Status written = vault::write_sealed_file(file, content);
    if (!written.ok()) return fail_with(written.message());
  }
  std::printf("%s\n", hex(*key).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string step = argc > 1 ? argv[1] : "";
  platform::SecretKeychain keychain;
  vault::install_key_fetcher(platform::keychain_key_fetcher(keychain));
  if (step == "key" && argc == 3) return run_key(argv[2]);
  if (step == "nokey") return vault::data_key() ? fail_with("a key came back") : 0;
  if (step == "put" && argc == 3) {
    const Status stored = keychain.add(platform::data_key_item(), std::string(std::atoi(argv[2]), 'k'));
    return stored.ok() ? 0 : fail_with(stored.message());
  }
  if (step == "value") {
    Result<std::optional<std::string>> value = keychain.read(platform::data_key_item());
    if (!value.ok()) return fail_with(value.message());
    std::printf("%s\n", value->has_value() ? hex(**value).c_str() : "absent");
    return 0;
  }
  return fail_with("usage: key DIR | nokey | put LENGTH | value");
}
