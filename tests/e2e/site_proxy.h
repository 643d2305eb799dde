#pragma once

// An HTTP proxy on 127.0.0.1 that plays a few named web sites from the
// test's own pages: https through CONNECT, with a certificate made when the
// proxy starts for exactly those hosts (the views are told to accept it),
// and plain http by absolute address. Every other host is refused, so a
// view routed through it never reaches the network.

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_net.h"

namespace orvel::testing {

class SiteProxy {
 public:
  struct Answer {
    std::string type = "text/html; charset=utf-8";
    std::string body;
  };

  explicit SiteProxy(std::vector<std::string> hosts) : hosts_(hosts.begin(), hosts.end()) {
    if (hosts.empty()) throw std::runtime_error("no proxied sites");
    std::string names;
    for (const std::string& host : hosts) names += (names.empty() ? "DNS:" : ",DNS:") + host;
    TestKey key = new_test_key();
    TestCert cert = make_test_certificate(key.get(), {.common_name = hosts[0], .alt_names = names});
    ctx_ = tls_server_context(cert.get(), key.get());
    pem_ = pem_of(cert.get());
    listener_ = std::make_unique<Listener>([this](int client) { return start(client); }, std::chrono::seconds(2));
  }
  ~SiteProxy() {
    listener_->stop();
    {
      std::lock_guard lock(mutex_);
      for (int client : open_) ::shutdown(client, SHUT_RDWR);
    }
    for (std::thread& t : connections_) t.join();
  }
  SiteProxy(const SiteProxy&) = delete;
  SiteProxy& operator=(const SiteProxy&) = delete;

  // "http://127.0.0.1:<port>", the proxy address for the views.
  std::string uri() const { return "http://127.0.0.1:" + std::to_string(listener_->port()); }
  // The sites' certificate as PEM.
  const std::string& certificate_pem() const { return pem_; }

  // What `host` answers for `path`: the path with its query first, else
  // the path alone. Anything else is a 404.
  void set(const std::string& host, const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[host + path] = std::move(answer);
  }
  // "host/path?query" of every request served, in order.
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // "host/path?query" of the requests that came over plain http.
  std::vector<std::string> plain_requests() const {
    std::lock_guard lock(mutex_);
    return plain_requests_;
  }
  // The hosts that were refused.
  std::vector<std::string> refused() const {
    std::lock_guard lock(mutex_);
    return refused_;
  }

 private:
  // Each connection is served on a thread of its own (the engine keeps some
  // open while it asks for more); it is closed when served.
  bool start(int client) {
    std::lock_guard lock(mutex_);
    open_.insert(client);
    connections_.emplace_back([this, client] {
      serve(client);
      std::lock_guard done(mutex_);
      open_.erase(client);
      ::close(client);
    });
    return true;
  }

  void serve(int client) {
    Stream plain(client);
    const std::string head = plain.read_head();
    if (head.empty()) return;
    const size_t sp1 = head.find(' ');
    const size_t sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    const std::string method = head.substr(0, sp1);
    const std::string target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    if (method == "CONNECT") {
      const std::string host = target.substr(0, target.rfind(':'));
      if (!hosts_.count(host) || target.substr(target.rfind(':') + 1) != "443") return refuse(plain, host);
      if (!plain.send("HTTP/1.1 200 Connection established\r\n\r\n")) return;
      const TestSsl ssl = accept_tls(ctx_.get(), client);
      if (!ssl) return;
      Stream secure(client, ssl.get());
      const std::string inner = secure.read_head();
      if (!inner.empty()) answer(secure, host, inner);
      close_tls(ssl.get());
      return;
    }
    // Plain http comes by absolute address: "http://host[:port]/path".
    if (!target.starts_with("http://")) return refuse(plain, "");
    const size_t slash = target.find('/', 7);
    std::string host = target.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
    if (host.find(':') != std::string::npos) host = host.substr(0, host.find(':'));
    if (!hosts_.count(host)) return refuse(plain, host);
    answer(plain, host, method + " " + (slash == std::string::npos ? "/" : target.substr(slash)) + head.substr(sp2));
  }

  void refuse(Stream& stream, const std::string& host) {
    {
      std::lock_guard lock(mutex_);
      refused_.push_back(host);
    }
    stream.send("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  }

  // One request on its way in; answered with the whole body, or the part a
  // "Range: bytes=a-[b]" asks for (media elements seek by ranges).
  void answer(Stream& stream, const std::string& host, const std::string& head) {
    const size_t sp1 = head.find(' ');
    const std::string path = head.substr(sp1 + 1, head.find(' ', sp1 + 1) - sp1 - 1);
    std::optional<Answer> found;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(host + path);
      if (!stream.secure()) plain_requests_.push_back(host + path);
      auto it = answers_.find(host + path);
      if (it == answers_.end()) it = answers_.find(host + path.substr(0, path.find('?')));
      if (it != answers_.end()) found = it->second;
    }
    if (!found) {
      stream.send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    const std::string& body = found->body;
    size_t from = 0, to = body.empty() ? 0 : body.size() - 1;
    bool partial = false;
    const std::string range = header_value(head, "range");
    if (range.starts_with("bytes=") && !body.empty()) {
      const std::string spec = range.substr(6);
      const size_t dash = spec.find('-');
      if (dash != std::string::npos && dash > 0) {
        from = std::stoul(spec.substr(0, dash));
        if (dash + 1 < spec.size()) to = std::min(to, static_cast<size_t>(std::stoul(spec.substr(dash + 1))));
        partial = from <= to;
      }
      if (!partial) {
        stream.send("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + std::to_string(body.size()) +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
      }
    }
    const std::string part = body.empty() ? "" : body.substr(from, to - from + 1);
    std::string out = partial ? "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from) + "-" +
                                    std::to_string(to) + "/" + std::to_string(body.size()) + "\r\n"
                              : "HTTP/1.1 200 OK\r\n";
    out += "Content-Type: " + found->type +
           "\r\nAccept-Ranges: bytes\r\nCache-Control: no-store\r\nContent-Length: " + std::to_string(part.size()) +
           "\r\nConnection: close\r\n\r\n" + part;
    stream.send(out);
  }

  std::set<std::string> hosts_;
  TestSslContext ctx_;
  std::string pem_;
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
  std::vector<std::string> plain_requests_;
  std::vector<std::string> refused_;
  std::set<int> open_;
  std::vector<std::thread> connections_;
  std::unique_ptr<Listener> listener_;
};

}  // namespace orvel::testing
