#include "core/net/http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "core/log/log.h"
#include "core/net/content_decoder.h"
#include "core/net/transfer_watch.h"

namespace orvel::net {

namespace {

constexpr const char* kCutShort = "nội dung bị cắt ngắn trước khi hết";
constexpr std::string_view kLogTarget = "orvel_browser::core::net";

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::optional<std::string> read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return std::move(out).str();
}

// The trust store of the TLS library's own build: the bundle file curl
// was built with, read once per client so that an extra CA can sit beside it.
std::string system_bundle(CURL* curl) {
  char* path = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &path) != CURLE_OK || path == nullptr) return {};
  return read_whole(path).value_or(std::string());
}

struct Transfer {
  std::string body;
  uint64_t max_body = 0;
  uint64_t taken = 0;
  bool truncate = false;
  bool truncated = false;
  bool too_large = false;
  bool refused = false;  // the sink said no
  std::string broken;    // why the encoded body could not be undone
  AnswerHead head;
  std::unique_ptr<ContentDecoder> decoder;  // made with the first body bytes
  const BodySink* sink = nullptr;
  TransferWatch* watch = nullptr;
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  t.watch->bytes_arrived();
  t.head.take_line(std::string_view(data, n));
  return n;
}

// Takes a piece of the decoded body; false stops the transfer, which ends
// it as soon as the limit is passed.
bool take_decoded(Transfer& t, std::string_view piece) {
  const size_t n = piece.size();
  if (t.sink != nullptr) {
    // An error's body is nobody's file: the status check fails the request.
    if (t.head.status >= 400) return false;
    if (t.max_body != 0 && t.taken + n > t.max_body) {
      t.too_large = true;
      return false;
    }
    t.taken += n;
    if (!(*t.sink)(t.head, piece)) {
      t.refused = true;
      return false;
    }
    return true;
  }
  if (t.max_body == 0 || t.body.size() + n <= t.max_body) {
    t.body.append(piece);
    return true;
  }
  if (t.truncate) {
    t.body.append(piece.substr(0, static_cast<size_t>(t.max_body - t.body.size())));
    t.truncated = true;
  } else {
    t.too_large = true;
  }
  return false;
}

// Receives the body as sent: the decoder here rather than curl's undoes its
// encoding, as only it tells whether the encoded stream came whole.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  t.watch->bytes_arrived();
  if (!t.decoder) t.decoder = std::make_unique<ContentDecoder>(t.head.header("content-encoding").value_or(""));
  bool go_on = true;
  const Status decoded = t.decoder->feed(std::string_view(data, n), [&](std::string_view piece) {
    go_on = take_decoded(t, piece);
    return go_on;
  });
  if (!decoded) {
    t.broken = decoded.message();
    return 0;
  }
  return go_on ? n : 0;
}

// Called by curl several times a second while a transfer runs, and about
// once a second when no byte moves; a non-zero answer aborts it.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<TransferWatch*>(user)->keep_going() ? 0 : 1;
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

struct HttpClient::Impl {
  HttpOptions options;
  std::mutex mutex;  // one request at a time over the handle
  CURL* curl = nullptr;
  std::string ca_blob;  // the system bundle plus the extra CA, when one is given
  std::string ca_error;
  std::optional<NetError> transport_failure;
};

HttpClient::HttpClient(HttpOptions options) : impl_(std::make_unique<Impl>()) {
  init_curl_once();
  impl_->options = std::move(options);
  impl_->curl = curl_easy_init();
  if (impl_->curl != nullptr && impl_->options.extra_ca) {
    auto extra = read_whole(*impl_->options.extra_ca);
    if (!extra) {
      impl_->ca_error = fmt::format("không đọc được chứng chỉ {}", impl_->options.extra_ca->string());
    } else {
      impl_->ca_blob = system_bundle(impl_->curl);
      if (!impl_->ca_blob.empty() && impl_->ca_blob.back() != '\n') impl_->ca_blob += '\n';
      impl_->ca_blob += *extra;
    }
  }
}

HttpClient::~HttpClient() {
  if (impl_->curl != nullptr) curl_easy_cleanup(impl_->curl);
}

Result<HttpResponse> HttpClient::get(std::string_view url) {
  return get(url, BodySink());
}

Result<HttpResponse> HttpClient::get(std::string_view url, const BodySink& sink) {
  std::lock_guard lock(impl_->mutex);
  CURL* curl = impl_->curl;
  if (curl == nullptr) return fail("không khởi tạo được phiên HTTP");
  if (!impl_->ca_error.empty()) return fail(impl_->ca_error);
  const HttpOptions& o = impl_->options;
  impl_->transport_failure.reset();

  curl_easy_reset(curl);
  TransferWatch watch(o.stop, o.stall_limit);
  Transfer transfer;
  transfer.max_body = o.max_body;
  transfer.truncate = o.truncate_body && !sink;
  transfer.sink = sink ? &sink : nullptr;
  transfer.watch = &watch;
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  for (const std::string& line : o.headers) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown == nullptr) return fail("không đủ bộ nhớ cho yêu cầu HTTP");
    (void)headers.release();
    headers.reset(grown);
  }
  char error_text[CURL_ERROR_SIZE] = {};
  const std::string url_text(url);
  const char* protocols = o.https_only ? "https" : "http,https";

  curl_easy_setopt(curl, CURLOPT_URL, url_text.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, o.follow_redirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(o.max_redirects));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeout.count()));
  if (o.connect_timeout)
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connect_timeout->count()));
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ContentDecoder::kAccepted);
  curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!o.user_agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, o.user_agent.c_str());
  if (!impl_->ca_blob.empty()) {
    curl_blob blob{impl_->ca_blob.data(), impl_->ca_blob.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  }
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);

  if (o.stop.stop_requested()) return fail("yêu cầu đã dừng");
  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_ABORTED_BY_CALLBACK) return fail(watch.stalled() ? watch.stall_message() : "yêu cầu đã dừng");
  if (transfer.too_large) return fail(fmt::format("nội dung lớn hơn {} byte", o.max_body));
  if (code == CURLE_WRITE_ERROR && transfer.head.status >= 400)
    return fail(fmt::format("HTTP {}", transfer.head.status));
  if (transfer.refused) return fail("nội dung không được nhận hết");
  if (!transfer.broken.empty()) return fail(transfer.broken);
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.truncated)) {
    impl_->transport_failure = curl_error_kind(code);
    return fail(error_text[0] != '\0' ? std::string(error_text) : std::string(curl_easy_strerror(code)));
  }
  // A body without a length that the server closed before its encoded
  // end: curl sees a transfer that ended well.
  if (!transfer.truncated && transfer.decoder && !transfer.decoder->whole()) return fail(kCutShort);

  HttpResponse response;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  if (response.status >= 400) return fail(fmt::format("HTTP {}", response.status));
  char* final_url = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &final_url) == CURLE_OK && final_url != nullptr)
    response.final_url = final_url;
  char* content_type = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK && content_type != nullptr)
    response.content_type = content_type;
  response.body = std::move(transfer.body);
  response.truncated = transfer.truncated;
  return response;
}

std::optional<NetError> HttpClient::transport_failure() const {
  return impl_->transport_failure;
}

std::string HttpClient::user_text(const Error& error) const {
  if (!impl_->transport_failure) return error.message;
  log::info(kLogTarget, fmt::format("HTTP: {}", error.message));
  return std::string(net_error_text(*impl_->transport_failure));
}

}  // namespace orvel::net
