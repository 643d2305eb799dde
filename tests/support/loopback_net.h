#pragma once

// What the tests' servers on 127.0.0.1 share: a listening socket at a free
// port whose accept loop ends when it stops, a connection in the clear or
// over TLS, request heads and their headers, and certificates made when a
// test starts.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace orvel::testing {

struct OpenSslFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
  void operator()(SSL* p) const { SSL_free(p); }
};
using TestKey = std::unique_ptr<EVP_PKEY, OpenSslFree>;
using TestCert = std::unique_ptr<X509, OpenSslFree>;
using TestSslContext = std::unique_ptr<SSL_CTX, OpenSslFree>;
using TestSsl = std::unique_ptr<SSL, OpenSslFree>;

// A listening socket on 127.0.0.1 at a free port, which goes to `port`.
inline int listen_on_loopback(uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(fd, 16);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// A socket listening on 127.0.0.1 and the thread that accepts on it. Each
// client goes to `serve` on that thread, with a receive time-out of
// `patience` (connections the engine opens ahead and never uses end on
// their own), and is closed when `serve` returns unless `serve` keeps it
// (returns true). stop() ends the loop; the owner calls it before it
// frees what `serve` uses.
class Listener {
 public:
  using Serve = std::function<bool(int client)>;

  explicit Listener(Serve serve, std::chrono::seconds patience = std::chrono::seconds(5))
      : serve_(std::move(serve)), patience_(patience) {
    // A client that leaves mid-answer must not end the test process.
    ::signal(SIGPIPE, SIG_IGN);
    fd_ = listen_on_loopback(port_);
    thread_ = std::thread([this] { accept_loop(); });
  }
  ~Listener() { stop(); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  uint16_t port() const { return port_; }
  bool stopping() const { return stop_; }

  void stop() {
    if (stop_.exchange(true)) return;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }

 private:
  void accept_loop() {
    while (!stop_) {
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (stop_) return;
        continue;
      }
      const timeval tv{.tv_sec = static_cast<time_t>(patience_.count()), .tv_usec = 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      if (!serve_(client)) ::close(client);
    }
  }

  Serve serve_;
  std::chrono::seconds patience_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// One side of a connection: the raw socket, or TLS over it. Writes stop
// once one has failed (the client has gone).
class Stream {
 public:
  explicit Stream(int fd, SSL* ssl = nullptr) : fd_(fd), ssl_(ssl) {}

  bool secure() const { return ssl_ != nullptr; }
  bool ok() const { return ok_; }

  int read(char* buf, int size) const {
    return ssl_ != nullptr ? SSL_read(ssl_, buf, size) : static_cast<int>(::recv(fd_, buf, size, 0));
  }
  bool send(std::string_view data) {
    for (size_t at = 0; ok_ && at < data.size();) {
      const int n = ssl_ != nullptr ? SSL_write(ssl_, data.data() + at, static_cast<int>(data.size() - at))
                                    : static_cast<int>(::send(fd_, data.data() + at, data.size() - at, MSG_NOSIGNAL));
      if (n <= 0)
        ok_ = false;
      else
        at += static_cast<size_t>(n);
    }
    return ok_;
  }

  // One request head through its blank line; empty when the client left or
  // was silent first. Read byte by byte, so that nothing after it is taken.
  std::string read_head(size_t limit = 65536) const {
    std::string head;
    char c;
    while (head.size() < limit && !head.ends_with("\r\n\r\n")) {
      if (read(&c, 1) != 1) return "";
      head.push_back(c);
    }
    return head;
  }

 private:
  int fd_;
  SSL* ssl_;
  bool ok_ = true;
};

inline std::string lower_ascii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Whether the request head has a header `name` (any case), even an empty one.
inline bool has_header(const std::string& head, const std::string& name) {
  return lower_ascii(head).find("\r\n" + lower_ascii(name) + ":") != std::string::npos;
}

// The value of the header `name` (any case) without its leading spaces, or
// "" when the head has none.
inline std::string header_value(const std::string& head, const std::string& name) {
  const size_t at = lower_ascii(head).find("\r\n" + lower_ascii(name) + ":");
  if (at == std::string::npos) return "";
  size_t start = at + name.size() + 3;
  while (start < head.size() && head[start] == ' ') ++start;
  return head.substr(start, head.find("\r\n", start) - start);
}

// The target of a request line "GET /a HTTP/1.1": "/a".
inline std::string request_target(std::string_view head) {
  const std::string_view line = head.substr(0, head.find("\r\n"));
  const size_t sp1 = line.find(' ');
  if (sp1 == std::string_view::npos) return "";
  const size_t sp2 = line.find(' ', sp1 + 1);
  return std::string(line.substr(sp1 + 1, sp2 == std::string_view::npos ? std::string_view::npos : sp2 - sp1 - 1));
}

inline TestKey new_test_key() {
  return TestKey(EVP_EC_gen("P-256"));
}

// A certificate for `key`, valid from an hour ago for a day. Self-signed
// unless `issuer` is given; an authority's marks when `authority`, a
// server's under an issuer; `alt_names` ("DNS:a.test,IP:127.0.0.1") when
// not empty.
struct CertificateRequest {
  std::string common_name{};
  std::string alt_names{};
  X509* issuer = nullptr;
  EVP_PKEY* issuer_key = nullptr;
  bool authority = false;
};

inline TestCert make_test_certificate(EVP_PKEY* key, const CertificateRequest& request) {
  static std::atomic<long> serial{1};
  TestCert cert(X509_new());
  if (!cert || key == nullptr) throw std::runtime_error("no test certificate");
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(request.common_name.c_str()), -1, -1, 0);
  X509* signer = request.issuer != nullptr ? request.issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  const auto add = [&](int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, signer, cert.get(), nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext == nullptr) throw std::runtime_error("certificate extension");
    X509_add_ext(cert.get(), ext, -1);
    X509_EXTENSION_free(ext);
  };
  if (request.authority) {
    add(NID_basic_constraints, "critical,CA:TRUE");
    add(NID_key_usage, "critical,keyCertSign,cRLSign");
    add(NID_subject_key_identifier, "hash");
  } else if (request.issuer != nullptr) {
    add(NID_basic_constraints, "critical,CA:FALSE");
    add(NID_ext_key_usage, "serverAuth");
    add(NID_authority_key_identifier, "keyid");
  }
  if (!request.alt_names.empty()) add(NID_subject_alt_name, request.alt_names);
  EVP_PKEY* signing_key = request.issuer_key != nullptr ? request.issuer_key : key;
  if (X509_sign(cert.get(), signing_key, EVP_sha256()) == 0) throw std::runtime_error("certificate signing");
  return cert;
}

inline std::string pem_of(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  const long len = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<size_t>(len));
  BIO_free(bio);
  return out;
}

// A TLS server context holding `cert` and `key`.
inline TestSslContext tls_server_context(X509* cert, EVP_PKEY* key) {
  TestSslContext ctx(SSL_CTX_new(TLS_server_method()));
  if (!ctx || SSL_CTX_use_certificate(ctx.get(), cert) != 1 || SSL_CTX_use_PrivateKey(ctx.get(), key) != 1)
    throw std::runtime_error("no test TLS context");
  return ctx;
}

// The server's side of a TLS handshake on `client`; none when it failed.
inline TestSsl accept_tls(SSL_CTX* ctx, int client) {
  TestSsl ssl(SSL_new(ctx));
  SSL_set_fd(ssl.get(), client);
  if (SSL_accept(ssl.get()) != 1) {
    ERR_clear_error();
    return nullptr;
  }
  return ssl;
}

// Ends a TLS session politely and forgets its errors.
inline void close_tls(SSL* ssl) {
  SSL_shutdown(ssl);
  ERR_clear_error();
}

}  // namespace orvel::testing
