#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_net.h"

namespace orvel::testing {

// An HTTPS server on 127.0.0.1 with a self-signed certificate made for
// that address, which no client trusts. It counts the connections that
// reached it and notes the request line of any handshake that succeeded.
class TlsLoopbackServer {
 public:
  TlsLoopbackServer() = default;
  ~TlsLoopbackServer() { listener_.stop(); }
  TlsLoopbackServer(const TlsLoopbackServer&) = delete;
  TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

  std::string url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(listener_.port()) + path;
  }
  int connections() const { return connections_; }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  static TestSslContext self_signed_context() {
    TestKey key = new_test_key();
    TestCert cert = make_test_certificate(key.get(), {.common_name = "127.0.0.1", .alt_names = "IP:127.0.0.1"});
    return tls_server_context(cert.get(), key.get());
  }

  bool serve(int client) {
    ++connections_;
    if (TestSsl ssl = accept_tls(ctx_.get(), client)) {
      std::string request;
      char buf[4096];
      while (request.find("\r\n") == std::string::npos) {
        const int n = SSL_read(ssl.get(), buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      std::lock_guard lock(mutex_);
      if (!request.empty()) requests_.push_back(request.substr(0, request.find("\r\n")));
    }
    return false;
  }

  TestSslContext ctx_ = self_signed_context();
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  Listener listener_{[this](int client) { return serve(client); }};
};

}  // namespace orvel::testing
