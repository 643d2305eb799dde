// The sealed format is the contract with files written by earlier runs and
// other builds: check it against an independent AES-GCM implementation.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "core/vault/sealed.h"
#include "support/data_key.h"
#include "support/temp_dir.h"

namespace orvel::vault {
namespace {

std::string hex(const DataKey& key) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : key) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

// Runs the helper script and returns its standard output and exit status.
std::pair<std::string, int> run_script(const std::string& arguments) {
  const std::string command =
      "/usr/bin/python3 " ORVEL_SOURCE_DIR "/tests/core/vault/sealed_format.py " + arguments + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  std::string output;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, got);
  const int status = pclose(pipe.release());
  return {output, status};
}

TEST(SealedFormat, OpensWithAnIndependentTool) {
  testing::TempDir temp;
  const DataKey key = testing::test_key(0x5a);
  testing::use_data_key(key);
  const std::string content = "{\n  \"nextId\": 2,\n  \"tên\": \"Cá nhân\"\n}";
  ASSERT_TRUE(write_sealed_file(temp / "profiles.json", content).ok());

  const auto [output, status] = run_script(hex(key) + " open " + (temp / "profiles.json").string());
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output, content);
}

TEST(SealedFormat, OpensWhatTheIndependentToolSealed) {
  testing::TempDir temp;
  const DataKey key = testing::test_key(0x33);
  testing::use_data_key(key);
  const auto [output, status] = run_script(hex(key) + " seal " + (temp / "x.img").string() + " 'sealed elsewhere'");
  ASSERT_EQ(status, 0) << output;
  ReadResult read = read_sealed_file(temp / "x.img");
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value(), "sealed elsewhere");
}

}  // namespace
}  // namespace orvel::vault
