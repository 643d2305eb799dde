#pragma once

// A small HTTP(S) server on 127.0.0.1 for the network client's tests, with
// a certificate authority of its own made when it starts (for the client
// to trust, or not), and answers by path: status, headers and body, a
// redirect, or a body trickled out slower than any time-out under test.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvel::testing {

// A self-signed authority and a certificate for 127.0.0.1 that it signed.
class TestCertificates {
 public:
  TestCertificates() {
    ca_key_ = new_key();
    ca_ = make_cert(ca_key_.get(), nullptr, ca_key_.get(), "Orvel Test CA", true);
    server_key_ = new_key();
    server_ = make_cert(server_key_.get(), ca_.get(), ca_key_.get(), "127.0.0.1", false);
  }
  X509* ca() const { return ca_.get(); }
  X509* server_cert() const { return server_.get(); }
  EVP_PKEY* server_key() const { return server_key_.get(); }

  // Writes the authority's certificate as PEM.
  void write_ca(const std::filesystem::path& path) const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, ca_.get());
    char* data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    std::ofstream(path, std::ios::binary).write(data, len);
    BIO_free(bio);
  }

 private:
  using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
  using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

  static Key new_key() { return Key(EVP_EC_gen("P-256"), &EVP_PKEY_free); }

  static void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr) throw std::runtime_error("certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }

  static Cert make_cert(EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key, const char* cn, bool is_ca) {
    static std::atomic<long> serial{1};
    Cert cert(X509_new(), &X509_free);
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (is_ca) {
      add_ext(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
      add_ext(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
      add_ext(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
      add_ext(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
      add_ext(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1");
      add_ext(cert.get(), signer, NID_ext_key_usage, "serverAuth");
      add_ext(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    if (X509_sign(cert.get(), issuer_key, EVP_sha256()) == 0) throw std::runtime_error("certificate signing");
    return cert;
  }

  Key ca_key_{nullptr, &EVP_PKEY_free};
  Cert ca_{nullptr, &X509_free};
  Key server_key_{nullptr, &EVP_PKEY_free};
  Cert server_{nullptr, &X509_free};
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
  explicit TestWebServer(const TestCertificates* certs = nullptr) {
    // A client that leaves mid-answer must not end the test process.
    ::signal(SIGPIPE, SIG_IGN);
    if (certs != nullptr) {
      ctx_ = SSL_CTX_new(TLS_server_method());
      SSL_CTX_use_certificate(ctx_, certs->server_cert());
      SSL_CTX_use_PrivateKey(ctx_, certs->server_key());
    }
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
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
  ~TestWebServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
  }
  TestWebServer(const TestWebServer&) = delete;
  TestWebServer& operator=(const TestWebServer&) = delete;

  void set(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }
  std::string url(const std::string& path) const {
    return (ctx_ != nullptr ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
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
  struct Conn {
    int fd;
    SSL* ssl;
    bool ok = true;
    bool send(const std::string& data) {
      size_t at = 0;
      while (ok && at < data.size()) {
        int n = ssl != nullptr ? SSL_write(ssl, data.data() + at, static_cast<int>(data.size() - at))
                               : static_cast<int>(::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL));
        if (n <= 0)
          ok = false;
        else
          at += static_cast<size_t>(n);
      }
      return ok;
    }
    int recv(char* buf, int size) {
      return ssl != nullptr ? SSL_read(ssl, buf, size) : static_cast<int>(::recv(fd, buf, size, 0));
    }
  };

  void serve() {
    while (!stop_) {
      int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) {
        if (stop_) return;
        continue;
      }
      timeval tv{5, 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      SSL* ssl = nullptr;
      if (ctx_ != nullptr) {
        ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, client);
        if (SSL_accept(ssl) <= 0) {
          ERR_clear_error();
          SSL_free(ssl);
          ::close(client);
          continue;
        }
      }
      Conn conn{client, ssl};
      handle(conn);
      if (ssl != nullptr) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
        ERR_clear_error();
      }
      ::close(client);
    }
  }

  void handle(Conn& conn) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      int n = conn.recv(buf, sizeof buf);
      if (n <= 0) return;
      request.append(buf, static_cast<size_t>(n));
    }
    const std::string line = request.substr(0, request.find("\r\n"));
    const size_t sp1 = line.find(' ');
    const size_t sp2 = line.find(' ', sp1 + 1);
    const std::string path = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string agent;
    if (auto at = request.find("\r\nUser-Agent: "); at != std::string::npos) {
      at += 14;
      agent = request.substr(at, request.find("\r\n", at) - at);
    }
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
      for (int i = 0; i < 600 && !stop_ && conn.ok; ++i) {
        conn.send("!");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return;
    }
    conn.send(head + "Content-Length: " + std::to_string(answer.body.size() + answer.filler) + "\r\n\r\n");
    conn.send(answer.body);
    const std::string piece(64 * 1024, 'x');
    for (std::size_t left = answer.filler; left > 0 && conn.ok;) {
      const std::size_t n = std::min(left, piece.size());
      conn.send(piece.substr(0, n));
      left -= n;
    }
  }

  SSL_CTX* ctx_ = nullptr;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
  std::vector<std::string> agents_;
};

}  // namespace orvel::testing
