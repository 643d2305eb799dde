#pragma once

// What went wrong with a request, in the words a user reads. The browser's
// own HTTP client and the web engine report their failures in English
// codes and texts; both are sorted into these kinds, and each kind has one
// short Vietnamese description. The English detail goes to the log only.

#include <cstdint>
#include <string_view>

namespace orvel::net {

enum class NetError : uint8_t {
  NoSuchSite,      // the host name does not resolve
  NoConnection,    // no network, or no route to the host
  Refused,         // the host turned the connection down
  TimedOut,        // no answer in time
  Certificate,     // the server's certificate is not trusted
  ConnectionLost,  // the connection broke off, or the answer was garbled
  Unsupported,     // an address the client cannot fetch
  Other,
};

// A short description, fit to follow a colon in a Vietnamese sentence.
std::string_view net_error_text(NetError error);

// The kind of one of libcurl's result codes (CURLcode).
NetError curl_error_kind(int code);

// The kind of a failure the web engine reports, by the name of its error
// domain and its code. The engine's platform layer gives both; the codes
// are those of its toolkit's headers (GIO, GResolver, the engine's own).
NetError engine_error_kind(std::string_view domain, int code);

// The codes engine_error_kind reads, as the toolkit's headers number them
// (the toolkit's layer checks them against its headers).
namespace engine_code {
inline constexpr int kIoTimedOut = 24;              // G_IO_ERROR_TIMED_OUT
inline constexpr int kIoHostNotFound = 28;          // G_IO_ERROR_HOST_NOT_FOUND
inline constexpr int kIoHostUnreachable = 37;       // G_IO_ERROR_HOST_UNREACHABLE
inline constexpr int kIoNetworkUnreachable = 38;    // G_IO_ERROR_NETWORK_UNREACHABLE
inline constexpr int kIoConnectionRefused = 39;     // G_IO_ERROR_CONNECTION_REFUSED
inline constexpr int kIoProxyFailed = 40;           // G_IO_ERROR_PROXY_FAILED
inline constexpr int kIoConnectionClosed = 44;      // G_IO_ERROR_CONNECTION_CLOSED
inline constexpr int kIoNotConnected = 45;          // G_IO_ERROR_NOT_CONNECTED
inline constexpr int kResolverNotFound = 0;         // G_RESOLVER_ERROR_NOT_FOUND
inline constexpr int kResolverTemporary = 1;        // G_RESOLVER_ERROR_TEMPORARY_FAILURE
inline constexpr int kEngineUnknownProtocol = 301;  // WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL
inline constexpr int kEngineRestrictedPort = 103;   // WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT
}  // namespace engine_code

}  // namespace orvel::net
