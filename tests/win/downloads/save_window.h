#pragma once

// Media and image saves inside the browser on the headless double: the
// download window of the download tests, a stub server on 127.0.0.1 whose
// pages count as the local network, and a wait for the saves' threads.

#include <chrono>
#include <string>
#include <thread>

#include "core/ipc/cmd_places.h"
#include "support/fake_resolver.h"
#include "support/stub_http_server.h"
#include "win/downloads/downloads_fixture.h"
#include "win/mod/page_message_services.h"

namespace orvel::win::testing {

using namespace std::chrono_literals;

class SaveWindow : public DownloadWindow {
 protected:
  SaveWindow() {
    names.map("nas.test", {"192.168.1.5"});
    names.map("pub.test", {"8.8.8.8"});
    app.saves.resolver = names.public_resolver(false);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(server.port()) + path; }

  // Every save's thread has ended and its events are handled.
  void settle(std::chrono::milliseconds limit = 15s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (app.saves.workers.running() > 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(10ms);
    EXPECT_EQ(app.saves.workers.running(), 0u);
    pump();
  }

  // A tab whose page reported `media` as a file it plays.
  uint64_t page_playing(const std::string& page_url, const std::string& media, const std::string& kind = "video") {
    const uint64_t id = open(page_url);
    on_media_found(app, id, media, kind, 20.0, "", 0, {});
    return id;
  }

  void save(uint64_t tab, const std::string& media, ipc::IpcSource source = ipc::IpcSource::popup()) {
    command(ipc::cmd::DownloadMedia{.tab = tab, .url = media}, source);
  }

  orvel::testing::FakeResolver names;
  orvel::testing::StubHttpServer server;
};

}  // namespace orvel::win::testing
