/*
 * Exercises sealing and opening, first on byte strings in memory and then on files that are
 * replaced, read back or missing. A sealed string is the magic ORVENC1, a 12-byte nonce, the
 * ciphertext and a 16-byte tag, so it is 35 bytes longer than its content. The data key is state
 * shared by the whole process: each test sets it with use_data_key, which also makes it count as
 * not yet loaded, before the sealing or opening that depends on it.
 */
#include "core/vault/sealed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/blocked_writes.h"
#include "support/data_key.h"
#include "support/temp_dir.h"

namespace orvel::vault {
namespace {

using testing::test_key;
using testing::use_data_key;

// Expected whenever authentication fails: an altered byte, another key and plain text that happens
// to begin with the magic give the same message.
constexpr const char* altered = "không giải mã được (tệp bị sửa hoặc khoá khác)";

// Folds content and failure into one string, so that a single comparison covers both.
std::string opened(std::string_view bytes) {
  ReadResult r = open_sealed(bytes);
  return r.ok() ? r.value() : "error: " + r.error().message;
}

TEST(Seal, AddsMagicNonceAndTag) {
  use_data_key(test_key());
  const std::string first = seal("abc");
  const std::string second = seal("abc");
  // 7 bytes of magic + 12 of nonce + 3 of content + 16 of tag = 38.
  EXPECT_EQ(first.size(), 38u);
  EXPECT_EQ(first.substr(0, 7), "ORVENC1");
  EXPECT_NE(first, second) << "every sealing draws a fresh nonce";
  EXPECT_NE(first.substr(7, 12), second.substr(7, 12));
  EXPECT_EQ(opened(first), "abc");
  EXPECT_EQ(opened(second), "abc");

  const std::string empty = seal("");
  // Empty content still gets magic, nonce and tag, which makes 35 bytes the shortest sealed
  // string.
  EXPECT_EQ(empty.size(), 35u);
  EXPECT_EQ(opened(empty), "");
}

TEST(Seal, WithoutKeyCopiesTheContent) {
  use_data_key(std::nullopt);
  EXPECT_EQ(seal("{\"a\":1}"), "{\"a\":1}");
  // Loaded means that the key was looked for, not that one was found.
  EXPECT_TRUE(data_key_loaded());
}

TEST(OpenSealed, RefusesEveryAlteredByte) {
  use_data_key(test_key());
  const std::string sealed = seal("{\"profiles\":[]}");
  // Starts behind the magic, since a change there would turn the bytes into plain content, which
  // opens to itself. The 15 bytes of content give 50 sealed ones, so offsets 7 to 49 cover nonce,
  // ciphertext and tag.
  for (std::size_t at = 7; at < sealed.size(); ++at) {
    std::string changed = sealed;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    const ReadResult r = open_sealed(changed);
    ASSERT_FALSE(r.ok()) << "offset " << at;
    EXPECT_EQ(r.error().kind, ReadFailure::invalid_data);
    EXPECT_EQ(r.error().message, altered) << "offset " << at;
  }
}

TEST(OpenSealed, RefusesAnotherKey) {
  const DataKey other = test_key(0x77);
  const std::string sealed = seal_with(other, "abc");
  use_data_key(test_key());
  EXPECT_EQ(opened(sealed), std::string("error: ") + altered);
}

TEST(OpenSealed, ChecksTheKeyBeforeTheLength) {
  // 7 + 27 = 34 bytes, one fewer than the shortest sealed string.
  const std::string short_sealed = "ORVENC1" + std::string(27, 'x');
  ASSERT_EQ(short_sealed.size(), 34u);

  use_data_key(test_key());
  ReadResult with_key = open_sealed(short_sealed);
  ASSERT_FALSE(with_key.ok());
  EXPECT_EQ(with_key.error().kind, ReadFailure::invalid_data);
  EXPECT_EQ(with_key.error().message, "tệp mã hoá bị cắt ngắn");

  // The same bytes now report the missing key instead of the cut, which shows the order of the two
  // checks.
  use_data_key(std::nullopt);
  ReadResult without_key = open_sealed(short_sealed);
  ASSERT_FALSE(without_key.ok());
  EXPECT_EQ(without_key.error().kind, ReadFailure::permission_denied);
  EXPECT_EQ(without_key.error().message, "không có khoá mã hoá");
}

TEST(OpenSealed, PlainContentOpensToItselfWithoutLoadingTheKey) {
  // The length is given because the bytes contain zeros: without it the string would end after the
  // first 8.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  // "ORVENC" is the magic less its last byte, and "ORVENX1" has its length but another sixth
  // character.
  const std::string cases[] = {"", "{", "ORVENC", "{\"a\": [1, 2]}", png, "ORVENX1 not sealed"};
  for (const std::string& plain : cases) {
    use_data_key(test_key());
    EXPECT_EQ(opened(plain), plain);
    EXPECT_FALSE(data_key_loaded()) << plain;
  }
}

TEST(OpenSealed, PlainContentWithTheMagicIsTakenForSealed) {
  use_data_key(test_key());
  // Longer than 35 bytes, so it passes the length check and fails at authentication.
  EXPECT_EQ(opened("ORVENC1 is how our sealed files begin, this text is long enough"),
            std::string("error: ") + altered);
}

TEST(SealedFile, IsWrittenThroughTheNamePlusTmp) {
  testing::TempDir temp;
  use_data_key(test_key());
  const auto target = temp / "Profiles/p1/history.orvel";
  ASSERT_TRUE(write_sealed_file(target, "old image").ok()) << "missing folders are created";

  // A write that cannot go through leaves the target as it was.
  {
    testing::BlockedWrites blocked;
    EXPECT_FALSE(write_sealed_file(target, "new image").ok());
  }

  ReadResult read = read_sealed_file(target);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), "old image");
  ASSERT_TRUE(write_sealed_file(target, "new image").ok());
  EXPECT_EQ(read_sealed_file(target).value(), "new image");
  EXPECT_FALSE(std::filesystem::exists(temp / "Profiles/p1/history.orvel.tmp"));

  // Read without read_sealed_file, to see the bytes as they lie on disk.
  std::ifstream raw(target, std::ios::binary);
  std::stringstream bytes;
  bytes << raw.rdbuf();
  EXPECT_EQ(bytes.str().substr(0, 7), "ORVENC1");
  EXPECT_EQ(bytes.str().size(), std::string("new image").size() + 35);
}

// Thumbnails and site icons are stored from worker threads, so two writes
// of one file can run at once. Each goes through a temporary file of its
// own: every write succeeds, and a reader only ever finds one whole
// version, never a mix or a torn file.
TEST(SealedFile, WritesOfOneFileAtOnceNeverMix) {
  testing::TempDir temp;
  use_data_key(test_key());
  const auto target = temp / "site-icons/0123456789abcdef0123456789abcdef.img";
  // Each version repeats one letter, so any mixture of the two equals neither.
  const std::string versions[] = {std::string(48 * 1024, 'a'), std::string(48 * 1024, 'b')};
  // The file exists before the threads start, so the reader has no excuse for a failed read.
  ASSERT_TRUE(write_sealed_file(target, versions[0]).ok());

  // Counts the writers still at work; the reading loop below ends when it reaches 0.
  std::atomic<int> writing{2};
  std::atomic<int> failed_writes{0};
  std::vector<std::thread> writers;
  for (const std::string& version : versions) {
    writers.emplace_back([&, &version = version] {
      for (int i = 0; i < 1000; ++i)
        if (!write_sealed_file(target, version).ok()) ++failed_writes;
      --writing;
    });
  }
  int reads = 0;
  int torn = 0;
  while (writing > 0) {
    ReadResult read = read_sealed_file(target);
    ++reads;
    if (!read.ok() || (read.value() != versions[0] && read.value() != versions[1])) ++torn;
  }
  // Joined before the counts and the folder are checked, so that no write is still under way.
  for (std::thread& writer : writers) writer.join();

  EXPECT_EQ(failed_writes, 0);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  ReadResult last = read_sealed_file(target);
  ASSERT_TRUE(last.ok()) << last.error().message;
  EXPECT_TRUE(last.value() == versions[0] || last.value() == versions[1]);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{target.filename().string()}) << "no temporary file is left";
}

TEST(SealedFile, ReadFailuresPassThrough) {
  testing::TempDir temp;
  use_data_key(test_key());
  ReadResult missing = read_sealed_file(temp / "none.img");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ReadFailure::not_found);
  ReadResult folder = read_sealed_file(temp.path());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().kind, ReadFailure::other);
  // Both reads failed before there were any bytes to open, so the key was not needed.
  EXPECT_FALSE(data_key_loaded()) << "nothing sealed was met";
}

}  // namespace
}  // namespace orvel::vault
