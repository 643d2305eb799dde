#include "core/vault/data_key.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/data_key.h"
#include "support/log_capture.h"

namespace orvel::vault {
namespace {

TEST(DataKey, EightThreadsLoadItOnce) {
  std::atomic<int> fetches{0};
  install_key_fetcher([&]() -> Result<DataKey> {
    ++fetches;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return testing::test_key(0x11);
  });
  std::atomic<bool> go{false};
  std::vector<std::optional<DataKey>> seen(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = data_key();
    });
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(fetches, 1);
  for (const auto& key : seen) EXPECT_EQ(key, testing::test_key(0x11));
  EXPECT_EQ(data_key(), testing::test_key(0x11));
  EXPECT_EQ(fetches, 1);
}

TEST(DataKey, LogsTheLoad) {
  testing::LogCapture logs;
  testing::use_data_key(testing::test_key());
  ASSERT_TRUE(data_key().has_value());
  const auto info = logs.messages(log::Level::Info);
  ASSERT_EQ(info.size(), 2u);
  EXPECT_EQ(info[0], "khoá mã hoá: đang lấy");
  EXPECT_TRUE(info[1].starts_with("khoá mã hoá: xong sau ")) << info[1];
  EXPECT_TRUE(info[1].ends_with(" ms (có)")) << info[1];
  EXPECT_TRUE(logs.messages(log::Level::Error).empty());
  for (const auto& r : logs.records()) EXPECT_EQ(r.target, "orvel_browser::core::vault");
}

TEST(DataKey, AFailedLoadLeavesTheRunWithoutKey) {
  testing::LogCapture logs;
  int fetches = 0;
  install_key_fetcher([&]() -> Result<DataKey> {
    ++fetches;
    return fail("Secret Service không trả lời");
  });
  EXPECT_FALSE(data_key().has_value());
  EXPECT_FALSE(data_key().has_value());
  EXPECT_EQ(fetches, 1) << "the run does not ask again";
  EXPECT_EQ(logs.messages(log::Level::Error),
            std::vector<std::string>{"không lấy được khoá mã hoá dữ liệu: Secret Service không trả lời"});
  const auto info = logs.messages(log::Level::Info);
  ASSERT_EQ(info.size(), 2u);
  EXPECT_TRUE(info[1].ends_with(" ms (lỗi)")) << info[1];
}

TEST(DataKey, ABrokenLoadIsTriedAgain) {
  int fetches = 0;
  install_key_fetcher([&]() -> Result<DataKey> {
    if (++fetches == 1) broken_invariant("random numbers");
    return testing::test_key();
  });
  EXPECT_THROW(data_key(), BrokenInvariant);
  EXPECT_FALSE(data_key_loaded());
  EXPECT_EQ(data_key(), testing::test_key());
  EXPECT_EQ(fetches, 2);
}

}  // namespace
}  // namespace orvel::vault
