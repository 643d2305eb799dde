#pragma once

// A small HTTP(S) server on 127.0.0.1 for the network client's tests, with
// a certificate authority of its own made when it starts (for the client
// to trust, or not), and answers by path: status, headers and body, a
// redirect, or a body trickled out slower than any time-out under test.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_net.h"

namespace orvel::testing {

// A self-signed authority and a certificate for 127.0.0.1 that it signed.
class TestCertificates {
 public:
  TestCertificates()
      : ca_key_(new_test_key()),
        ca_(make_test_certificate(ca_key_.get(), {.common_name = "Orvel Test CA", .authority = true})),
        server_key_(new_test_key()),
        server_(make_test_certificate(server_key_.get(), {.common_name = "127.0.0.1",
                                                          .alt_names = "IP:127.0.0.1",
                                                          .issuer = ca_.get(),
                                                          .issuer_key = ca_key_.get()})) {}
  X509* ca() const { return ca_.get(); }
  X509* server_cert() const { return server_.get(); }
  EVP_PKEY* server_key() const { return server_key_.get(); }

  // Writes the authority's certificate as PEM.
  void write_ca(const std::filesystem::path& path) const {
    const std::string pem = pem_of(ca_.get());
    std::ofstream(path, std::ios::binary).write(pem.data(), static_cast<std::streamsize>(pem.size()));
  }

 private:
  TestKey ca_key_;
  TestCert ca_;
  TestKey server_key_;
  TestCert server_;
};

class TestWebServer {
 public:
  struct Answer {
    int status = 200;
    std::string headers;  // "Name: value\r\n" lines
    std::string body;
    bool trickle = false;    // sends a byte of the body now and then, until the client leaves
    std::size_t filler = 0;  // that many more bytes of "x" after the body, made as they are sent
  };

  // TLS when `certs` is given, plain HTTP otherwise.
  explicit TestWebServer(const TestCertificates* certs = nullptr)
      : ctx_(certs != nullptr ? tls_server_context(certs->server_cert(), certs->server_key()) : nullptr) {}
  ~TestWebServer() { listener_.stop(); }
  TestWebServer(const TestWebServer&) = delete;
  TestWebServer& operator=(const TestWebServer&) = delete;

  void set(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }
  std::string url(const std::string& path) const {
    return (ctx_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(listener_.port()) + path;
  }
  // The request lines received, e.g. "GET /a HTTP/1.1", and the user agents.
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<std::string> user_agents() const {
    std::lock_guard lock(mutex_);
    return agents_;
  }

 private:
  bool serve(int client) {
    TestSsl ssl;
    if (ctx_) {
      ssl = accept_tls(ctx_.get(), client);
      if (!ssl) return false;
    }
    Stream conn(client, ssl.get());
    handle(conn);
    if (ssl) close_tls(ssl.get());
    return false;
  }

  void handle(Stream& conn) {
    const std::string request = conn.read_head();
    if (request.empty()) return;
    const std::string line = request.substr(0, request.find("\r\n"));
    const std::string path = request_target(request);
    const std::string agent = header_value(request, "User-Agent");
    Answer answer{404, "", "not found", false};
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(line);
      agents_.push_back(agent);
      if (auto it = answers_.find(path); it != answers_.end()) answer = it->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nConnection: close\r\n" + answer.headers;
    if (answer.trickle) {
      conn.send(head + "Content-Length: 1000000\r\n\r\n");
      for (int i = 0; i < 600 && !listener_.stopping() && conn.ok(); ++i) {
        conn.send("!");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return;
    }
    conn.send(head + "Content-Length: " + std::to_string(answer.body.size() + answer.filler) + "\r\n\r\n");
    conn.send(answer.body);
    const std::string piece(64 * 1024, 'x');
    for (std::size_t left = answer.filler; left > 0 && conn.ok();) {
      const std::size_t n = std::min(left, piece.size());
      conn.send(piece.substr(0, n));
      left -= n;
    }
  }

  TestSslContext ctx_;
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
  std::vector<std::string> agents_;
  Listener listener_{[this](int client) { return serve(client); }};
};

}  // namespace orvel::testing
