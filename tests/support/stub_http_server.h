#pragma once

// A plain HTTP/1.1 server on 127.0.0.1 for the public agent's tests. It
// answers each request target (a path, or a whole address when it serves
// as a proxy) with a canned answer or a handler of the test's own, one
// connection at a time, and keeps every request it received.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_net.h"

namespace orvel::testing {

class StubHttpServer {
 public:
  struct Request {
    std::string line;    // "GET /a HTTP/1.1"
    std::string target;  // "/a"
    std::string head;    // the whole request head, CRLF line ends
    // The value of a header (any case), or "" when absent.
    std::string header(const std::string& name) const { return header_value(head, name); }
    bool has_header(const std::string& name) const { return testing::has_header(head, name); }
  };

  // Writes to the client; false once the client has gone.
  using Connection = Stream;

  using Handler = std::function<void(const Request&, Connection&)>;

  StubHttpServer() = default;
  ~StubHttpServer() { listener_.stop(); }
  StubHttpServer(const StubHttpServer&) = delete;
  StubHttpServer& operator=(const StubHttpServer&) = delete;

  uint16_t port() const { return listener_.port(); }
  bool stopping() const { return listener_.stopping(); }

  // A whole answer: status, extra header lines ("Name: value\r\n") and body.
  void set(const std::string& target, int status, const std::string& headers, const std::string& body) {
    set(target, [status, headers, body](const Request&, Connection& c) {
      c.send(head(status, headers + "Content-Length: " + std::to_string(body.size()) + "\r\n"));
      c.send(body);
    });
  }
  void set(const std::string& target, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[target] = std::move(handler);
  }

  static std::string head(int status, const std::string& headers) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nConnection: close\r\n" + headers + "\r\n";
  }

  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  bool handle(int client) {
    Stream conn(client);
    const std::string raw = conn.read_head();
    if (raw.empty()) return false;
    Request request;
    request.head = raw.substr(0, raw.size() - 2);
    request.line = raw.substr(0, raw.find("\r\n"));
    request.target = request_target(raw);
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      if (auto it = handlers_.find(request.target); it != handlers_.end()) handler = it->second;
    }
    if (handler)
      handler(request, conn);
    else
      conn.send(head(404, "Content-Length: 9\r\n") + "not found");
    return false;
  }

  mutable std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  std::vector<Request> requests_;
  Listener listener_{[this](int client) { return handle(client); }};
};

}  // namespace orvel::testing
