#pragma once

// What the save tests share: a download folder, a stub server on
// 127.0.0.1, a resolver of the test's own and the files a folder holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_resolver.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

namespace orvel::mediasave::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SaveFixture {
 public:
  SaveFixture() {
    fs::create_directories(folder);
    names.map("nas.test", {"192.168.1.5"});
    names.map("pub.test", {"8.8.8.8"});
    names.map("mixed.test", {"8.8.8.8", "192.168.1.5"});
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(server.port()) + path; }

  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // An answer of `size` bytes sent in `chunks` pieces, `gap` apart, with
  // a pause of `pause` after the first half; `closed` is set when the
  // client is seen gone before the end.
  void slow(const std::string& target, size_t size, int chunks, std::chrono::milliseconds gap,
            std::chrono::milliseconds pause = 0ms) {
    server.set(target, [=, this](const orvel::testing::StubHttpServer::Request&,
                                 orvel::testing::StubHttpServer::Connection& c) {
      c.send(orvel::testing::StubHttpServer::head(200, "Content-Length: " + std::to_string(size) + "\r\n"));
      const size_t piece = size / static_cast<size_t>(chunks);
      for (int i = 0; i < chunks && !server.stopping(); ++i) {
        const size_t n = i + 1 == chunks ? size - piece * static_cast<size_t>(i) : piece;
        if (!c.send(std::string(n, static_cast<char>('a' + i % 26)))) {
          closed = true;
          return;
        }
        std::this_thread::sleep_for(i == chunks / 2 ? gap + pause : gap);
      }
    });
  }

  static std::string body_of(size_t size, int chunks) {
    std::string out;
    const size_t piece = size / static_cast<size_t>(chunks);
    for (int i = 0; i < chunks; ++i) {
      const size_t n = i + 1 == chunks ? size - piece * static_cast<size_t>(i) : piece;
      out.append(n, static_cast<char>('a' + i % 26));
    }
    return out;
  }

  orvel::testing::TempDir dir;
  fs::path folder = dir / "Tải về";
  orvel::testing::FakeResolver names;
  orvel::testing::StubHttpServer server;
  std::atomic<bool> closed{false};
};

}  // namespace orvel::mediasave::testing
