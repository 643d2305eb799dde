/*
 * Fetches http and https addresses with libcurl while controlling which machines it connects to. A
 * get first works out a route, which is either the proxy's addresses or those the resolver gives
 * for the site, then pins the host name to them and stores them as the allowed endpoints. During
 * the transfer curl calls back into this code: open_socket refuses endpoints outside that list,
 * on_header and on_body collect the answer, and on_progress can end it. One curl handle and one
 * allowed list serve the whole agent, so its requests must run one after another.
 */
#include "core/net/public_agent.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

#include "core/net/transfer_watch.h"
#include "core/text/ascii.h"
#include "core/url/url.h"

namespace orvel::net {
namespace {

// curl's global setup belongs to the whole process, so it runs once even when several threads
// build agents together.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

Result<Slist> make_slist(const std::vector<std::string>& lines) {
  Slist list;
  for (const std::string& line : lines) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    // On failure curl leaves the old list as it was, still owned by `list`, which frees it on
    // return.
    if (grown == nullptr) return fail("không đủ bộ nhớ cho yêu cầu HTTP");
    (void)list.release();
    // From the second line on, `grown` is the same head that `list` held. Without the release
    // above, reset would free the list it is about to own.
    list.reset(grown);
  }
  return list;
}

struct Endpoint {
  IpAddress address;
  std::uint16_t port = 0;
  friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

// Where one request may connect, and how curl finds it: the host name
// pinned to exactly these addresses.
struct Route {
  std::vector<Endpoint> allowed;
  std::string pin_key;  // "name:port"; empty for an address literal
  std::string pin;      // "name:port:addr,addr"
  std::string proxy;    // empty: direct
  long proxy_port = 0;
};

std::string_view unbracket(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

// An address literal needs no pin: the transfer connects to it as written.
void pin_name(Route& route, std::string_view host, std::uint16_t port, const std::vector<IpAddress>& addresses) {
  if (parse_ip_address(host)) return;
  // The transfer drops trailing dots of the name before it looks it up.
  while (host.ends_with('.')) host.remove_suffix(1);
  route.pin_key = fmt::format("{}:{}", text::ascii_lower(host), port);
  route.pin = route.pin_key + ':';
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (i > 0) route.pin += ',';
    const std::string text = to_string(addresses[i]);
    route.pin += addresses[i].family == IpAddress::Family::V6 ? fmt::format("[{}]", text) : text;
  }
}

std::vector<Endpoint> endpoints(const std::vector<IpAddress>& addresses, std::uint16_t port) {
  std::vector<Endpoint> out;
  for (const IpAddress& a : addresses) out.push_back({a, port});
  return out;
}

// What the callbacks of one transfer share. It lives on the stack of get, which outlasts the
// transfer, and curl hands it back as the user pointer. `body` fills only when the request has no
// sink.
struct Transfer {
  const PublicRequest* request = nullptr;
  AnswerHead head;
  std::string body;
  std::optional<std::uint64_t> limit;  // chosen at the first body bytes
  std::uint64_t taken = 0;
  bool truncated = false;
  bool refused = false;  // the sink said no
  TransferWatch* watch = nullptr;
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  t.watch->bytes_arrived();
  // The data is one header line without a terminating zero, so its length has to go along. curl
  // also delivers the lines of interim answers and of a proxy's CONNECT answer here.
  t.head.take_line(std::string_view(data, n));
  return n;
}

// Returning less than given ends the transfer: past the limit nothing more
// is read and the connection is dropped.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  t.watch->bytes_arrived();
  // The choice waits until now because body_limit judges by status and headers, which are complete
  // once body bytes arrive.
  if (!t.limit) {
    t.limit = t.request->body_limit ? t.request->body_limit(t.head.status, t.head.headers)
                                    : std::numeric_limits<std::uint64_t>::max();
    // An error's body is nobody's file.
    if (t.request->sink && t.head.status >= 400) t.limit = 0;
  }
  // With a limit of 10 and 8 bytes taken, a block of 5 gives 2, and the answer is marked
  // truncated. A body that ends exactly at the limit is not: the mark needs at least one byte too
  // many. `taken` never passes the limit, so the subtraction cannot wrap.
  const size_t take = t.taken + n <= *t.limit ? n : static_cast<size_t>(*t.limit - t.taken);
  if (t.request->sink) {
    if (take > 0 && !t.request->sink(t.head, std::string_view(data, take))) {
      t.refused = true;
      // Ends the transfer with the same curl error as the limit does. `truncated` stays false
      // here, and that is how get tells a refusal from a wanted cut.
      return 0;
    }
  } else {
    t.body.append(data, take);
  }
  t.taken += take;
  if (take == n) return n;
  t.truncated = true;
  return 0;
}

std::optional<Endpoint> endpoint_of(const curl_sockaddr& address) {
  sockaddr_storage storage{};
  if (address.addrlen > sizeof storage) return std::nullopt;
  // curl declares the address as a plain sockaddr, though an IPv6 one is longer. The copy into
  // sockaddr_storage gives room and alignment for either family, and the length check above keeps
  // it within bounds.
  std::memcpy(&storage, &address.addr, address.addrlen);
  Endpoint e;
  if (address.family == AF_INET && address.addrlen >= sizeof(sockaddr_in)) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(storage);
    std::memcpy(e.address.bytes.data(), &in.sin_addr, 4);
    e.port = ntohs(in.sin_port);
    return e;
  }
  if (address.family == AF_INET6 && address.addrlen >= sizeof(sockaddr_in6)) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(storage);
    e.address.family = IpAddress::Family::V6;
    std::memcpy(e.address.bytes.data(), &in6.sin6_addr, 16);
    e.port = ntohs(in6.sin6_port);
    return e;
  }
  return std::nullopt;
}

// Called by the transfer about once a second at the least: a requested
// stop or a silent answer ends it.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero result makes curl stop with CURLE_ABORTED_BY_CALLBACK.
  return static_cast<TransferWatch*>(user)->keep_going() ? 0 : 1;
}

}  // namespace

std::optional<std::string_view> PublicResponse::header(std::string_view name) const {
  // Names are compared byte for byte, and the first match wins when a header is repeated.
  for (const auto& [n, v] : headers)
    if (n == name) return std::string_view(v);
  return std::nullopt;
}

// Held by pointer, so its address stays the same when the agent is moved. `attempts` grows over
// all requests of the agent, while `allowed` is filled just before a transfer and emptied right
// after it.
struct PublicAgent::Impl {
  PublicAgentConfig config;
  ProxyEnvironment proxies;
  CurlHandle curl;
  std::vector<SocketAttempt> attempts;
  std::vector<Endpoint> allowed;  // of the request under way

  // The socket guard: whatever the transfer resolved or was told, only the
  // checked endpoints of the request under way are connected.
  static curl_socket_t open_socket(void* user, curlsocktype purpose, curl_sockaddr* address) {
    auto& impl = *static_cast<Impl*>(user);
    const auto endpoint = endpoint_of(*address);
    if (!endpoint) return CURL_SOCKET_BAD;
    const bool allowed = purpose == CURLSOCKTYPE_IPCXN &&
                         std::find(impl.allowed.begin(), impl.allowed.end(), *endpoint) != impl.allowed.end();
    // Recorded before the refusal below, so that the list also shows the connections that were
    // turned down. Address and port must both match: an allowed address on another port is
    // refused.
    impl.attempts.push_back({endpoint->address, endpoint->port, allowed});
    if (!allowed) return CURL_SOCKET_BAD;
    // SOCK_CLOEXEC keeps the connection from being inherited by programs the process starts.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  }

  Result<Route> route(const url::Url& target, Deadline deadline) const;
};

Result<Route> PublicAgent::Impl::route(const url::Url& target, Deadline deadline) const {
  Route route;
  if (auto proxy = proxy_for(target, proxies)) {
    // The proxy itself is the user's choice and is connected unchecked;
    // the lookups of the site are the proxy's.
    std::string text = proxy->find("://") == std::string::npos ? "http://" + *proxy : *proxy;
    auto parsed = url::parse(text);
    // Not echoed: the address may hold the proxy's password.
    if (!parsed || parsed->hostname().empty()) return fail("proxy của môi trường không hợp lệ");
    const std::string scheme = text::ascii_lower(parsed->scheme());
    const std::uint16_t port = parsed->port_number().value_or(scheme == "https" ? 443 : 1080);
    const std::string_view host = unbracket(parsed->hostname());
    auto addresses = config.resolver.lookup(host, deadline);
    if (!addresses) return addresses.error();
    route.allowed = endpoints(*addresses, port);
    pin_name(route, host, port, *addresses);
    route.proxy = std::move(text);
    route.proxy_port = port;
    return route;
  }
  const std::uint16_t port = target.port_number().value_or(target.scheme_type() == url::Scheme::Https ? 443 : 80);
  const std::string_view host = unbracket(target.hostname());
  // The site's name goes through `resolve`, where the proxy's went through `lookup`. A failure
  // ends the request before any socket is opened.
  auto addresses = config.resolver.resolve(host, deadline);
  if (!addresses) return addresses.error();
  route.allowed = endpoints(*addresses, port);
  pin_name(route, host, port, *addresses);
  return route;
}

PublicAgent::PublicAgent(PublicAgentConfig config) : impl_(std::make_unique<Impl>()) {
  init_curl_once();
  // Must read `config` before the next line moves it away.
  impl_->proxies = config.proxy_env ? *config.proxy_env : ProxyEnvironment::from_process();
  impl_->config = std::move(config);
  // May yield null when curl cannot start; get checks for that and reports it.
  impl_->curl.reset(curl_easy_init());
}

// Defined here, where Impl is complete, because destroying or replacing the unique_ptr needs its
// full type. An agent that has been moved from holds no Impl and may only be destroyed or assigned
// to.
PublicAgent::~PublicAgent() = default;
PublicAgent::PublicAgent(PublicAgent&&) noexcept = default;
PublicAgent& PublicAgent::operator=(PublicAgent&&) noexcept = default;

const PublicAgentConfig& PublicAgent::config() const {
  return impl_->config;
}

// Each later get can append to this vector, so iterators and element references do not outlast the
// next request.
const std::vector<SocketAttempt>& PublicAgent::socket_attempts() const {
  return impl_->attempts;
}

Result<PublicResponse> PublicAgent::get(std::string_view url_text, const PublicRequest& request) {
  const Deadline deadline = request.deadline.value_or(Clock::now() + impl_->config.timeout);
  CURL* curl = impl_->curl.get();
  if (curl == nullptr) return fail("không khởi tạo được phiên HTTP");
  const std::stop_token& stop = impl_->config.stop;
  if (stop.stop_requested()) return fail("yêu cầu đã dừng");
  auto target = url::parse(url_text);
  if (!target) return fail(fmt::format("địa chỉ không hợp lệ: {}", url_text));
  if (target->scheme_type() != url::Scheme::Http && target->scheme_type() != url::Scheme::Https)
    return fail(fmt::format("không tải được địa chỉ {}", target->scheme()));

  Deadline connect_by = deadline;
  // The name lookup and the connection share this earlier limit: with 30 seconds in total and 5 to
  // connect, a lookup of 2 seconds leaves about 3 for connecting.
  if (request.connect_timeout) connect_by = std::min(deadline, Clock::now() + *request.connect_timeout);
  auto route = impl_->route(*target, connect_by);
  if (!route) return route.error();
  const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // The lookup may have used up the time. Passing 0 on would be wrong, as curl reads a timeout of
  // 0 as no timeout at all.
  if (remaining.count() <= 0) return fail("yêu cầu quá thời gian");

  auto headers = make_slist(request.headers);
  if (!headers) return headers.error();
  Slist pins;
  if (!route->pin.empty()) {
    // Forget what an earlier request pinned for the name, then pin anew.
    auto list = make_slist({fmt::format("-{}", route->pin_key), route->pin});
    if (!list) return list.error();
    pins = std::move(*list);
  }

  // Clears the options but keeps the handle's connections and name cache. That is why the old pin
  // has to be removed explicitly, and why every option is set again below.
  curl_easy_reset(curl);
  impl_->allowed = route->allowed;
  TransferWatch watch(stop, request.stall_limit);
  Transfer transfer;
  transfer.request = &request;
  transfer.watch = &watch;
  char error_text[CURL_ERROR_SIZE] = {};
  const std::string address(target->href_without_fragment());

  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  // Keeps curl from using signals for its timeouts, which does not work in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect comes back as an ordinary response. The route covers this one host, so the next
  // address needs a get of its own, with its own lookup and allowed list.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
  if (request.connect_timeout) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(connect_by - Clock::now());
    // At least 1 millisecond, since 0 would select curl's long default instead of an expired
    // limit.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(left.count(), 1)));
  }
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!impl_->config.user_agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, impl_->config.user_agent.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers->get());
  // curl does not copy its string lists, so `pins` and `headers` must live until the transfer is
  // over.
  curl_easy_setopt(curl, CURLOPT_RESOLVE, pins.get());
  // Set either way, so that the environment is never read a second time
  // behind the route chosen here.
  curl_easy_setopt(curl, CURLOPT_PROXY, route->proxy.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
  // The allowed endpoints were built with this port, so curl has to dial the same one or
  // open_socket turns it down.
  if (!route->proxy.empty()) curl_easy_setopt(curl, CURLOPT_PROXYPORT, route->proxy_port);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &Impl::open_socket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, impl_.get());
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // curl leaves the progress callback off by default. It is switched on when there is a stop or a
  // silence to watch for; the total timeout works without it.
  if (stop.stop_possible() || request.stall_limit) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
  }

  const CURLcode code = curl_easy_perform(curl);
  // From here until the next get the list is empty, and open_socket refuses everything.
  impl_->allowed.clear();
  // Reaching the body limit also shows up as a write error, but it is a success with a shortened
  // body.
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.truncated)) {
    if (code == CURLE_OPERATION_TIMEDOUT) return fail("yêu cầu quá thời gian");
    // Asked before the abort code, because a stall and a requested stop both end the transfer
    // through on_progress with that same code.
    if (watch.stalled()) return fail(watch.stall_message());
    if (code == CURLE_ABORTED_BY_CALLBACK) return fail("yêu cầu đã dừng");
    if (transfer.refused) return fail("nội dung không được nhận hết");
    return fail(error_text[0] != '\0' ? std::string(error_text) : std::string(curl_easy_strerror(code)));
  }

  PublicResponse response;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  // With a sink, an error's body was cut at 0 bytes, which passes the check above as a truncation;
  // this is where such an answer becomes a failure.
  if (response.status >= 400 && response.status <= 599) return fail(fmt::format("HTTP {}", response.status));
  response.url = address;
  response.headers = std::move(transfer.head.headers);
  response.body = std::move(transfer.body);
  response.truncated = transfer.truncated;
  return response;
}

PublicAgent make_public_agent(PublicAgentConfig config) {
  return PublicAgent(std::move(config));
}

}  // namespace orvel::net
