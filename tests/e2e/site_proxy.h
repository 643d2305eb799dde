#pragma once

// An HTTP proxy on 127.0.0.1 that plays a few named web sites from the
// test's own pages: https through CONNECT, with a certificate made when the
// proxy starts for exactly those hosts (the views are told to accept it),
// and plain http by absolute address. Every other host is refused, so a
// view routed through it never reaches the network.

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/loopback_server.h"

namespace orvel::testing {

class SiteProxy {
 public:
  struct Answer {
    std::string type = "text/html; charset=utf-8";
    std::string body;
  };

  explicit SiteProxy(std::vector<std::string> hosts)
      : hosts_(hosts.begin(), hosts.end()), ctx_(SSL_CTX_new(TLS_server_method())) {
    ::signal(SIGPIPE, SIG_IGN);
    Key key(EVP_EC_gen("P-256"));
    Cert cert(make_certificate(key.get(), hosts));
    if (!ctx_ || !key || !cert || SSL_CTX_use_certificate(ctx_.get(), cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(ctx_.get(), key.get()) != 1)
      throw std::runtime_error("no certificate for the proxied sites");
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert.get());
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    pem_.assign(data, static_cast<size_t>(len));
    BIO_free(bio);
    fd_ = listen_on_loopback(port_);
    accepter_ = std::thread([this] { accept_loop(); });
  }
  ~SiteProxy() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    accepter_.join();
    {
      std::lock_guard lock(mutex_);
      for (int client : open_) ::shutdown(client, SHUT_RDWR);
    }
    for (std::thread& t : connections_) t.join();
  }
  SiteProxy(const SiteProxy&) = delete;
  SiteProxy& operator=(const SiteProxy&) = delete;

  // "http://127.0.0.1:<port>", the proxy address for the views.
  std::string uri() const { return "http://127.0.0.1:" + std::to_string(port_); }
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
  struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
    void operator()(SSL* p) const { SSL_free(p); }
  };
  using Key = std::unique_ptr<EVP_PKEY, Free>;
  using Cert = std::unique_ptr<X509, Free>;

  // One side of a connection: the raw socket, or TLS over it.
  struct Stream {
    int fd = -1;
    SSL* ssl = nullptr;
    int read(char* buf, int size) const {
      return ssl != nullptr ? SSL_read(ssl, buf, size) : static_cast<int>(::recv(fd, buf, size, 0));
    }
    bool write(const std::string& data) const {
      for (size_t at = 0; at < data.size();) {
        const int n = ssl != nullptr ? SSL_write(ssl, data.data() + at, static_cast<int>(data.size() - at))
                                     : static_cast<int>(::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL));
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
      }
      return true;
    }
  };

  static X509* make_certificate(EVP_PKEY* key, const std::vector<std::string>& hosts) {
    X509* cert = X509_new();
    if (cert == nullptr || key == nullptr || hosts.empty()) return cert;
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(hosts[0].c_str()), -1,
                               -1, 0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    std::string names;
    for (const std::string& host : hosts) names += (names.empty() ? "DNS:" : ",DNS:") + host;
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, names.c_str())) {
      X509_add_ext(cert, san, -1);
      X509_EXTENSION_free(san);
    }
    X509_sign(cert, key, EVP_sha256());
    return cert;
  }

  void accept_loop() {
    while (!stop_) {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      // Connections the engine opens ahead and never uses end on their own.
      const timeval patience{.tv_sec = 2, .tv_usec = 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
      std::lock_guard lock(mutex_);
      open_.insert(client);
      connections_.emplace_back([this, client] {
        serve(client);
        std::lock_guard done(mutex_);
        open_.erase(client);
        ::close(client);
      });
    }
  }

  // Reads one request head; empty when the client left first.
  static std::string read_head(const Stream& stream) {
    std::string head;
    char c;
    while (head.size() < 65536 && head.find("\r\n\r\n") == std::string::npos) {
      if (stream.read(&c, 1) != 1) return "";
      head.push_back(c);
    }
    return head;
  }

  static std::string header(const std::string& head, const std::string& name) {
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    const size_t at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos) return "";
    size_t start = at + name.size() + 3;
    while (start < head.size() && head[start] == ' ') ++start;
    return head.substr(start, head.find("\r\n", start) - start);
  }

  void serve(int client) {
    const Stream plain{client, nullptr};
    const std::string head = read_head(plain);
    if (head.empty()) return;
    const size_t sp1 = head.find(' ');
    const size_t sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    const std::string method = head.substr(0, sp1);
    const std::string target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    if (method == "CONNECT") {
      const std::string host = target.substr(0, target.rfind(':'));
      if (!hosts_.count(host) || target.substr(target.rfind(':') + 1) != "443") return refuse(plain, host);
      if (!plain.write("HTTP/1.1 200 Connection established\r\n\r\n")) return;
      std::unique_ptr<SSL, Free> ssl(SSL_new(ctx_.get()));
      SSL_set_fd(ssl.get(), client);
      if (SSL_accept(ssl.get()) != 1) {
        ERR_clear_error();
        return;
      }
      const Stream secure{client, ssl.get()};
      const std::string inner = read_head(secure);
      if (!inner.empty()) answer(secure, host, inner);
      SSL_shutdown(ssl.get());
      ERR_clear_error();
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

  void refuse(const Stream& stream, const std::string& host) {
    {
      std::lock_guard lock(mutex_);
      refused_.push_back(host);
    }
    stream.write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  }

  // One request on its way in; answered with the whole body, or the part a
  // "Range: bytes=a-[b]" asks for (media elements seek by ranges).
  void answer(const Stream& stream, const std::string& host, const std::string& head) {
    const size_t sp1 = head.find(' ');
    const std::string path = head.substr(sp1 + 1, head.find(' ', sp1 + 1) - sp1 - 1);
    std::optional<Answer> found;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(host + path);
      if (stream.ssl == nullptr) plain_requests_.push_back(host + path);
      auto it = answers_.find(host + path);
      if (it == answers_.end()) it = answers_.find(host + path.substr(0, path.find('?')));
      if (it != answers_.end()) found = it->second;
    }
    if (!found) {
      stream.write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    const std::string& body = found->body;
    size_t from = 0, to = body.empty() ? 0 : body.size() - 1;
    bool partial = false;
    const std::string range = header(head, "range");
    if (range.starts_with("bytes=") && !body.empty()) {
      const std::string spec = range.substr(6);
      const size_t dash = spec.find('-');
      if (dash != std::string::npos && dash > 0) {
        from = std::stoul(spec.substr(0, dash));
        if (dash + 1 < spec.size()) to = std::min(to, static_cast<size_t>(std::stoul(spec.substr(dash + 1))));
        partial = from <= to;
      }
      if (!partial) {
        stream.write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + std::to_string(body.size()) +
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
    stream.write(out);
  }

  std::set<std::string> hosts_;
  std::unique_ptr<SSL_CTX, Free> ctx_;
  std::string pem_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
  std::vector<std::string> plain_requests_;
  std::vector<std::string> refused_;
  std::set<int> open_;
  std::vector<std::thread> connections_;
  std::thread accepter_;
};

}  // namespace orvel::testing
