#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvel::testing {

// A listening socket on 127.0.0.1 at a free port, which goes to `port`.
inline int listen_on_loopback(uint16_t& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(fd, 8);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// A tiny HTTP server on 127.0.0.1, for pages that must come from the web
// rather than the browser: each path has its answer (header lines and
// body); other paths get the default HTML page.
class LoopbackServer {
 public:
  struct Answer {
    std::string headers;  // "Name: value\r\n" lines
    std::string body;
    bool held = false;  // answered only once release() was called
  };

  explicit LoopbackServer(std::string html, std::map<std::string, Answer> paths = {})
      : html_(std::move(html)), paths_(std::move(paths)) {
    fd_ = listen_on_loopback(port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    released_cv_.notify_all();
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // The paths asked for so far, in the order they came.
  std::vector<std::string> requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
  }

  // Lets the held answers go.
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    released_cv_.notify_all();
  }

 private:
  void serve() {
    while (!stop_) {
      int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      // The engine may open a connection ahead of a request that never
      // comes: one that stays silent is dropped rather than blocking the rest.
      const timeval patience{.tv_sec = 1, .tv_usec = 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
      char buf[4096];
      std::string request;
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::read(client, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      if (request.empty()) {
        ::close(client);
        continue;
      }
      Answer answer{"Content-Type: text/html; charset=utf-8\r\n", html_};
      const size_t start = request.find(' ') + 1;
      const std::string path = request.substr(start, request.find(' ', start) - start);
      auto it = paths_.find(path);
      if (it != paths_.end()) answer = it->second;
      {
        std::unique_lock lock(mutex_);
        requested_.push_back(path);
        released_cv_.wait(lock, [&] { return !answer.held || released_ || stop_; });
      }
      std::string response = "HTTP/1.1 200 OK\r\n" + answer.headers +
                             "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" +
                             answer.body;
      for (size_t sent = 0; sent < response.size();) {
        ssize_t n = ::write(client, response.data() + sent, response.size() - sent);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::close(client);
    }
  }

  std::string html_;
  std::map<std::string, Answer> paths_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  std::vector<std::string> requested_;
  std::thread thread_;
};

}  // namespace orvel::testing
