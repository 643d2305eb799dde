/*
 * Checks how fetch_data_key treats what it finds in an in-memory keychain: a missing item is
 * added, one of the wrong length is replaced, and a failed read or write is passed on as the
 * error. The count of writes shows when the stored item was left alone.
 */
#include <gtest/gtest.h>

#include "platform/headless/memory_keychain.h"
#include "platform/keychain.h"

namespace orvel::platform {
namespace {

std::string bytes_of(const vault::DataKey& key) {
  return std::string(key.begin(), key.end());
}

TEST(FetchDataKey, MakesAndStoresAKeyWhenThereIsNone) {
  MemoryKeychain keychain;
  Result<vault::DataKey> first = fetch_data_key(keychain);
  ASSERT_TRUE(first.ok()) << first.message();
  // The item's names are spelled out here, so a change to them, which would lose sight of keys
  // already stored, fails the test.
  EXPECT_EQ(keychain.value({"Orvel Browser", "data-key"}), bytes_of(*first));
  Result<vault::DataKey> second = fetch_data_key(keychain);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, *first) << "the next run reads the same key";
  EXPECT_EQ(keychain.writes(), 1);
}

TEST(FetchDataKey, ReplacesAValueOfAnotherLength) {
  // Both neighbours of 32 are here, so a check for "too short" alone would not pass.
  for (const std::size_t length : {0u, 16u, 31u, 33u}) {
    MemoryKeychain keychain;
    keychain.put(data_key_item(), std::string(length, 'k'));
    Result<vault::DataKey> key = fetch_data_key(keychain);
    ASSERT_TRUE(key.ok()) << key.message();
    EXPECT_EQ(keychain.value(data_key_item()), bytes_of(*key)) << length;
  }
}

// A failed read is not a missing item: writing a new key here would destroy one that may still be
// good.
TEST(FetchDataKey, NeverReplacesTheItemWhenReadingFails) {
  MemoryKeychain keychain;
  keychain.put(data_key_item(), std::string(32, 'k'));
  keychain.read_failure = "kho khoá bị khoá";
  Result<vault::DataKey> key = fetch_data_key(keychain);
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.message(), "kho khoá bị khoá");
  EXPECT_EQ(keychain.writes(), 0);
  EXPECT_EQ(keychain.value(data_key_item()), std::string(32, 'k'));
}

TEST(FetchDataKey, PassesOnAFailureToStore) {
  // An empty keychain leads to an add and a value of the wrong length to an update, so each
  // failure needs its own starting state.
  MemoryKeychain added;
  added.add_failure = "từ chối thêm";
  EXPECT_EQ(fetch_data_key(added).message(), "từ chối thêm");

  MemoryKeychain updated;
  updated.put(data_key_item(), "short");
  updated.update_failure = "từ chối sửa";
  EXPECT_EQ(fetch_data_key(updated).message(), "từ chối sửa");
}

TEST(FetchDataKey, FeedsTheRunsKeySlot) {
  MemoryKeychain keychain;
  // data_key() takes no keychain, so the fetcher has to be installed before it is called.
  vault::install_key_fetcher(keychain_key_fetcher(keychain));
  const std::optional<vault::DataKey> key = vault::data_key();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(keychain.value(data_key_item()), bytes_of(*key));
}

}  // namespace
}  // namespace orvel::platform
