// What a large command costs: the decoder's memory stays within a small
// multiple of the text, and a text longer than any the browser's own pages
// send is refused before it is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iostream>
#include <string>

#include "core/ipc/cmd_decode.h"
#include "support/log_capture.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVEL_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEL_HEAP_HOOKS 1
#endif
#endif

#ifdef ORVEL_HEAP_HOOKS
// The allocator's interface of the sanitizer runtime; not every compiler
// ships its header.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, std::size_t),
                                              void (*on_free)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* block);
}
#endif

namespace orvel::ipc {
namespace {

// newtabUpload with the largest picture the new-tab page sends: 12 MiB of
// image, 16 MiB as base64.
std::string largest_upload() {
  return R"({"cmd":"newtabUpload","data":"data:image/png;base64,)" + std::string(16u << 20, 'Q') + R"("})";
}

TEST(CmdSize, TheLargestUploadIsReadAndALongerTextIsRefused) {
  testing::LogCapture log;
  const std::string largest = largest_upload();
  ASSERT_LE(largest.size(), kMaxCmdBytes);
  auto upload = parse_cmd(largest);
  ASSERT_TRUE(upload);
  EXPECT_EQ(std::get<cmd::NewtabUpload>(*upload).data.size(), (16u << 20) + 22);
  EXPECT_TRUE(log.records().empty());

  std::string too_long = R"({"cmd":"uiError","message":")" + std::string(kMaxCmdBytes, 'a') + R"("})";
  EXPECT_FALSE(parse_cmd(too_long));
  auto messages = log.messages(log::Level::Warn);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "IPC không hợp lệ (message of " + std::to_string(too_long.size()) + " bytes, more than " +
                             std::to_string(kMaxCmdBytes) + ", not read): " + too_long.substr(0, 200));
  too_long.resize(kMaxCmdBytes + 1);
  EXPECT_EQ(read_cmd(too_long).message(), "message of " + std::to_string(kMaxCmdBytes + 1) + " bytes, more than " +
                                              std::to_string(kMaxCmdBytes) + ", not read");
}

#ifdef ORVEL_HEAP_HOOKS

// The most the heap held, beyond what it held when the watch started, while
// the watch was running. The allocator's hooks cannot be taken back, so they
// are installed once and count only while a watch runs.
class HeapWatch {
 public:
  HeapWatch() {
    static const bool installed = [] {
      __sanitizer_install_malloc_and_free_hooks(&on_malloc, &on_free);
      return true;
    }();
    (void)installed;
    live_ = 0;
    peak_ = 0;
    running_ = true;
  }
  ~HeapWatch() { running_ = false; }
  HeapWatch(const HeapWatch&) = delete;
  HeapWatch& operator=(const HeapWatch&) = delete;

  std::int64_t peak() const { return peak_; }

 private:
  static void on_malloc(const volatile void*, std::size_t size) {
    if (!running_) return;
    const std::int64_t now = live_ += static_cast<std::int64_t>(size);
    std::int64_t peak = peak_;
    while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
    }
  }
  static void on_free(const volatile void* block) {
    if (!running_) return;
    live_ -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(block));
  }

  static inline std::atomic<bool> running_{false};
  static inline std::atomic<std::int64_t> live_{0};
  static inline std::atomic<std::int64_t> peak_{0};
};

// A text of about 1 MiB: `head`, then `item` as often as fits, then `tail`.
std::string repeated(const std::string& head, const std::string& item, const std::string& tail) {
  std::string text = head;
  while (text.size() + item.size() + tail.size() <= (1u << 20)) text += item;
  text += tail;
  return text;
}

TEST(CmdSize, DecodingCostsASmallMultipleOfTheText) {
  const struct {
    const char* what;
    std::string text;
    double most;  // heap bytes at the peak, per byte of text
  } cases[] = {
      // Each number is buffered, then built into the command's own value,
      // which alone takes 16 bytes for each of them.
      {"setSetting with a list of small numbers",
       repeated(R"({"cmd":"setSetting","key":"newsSources","value":[0)", ",7", "]}"), 20},
      // Buffered only: the variant takes no element.
      {"ready in array form with small numbers", repeated(R"(["ready")", ",7", "]"), 10},
      {"ready with many keys", repeated(R"({"cmd":"ready")", R"(,"k":1)", "}"), 8},
      {"setSetting with one long text", repeated(R"({"cmd":"setSetting","key":"x","value":")", "a", R"("})"), 3},
  };
  for (const auto& c : cases) {
    testing::LogCapture log;
    HeapWatch watch;
    (void)parse_cmd(c.text);
    const double per_byte = static_cast<double>(watch.peak()) / static_cast<double>(c.text.size());
    EXPECT_LE(per_byte, c.most) << c.what;
    std::cout << c.what << ": " << per_byte << " heap bytes per byte of text\n";
  }
}

#endif

}  // namespace
}  // namespace orvel::ipc
