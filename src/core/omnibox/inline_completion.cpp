#include "core/omnibox/inline_completion.h"

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/text/ascii.h"
#include "core/text/unicode_lower.h"
#include "core/text/utf8.h"

namespace orvel::omnibox {
namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kHttp = "http://";
constexpr std::string_view kWww = "www.";
// Scores this close count as equal when whole addresses compete, so that a
// rounding difference does not beat a shorter address.
constexpr double kScoreTolerance = 1e-9;

// What of a candidate address competes with the typed rest: the address
// lower-cased without its scheme, without "www." unless the user types it,
// cut before query and fragment, without trailing "/". Empty when the
// address is not http(s) or lacks the typed scheme.
std::string comparable(std::string_view url, std::string_view typed_scheme, bool types_www) {
  std::string a = text::ascii_lower(url);
  if (!a.starts_with(typed_scheme)) return {};
  std::string_view rest = a;
  if (rest.starts_with(kHttps)) {
    rest.remove_prefix(kHttps.size());
  } else if (rest.starts_with(kHttp)) {
    rest.remove_prefix(kHttp.size());
  } else {
    return {};
  }
  if (!types_www && rest.starts_with(kWww)) rest.remove_prefix(kWww.size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  while (rest.ends_with('/')) rest.remove_suffix(1);
  return std::string(rest);
}

// The typed text lower-cased, and the scheme it starts with (empty when
// none). Nothing when no address can complete it: blank or spaced text, a
// leading "?", a beginning of "https://" or "http://", or a bare scheme.
struct TypedText {
  std::string lower;
  std::string_view scheme;  // one of the constants, never a view of `lower`
};

std::optional<TypedText> split_typed(std::string_view typed) {
  if (typed.empty() || typed.starts_with('?') || text::contains_unicode_space(typed)) return std::nullopt;
  TypedText out{text::unicode_lower(typed), {}};
  if (out.lower.starts_with(kHttps)) {
    out.scheme = kHttps;
  } else if (out.lower.starts_with(kHttp)) {
    out.scheme = kHttp;
  } else if (kHttps.starts_with(out.lower) || kHttp.starts_with(out.lower)) {
    return std::nullopt;  // still typing the scheme
  }
  if (out.lower.size() == out.scheme.size()) return std::nullopt;
  return out;
}

// The sums by host, in the order the hosts were first met (which breaks
// the last ties). Looked up by host: one typed letter can match the
// addresses of thousands of hosts among a large store's bookmarks.
class HostScores {
 public:
  void add(std::string_view host, double score) {
    const auto [at, added] = index_.try_emplace(std::string(host), hosts_.size());
    if (added) hosts_.push_back({at->first, 0});
    hosts_[at->second].score += score;
  }
  std::span<const HostScore> hosts() const { return hosts_; }

 private:
  std::vector<HostScore> hosts_;
  std::unordered_map<std::string, std::size_t> index_;
};

// Whether `text`, its ASCII letters lower-cased, begins with `lower`.
bool starts_folded(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i)
    if (text::ascii_lower(text[i]) != lower[i]) return false;
  return true;
}

}  // namespace

std::optional<std::string> best_completion(std::span<const HostScore> hosts) {
  const HostScore* best = nullptr;
  for (const HostScore& h : hosts) {
    if (!best || h.score > best->score || (h.score == best->score && h.host.size() < best->host.size())) best = &h;
  }
  if (!best) return std::nullopt;
  return best->host;
}

bool may_complete(std::string_view typed) {
  return split_typed(typed).has_value();
}

std::optional<std::string> inline_completion(std::string_view typed,
                                             std::span<const history::CompletionCandidate> candidates) {
  const std::optional<TypedText> split = split_typed(typed);
  if (!split) return std::nullopt;
  const std::string_view scheme = split->scheme;
  const std::string_view rest = std::string_view(split->lower).substr(scheme.size());
  const bool types_www = rest.starts_with(kWww) || kWww.starts_with(rest);
  const bool path_mode = rest.find('/') != std::string_view::npos;

  HostScores hosts;
  std::optional<std::string> best_path;
  double best_path_score = 0;
  for (const history::CompletionCandidate& candidate : candidates) {
    std::string text = comparable(candidate.url, scheme, types_www);
    if (text.empty() || !text.starts_with(rest)) continue;
    if (!path_mode) {
      const std::string_view host = std::string_view(text).substr(0, text.find('/'));
      if (host.size() > rest.size()) hosts.add(host, candidate.score);
      continue;
    }
    if (text.size() <= rest.size()) continue;
    const bool wins =
        !best_path || candidate.score > best_path_score + kScoreTolerance ||
        (std::abs(candidate.score - best_path_score) <= kScoreTolerance && text.size() < best_path->size());
    if (wins) {
      best_path = std::move(text);
      best_path_score = candidate.score;
    }
  }

  const std::optional<std::string> winner = path_mode ? best_path : best_completion(hosts.hosts());
  if (!winner) return std::nullopt;
  // scheme + winner begins with the lowered text; the typed letters stay.
  std::string out(typed);
  out.append(std::string_view(*winner).substr(rest.size()));
  return out;
}

CompletionFilter::CompletionFilter(std::string_view typed) {
  std::optional<TypedText> split = split_typed(typed);
  if (!split) return;
  completes_ = true;
  scheme_ = split->scheme;
  rest_ = split->lower.substr(scheme_.size());
  types_www_ = rest_.starts_with(kWww) || kWww.starts_with(rest_);
}

// What `comparable` keeps of an address is a beginning of the address past
// its scheme (and "www."), so that beginning must hold the typed rest.
bool CompletionFilter::admits(std::string_view url) const {
  if (!completes_) return false;
  if (!starts_folded(url, scheme_)) return false;
  if (starts_folded(url, kHttps)) {
    url.remove_prefix(kHttps.size());
  } else if (starts_folded(url, kHttp)) {
    url.remove_prefix(kHttp.size());
  } else {
    return false;
  }
  if (!types_www_ && starts_folded(url, kWww)) url.remove_prefix(kWww.size());
  return starts_folded(url, rest_);
}

}  // namespace orvel::omnibox
