#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_net.h"

namespace orvel::testing {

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
      : html_(std::move(html)), paths_(std::move(paths)) {}
  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    released_cv_.notify_all();
    listener_.stop();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(listener_.port()) + path;
  }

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
  bool serve(int client) {
    Stream stream(client);
    const std::string request = stream.read_head();
    if (request.empty()) return false;
    Answer answer{"Content-Type: text/html; charset=utf-8\r\n", html_};
    const std::string path = request_target(request);
    if (auto it = paths_.find(path); it != paths_.end()) answer = it->second;
    {
      std::unique_lock lock(mutex_);
      requested_.push_back(path);
      released_cv_.wait(lock, [&] { return !answer.held || released_ || stop_; });
    }
    stream.send("HTTP/1.1 200 OK\r\n" + answer.headers + "Content-Length: " + std::to_string(answer.body.size()) +
                "\r\nConnection: close\r\n\r\n" + answer.body);
    return false;
  }

  std::string html_;
  std::map<std::string, Answer> paths_;
  mutable std::mutex mutex_;
  std::condition_variable released_cv_;
  bool stop_ = false;
  bool released_ = false;
  std::vector<std::string> requested_;
  // The engine may open a connection ahead of a request that never comes:
  // one that stays silent is dropped rather than blocking the rest.
  Listener listener_{[this](int client) { return serve(client); }, std::chrono::seconds(1)};
};

}  // namespace orvel::testing
