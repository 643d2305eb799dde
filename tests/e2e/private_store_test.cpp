// A private page's cookies, storage and cache live in memory only: after
// the browser process ends, no file anywhere it could write holds them,
// while a normal page's do reach the disk.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/loopback_server.h"
#include "platform/event_loop.h"
#include "platform/gtk/gtk_platform.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace orvel::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrivateMark = "PRIVMARK7f3a51";
constexpr std::string_view kNormalMark = "NORMMARK9c1e27";

// Writes the mark into a cookie, local storage and an indexed database, then
// fetches a cacheable answer that holds it; the title says when all is done.
std::string marking_page(std::string_view mark) {
  const std::string m(mark);
  return "<!doctype html><title>wait</title><script>"
         "const m='" +
         m +
         "';"
         "document.cookie='k='+m+'; max-age=86400; path=/';"
         "localStorage.setItem('k',m);"
         "const r=indexedDB.open('db',1);"
         "r.onupgradeneeded=()=>r.result.createObjectStore('s');"
         "r.onsuccess=()=>{const t=r.result.transaction('s','readwrite');t.objectStore('s').put(m,'k');"
         "t.oncomplete=()=>fetch('/cache-'+m).then(x=>x.text()).then(()=>{document.title='done'})};"
         "</script>";
}

bool holds(const std::string& bytes, std::string_view mark) {
  std::string utf16;
  for (char c : mark) {
    utf16 += c;
    utf16 += '\0';
  }
  return bytes.find(mark) != std::string::npos || bytes.find(utf16) != std::string::npos;
}

// The files under `root` that hold the mark, as UTF-8 or UTF-16LE.
std::vector<fs::path> files_holding(const fs::path& root, std::string_view mark) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec || !it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (holds(bytes, mark)) found.push_back(it->path());
  }
  return found;
}

constexpr const char* kChildRoot = "ORVEL_PRIVATE_STORE_ROOT";

// The browser's part, in a process of its own (this test program again, in
// the child's role) whose home, temporary and data folders all lie under `root`: a private and a normal page mark their
// stores, then the process ends as the browser does.
[[noreturn]] void browse_and_exit(const fs::path& root, const std::string& private_url, const std::string& normal_url) {
  for (const char* name : {"HOME", "TMPDIR", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
    const fs::path dir = root / name;
    fs::create_directories(dir);
    ::setenv(name, dir.c_str(), 1);
  }
  int status = 1;
  {
    auto made = make_gtk_platform((root / "XDG_DATA_HOME" / "WebView").string());
    if (!made.ok()) ::_exit(2);
    std::unique_ptr<Platform> desktop = std::move(*made);
    auto window = desktop->create_window({.title = "Orvel e2e", .w = 800, .h = 600});
    if (!window.ok()) ::_exit(3);
    int done = 0;
    auto count_done = [&done](const std::string& title) {
      if (title == "done") ++done;
    };
    auto secret = desktop->create_view(
        **window,
        {.name = "private", .url = private_url, .store = ViewSpec::Ephemeral, .hooks = {.title = count_done}});
    Uuid store{};
    store[0] = 7;
    auto normal = desktop->create_view(**window, {.name = "normal",
                                                  .url = normal_url,
                                                  .store = ViewSpec::Profile,
                                                  .store_id = store,
                                                  .hooks = {.title = count_done}});
    if (!secret.ok() || !normal.ok()) ::_exit(4);
    EventLoop<int> loop(*desktop);
    const Instant give_up = desktop->now() + std::chrono::seconds(60);
    status = loop.run([&](EventLoop<int>::Event&&, ControlFlow& flow) {
      if (done == 2) return flow.exit(0);
      if (desktop->now() >= give_up) return flow.exit(5);
      flow.wait_until(desktop->now() + std::chrono::milliseconds(20));
    });
  }
  std::fflush(nullptr);
  ::_exit(status);
}

TEST(PrivateStore, APrivatePageLeavesNothingOnDiskWhereANormalOneDoes) {
  if (const char* child_root = std::getenv(kChildRoot))
    browse_and_exit(child_root, std::getenv("ORVEL_PRIVATE_URL"), std::getenv("ORVEL_NORMAL_URL"));
  testing::TempDir root;
  const std::string cached_headers = "Content-Type: text/plain\r\nCache-Control: public, max-age=86400\r\n";
  testing::LoopbackServer server(
      "", {{"/private", {"Content-Type: text/html; charset=utf-8\r\n", marking_page(kPrivateMark)}},
           {"/normal", {"Content-Type: text/html; charset=utf-8\r\n", marking_page(kNormalMark)}},
           {"/cache-" + std::string(kPrivateMark), {cached_headers, std::string(kPrivateMark) + " cached"}},
           {"/cache-" + std::string(kNormalMark), {cached_headers, std::string(kNormalMark) + " cached"}}});

  testing::ChildProcess child(
      "/proc/self/exe", {"--gtest_filter=PrivateStore.APrivatePageLeavesNothingOnDiskWhereANormalOneDoes"},
      {std::string(kChildRoot) + "=" + root.path().string(), "ORVEL_PRIVATE_URL=" + server.url("/private"),
       "ORVEL_NORMAL_URL=" + server.url("/normal")});
  ASSERT_EQ(child.wait(), 0) << "the pages did not finish marking";

  const auto requested = server.requested();
  ASSERT_NE(std::find(requested.begin(), requested.end(), "/cache-" + std::string(kPrivateMark)), requested.end());
  EXPECT_EQ(files_holding(root.path(), kPrivateMark), std::vector<fs::path>{});
  EXPECT_FALSE(files_holding(root.path(), kNormalMark).empty()) << "the scan would not see a stored mark";
}

}  // namespace
}  // namespace orvel::platform
