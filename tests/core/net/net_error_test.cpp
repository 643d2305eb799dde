/*
 * Checks that network failures from two sources end up in one small set of kinds, each with its
 * own text for the user. curl_error_kind sorts libcurl's result codes and engine_error_kind sorts
 * pairs of error domain and code. net_error_text then turns a kind into Vietnamese, so the raw
 * English library messages need not reach the reader.
 */
#include "core/net/net_error.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace orvel::net {
namespace {

// Every kind has a Vietnamese description of its own.
TEST(NetErrorTest, EachKindHasItsOwnVietnameseText) {
  // This list is written by hand: a kind added to NetError is tested only once it is added here
  // too.
  const NetError kinds[] = {NetError::NoSuchSite,  NetError::NoConnection,   NetError::Refused,     NetError::TimedOut,
                            NetError::Certificate, NetError::ConnectionLost, NetError::Unsupported, NetError::Other};
  std::set<std::string_view> seen;
  for (const NetError kind : kinds) {
    const std::string_view text = net_error_text(kind);
    EXPECT_FALSE(text.empty());
    // insert reports false in second when the text is already in the set, so two kinds that share
    // a description fail here.
    EXPECT_TRUE(seen.insert(text).second) << text;
    // Fragments typical of English library messages. The search is case-sensitive and would catch
    // a text passed on unchanged, such as "Could not resolve host".
    for (const std::string_view english : {"Could", "resolve", "host", "Failed", "error", "timed"})
      EXPECT_EQ(text.find(english), std::string_view::npos) << text;
  }
  EXPECT_EQ(net_error_text(NetError::NoSuchSite), "không tìm thấy máy chủ của trang");
  EXPECT_EQ(net_error_text(NetError::Refused), "máy chủ từ chối kết nối");
}

// Some choices are less obvious. An unresolved proxy is NoConnection, since it says nothing about
// whether the site exists. A failed TLS handshake is ConnectionLost, and only failed peer
// verification is Certificate. A code with no kind of its own, such as out of memory, becomes
// Other.
TEST(NetErrorTest, CurlCodesSortIntoKinds) {
  const struct {
    CURLcode code;
    NetError kind;
  } cases[] = {
      {CURLE_COULDNT_RESOLVE_HOST, NetError::NoSuchSite},
      {CURLE_COULDNT_RESOLVE_PROXY, NetError::NoConnection},
      {CURLE_COULDNT_CONNECT, NetError::Refused},
      {CURLE_OPERATION_TIMEDOUT, NetError::TimedOut},
      {CURLE_PEER_FAILED_VERIFICATION, NetError::Certificate},
      {CURLE_SSL_CONNECT_ERROR, NetError::ConnectionLost},
      {CURLE_RECV_ERROR, NetError::ConnectionLost},
      {CURLE_GOT_NOTHING, NetError::ConnectionLost},
      {CURLE_UNSUPPORTED_PROTOCOL, NetError::Unsupported},
      {CURLE_OUT_OF_MEMORY, NetError::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(curl_error_kind(c.code), c.kind) << curl_easy_strerror(c.code);
}

// The engine's failures, by the names of their domains and the codes of
// the toolkit's headers (the toolkit's layer checks these numbers).
TEST(NetErrorTest, EngineFailuresSortIntoKinds) {
  namespace c = engine_code;
  // The domain and the code decide together. kIoConnectionRefused is Refused under
  // g-io-error-quark but Other under an unknown domain, because a number has meaning only within
  // its domain. Known domains also fall back to Other for codes they do not sort, as 0 and 399
  // show.
  const struct {
    std::string_view domain;
    int code;
    NetError kind;
  } cases[] = {
      {"g-resolver-error-quark", c::kResolverNotFound, NetError::NoSuchSite},
      {"g-resolver-error-quark", c::kResolverTemporary, NetError::NoConnection},
      {"g-io-error-quark", c::kIoHostNotFound, NetError::NoSuchSite},
      {"g-io-error-quark", c::kIoConnectionRefused, NetError::Refused},
      {"g-io-error-quark", c::kIoTimedOut, NetError::TimedOut},
      {"g-io-error-quark", c::kIoNetworkUnreachable, NetError::NoConnection},
      {"g-io-error-quark", c::kIoHostUnreachable, NetError::NoConnection},
      {"g-io-error-quark", c::kIoProxyFailed, NetError::NoConnection},
      {"g-io-error-quark", c::kIoConnectionClosed, NetError::ConnectionLost},
      {"g-io-error-quark", 0, NetError::Other},
      {"g-tls-error-quark", 3, NetError::Certificate},
      {"WebKitNetworkError", c::kEngineUnknownProtocol, NetError::Unsupported},
      {"WebKitPolicyError", c::kEngineRestrictedPort, NetError::Unsupported},
      {"WebKitNetworkError", 399, NetError::Other},
      {"some-other-quark", c::kIoConnectionRefused, NetError::Other},
  };
  for (const auto& e : cases) EXPECT_EQ(engine_error_kind(e.domain, e.code), e.kind) << e.domain << " " << e.code;
}

}  // namespace
}  // namespace orvel::net
