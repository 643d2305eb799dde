/*
 * Sorts failure codes from libcurl and from the web engine into the NetError kinds and gives each
 * kind its text for the user. The two sorting functions are independent of each other, and a code
 * neither of them knows becomes Other. The functions keep no state, and the texts are literals, so
 * the returned views stay valid.
 */
#include "core/net/net_error.h"

#include <curl/curl.h>

namespace orvel::net {

std::string_view net_error_text(NetError error) {
  switch (error) {
    case NetError::NoSuchSite: return "không tìm thấy máy chủ của trang";
    case NetError::NoConnection: return "không có kết nối mạng";
    case NetError::Refused: return "máy chủ từ chối kết nối";
    case NetError::TimedOut: return "máy chủ không trả lời kịp";
    case NetError::Certificate: return "chứng chỉ bảo mật của máy chủ không đáng tin";
    case NetError::ConnectionLost: return "kết nối bị ngắt giữa chừng";
    case NetError::Unsupported: return "địa chỉ không được hỗ trợ";
    case NetError::Other: break;
  }
  // Stands after the switch instead of in a default label, so that a compiler can still warn when
  // a new kind has no case.
  return "lỗi mạng";
}

NetError curl_error_kind(int code) {
  switch (static_cast<CURLcode>(code)) {
    case CURLE_COULDNT_RESOLVE_HOST: return NetError::NoSuchSite;
    case CURLE_COULDNT_RESOLVE_PROXY: return NetError::NoConnection;
    case CURLE_COULDNT_CONNECT: return NetError::Refused;
    case CURLE_OPERATION_TIMEDOUT: return NetError::TimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return NetError::Certificate;
    // A failed TLS handshake counts as a broken connection; the certificate kind is kept for the
    // codes above, which concern certificates and keys.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING: return NetError::ConnectionLost;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return NetError::Unsupported;
    default: return NetError::Other;
  }
}

// The domain has to be looked at first, since a code has meaning only within it: 24 is a timeout
// in the GIO domain, but under the resolver's domain it gives NoSuchSite.
NetError engine_error_kind(std::string_view domain, int code) {
  namespace c = engine_code;
  if (domain == "g-resolver-error-quark")
    return code == c::kResolverTemporary ? NetError::NoConnection : NetError::NoSuchSite;
  if (domain == "g-tls-error-quark") return NetError::Certificate;
  if (domain == "g-io-error-quark") {
    switch (code) {
      case c::kIoHostNotFound: return NetError::NoSuchSite;
      case c::kIoConnectionRefused: return NetError::Refused;
      case c::kIoTimedOut: return NetError::TimedOut;
      case c::kIoHostUnreachable:
      case c::kIoNetworkUnreachable:
      case c::kIoProxyFailed: return NetError::NoConnection;
      case c::kIoConnectionClosed:
      case c::kIoNotConnected: return NetError::ConnectionLost;
      default: return NetError::Other;
    }
  }
  if (domain == "WebKitNetworkError" && code == c::kEngineUnknownProtocol) return NetError::Unsupported;
  if (domain == "WebKitPolicyError" && code == c::kEngineRestrictedPort) return NetError::Unsupported;
  return NetError::Other;
}

}  // namespace orvel::net
