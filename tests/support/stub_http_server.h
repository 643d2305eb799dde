#pragma once

// A plain HTTP/1.1 server on 127.0.0.1 for the public agent's tests. It
// answers each request target (a path, or a whole address when it serves
// as a proxy) with a canned answer or a handler of the test's own, one
// connection at a time, and keeps every request it received.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvel::testing {

class StubHttpServer {
 public:
  struct Request {
    std::string line;    // "GET /a HTTP/1.1"
    std::string target;  // "/a"
    std::string head;    // the whole request head, CRLF line ends
    // The value of a header (name as written in the request), or "" when absent.
    std::string header(const std::string& name) const {
      const std::string key = "\r\n" + name + ": ";
      const size_t at = head.find(key);
      if (at == std::string::npos) return {};
      const size_t from = at + key.size();
      return head.substr(from, head.find("\r\n", from) - from);
    }
    bool has_header(const std::string& name) const {
      std::string lower_head = head, lower_name = "\r\n" + name + ":";
      for (auto* s : {&lower_head, &lower_name})
        for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return lower_head.find(lower_name) != std::string::npos;
    }
  };

  // Writes to the client; false once the client has gone.
  class Connection {
   public:
    explicit Connection(int fd) : fd_(fd) {}
    bool send(std::string_view data) {
      size_t at = 0;
      while (ok_ && at < data.size()) {
        const ssize_t n = ::send(fd_, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
          ok_ = false;
        else
          at += static_cast<size_t>(n);
      }
      return ok_;
    }
    bool ok() const { return ok_; }

   private:
    int fd_;
    bool ok_ = true;
  };

  using Handler = std::function<void(const Request&, Connection&)>;

  StubHttpServer() {
    ::signal(SIGPIPE, SIG_IGN);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~StubHttpServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  StubHttpServer(const StubHttpServer&) = delete;
  StubHttpServer& operator=(const StubHttpServer&) = delete;

  uint16_t port() const { return port_; }
  bool stopping() const { return stop_; }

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
  void serve() {
    while (!stop_) {
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (stop_) return;
        continue;
      }
      timeval tv{5, 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      handle(client);
      ::close(client);
    }
  }

  void handle(int client) {
    std::string raw;
    char buf[4096];
    while (raw.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) return;
      raw.append(buf, static_cast<size_t>(n));
    }
    Request request;
    request.head = raw.substr(0, raw.find("\r\n\r\n") + 2);
    request.line = raw.substr(0, raw.find("\r\n"));
    const size_t sp1 = request.line.find(' ');
    const size_t sp2 = request.line.find(' ', sp1 + 1);
    request.target = request.line.substr(sp1 + 1, sp2 - sp1 - 1);
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      if (auto it = handlers_.find(request.target); it != handlers_.end()) handler = it->second;
    }
    Connection conn(client);
    if (handler)
      handler(request, conn);
    else
      conn.send(head(404, "Content-Length: 9\r\n") + "not found");
  }

  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  std::vector<Request> requests_;
};

}  // namespace orvel::testing
