// The address parser: one pass over the input that writes the serialisation
// directly and records where each component starts, so a parse makes one
// allocation in the common case.
#include <array>
#include <cstring>

#include "core/text/utf8.h"
#include "core/url/dot_segment.h"
#include "core/url/host.h"
#include "core/url/parser.h"
#include "core/url/percent_encoding.h"
#include "core/url/plain_address.h"
#include "core/url/scheme.h"
#include "core/url/url.h"

namespace orvel::url {
namespace {

bool is_alpha(char c) {
  // Setting bit 0x20 folds upper case onto lower case, so one range covers both.
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_scheme_char(char c) {
  return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
}

// "C:" or "C|".
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// Whether the text begins with a drive letter that ends there or at a
// delimiter.
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

// Bytes that end a path segment or a run of bytes copied unchanged.
constexpr std::array<bool, 256> make_path_stops(bool backslash) {
  std::array<bool, 256> t{};
  // Bytes that need encoding are stops as well, which lets path() copy everything between two
  // stops in one go.
  for (unsigned c = 0; c < 256; ++c) t[c] = kPathSet.contains(static_cast<unsigned char>(c));
  t['/'] = t['?'] = t['#'] = true;
  if (backslash) t['\\'] = true;
  return t;
}
// A backslash separates segments for special schemes only, so there is one table for each case.
constexpr auto kSpecialPathStops = make_path_stops(true);
constexpr auto kPathStops = make_path_stops(false);

// How much copy_base() takes from the base; each value includes the ones before it.
enum class BaseParts { Authority, Path, Query };

// Percent-encoding turns one byte into three, so 2^30 bytes grow to at most 3 * 2^30, which a
// 32-bit offset can still hold.
constexpr std::size_t kMaxInput = std::size_t{1} << 30;

}  // namespace

// Holds the state of one parse: the cleaned input, the read position, the text written so far and
// the offsets into that text. start() chooses a route by scheme, and the methods then hand over to
// each other in address order: authority, host and port, path, query, fragment. Each one appends
// its text and records its offsets at that moment, so the order of calls is the order of the
// output.
class Parser {
 public:
  // The base may be null. Both it and the input must stay alive until run() returns, since the
  // parser keeps a pointer to the one and may keep a view of the other.
  Parser(std::string_view input, const Url* base) : base_(base) { prepare(input); }

  // Works once per object, because it moves the text and the result out.
  Result<Url> run() {
    // Offsets are 32-bit; even fully percent-encoded, this stays below that.
    if (in_.size() > kMaxInput) return fail("invalid URL: too long");
    // A relative address starts from the base's text; the room for it is
    // taken at once so that the serialisation is allocated once.
    out_.reserve(in_.size() + (base_ ? base_->href_.size() : 0) + 16);
    ORVEL_TRY(start());
    // This may insert text and shift offsets, so it has to come before the text is moved into the
    // result.
    finish();
    url_.href_ = std::move(out_);
    return std::move(url_);
  }

 private:
  // Leading and trailing controls and spaces go, tabs and newlines anywhere
  // go, and bytes that are not UTF-8 become U+FFFD. The input is copied only
  // when one of the last two applies.
  void prepare(std::string_view input) {
    while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
    while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
    bool strip = false, non_ascii = false;
    scan(input, strip, non_ascii);
    if (strip) {
      storage_.reserve(input.size());
      for (char c : input) {
        if (c != '\t' && c != '\n' && c != '\r') storage_.push_back(c);
      }
      input = storage_;
    }
    // The UTF-8 check comes after the stripping, since removing a tab from between two bytes of
    // one character makes that character whole again.
    if (non_ascii && !text::is_valid_utf8(input)) {
      storage_ = text::repair_utf8(input);
      input = storage_;
    }
    in_ = input;
  }

  // Finds tabs, newlines and bytes from 0x80 up, eight bytes at a time.
  static void scan(std::string_view input, bool& strip, bool& non_ascii) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
    // XOR turns a byte equal to `b` into zero, and subtracting one then sets its high bit; `~x`
    // leaves out bytes that had the high bit already. A borrow can only mark a wrong byte above a
    // real match, so the answer for the whole word is right.
    const auto has_byte = [](std::uint64_t w, unsigned char b) {
      const std::uint64_t x = w ^ (kOnes * b);
      return ((x - kOnes) & ~x & kHigh) != 0;
    };
    std::size_t i = 0;
    for (; i + 8 <= input.size(); i += 8) {
      std::uint64_t w;
      // Copying the bytes avoids a misaligned read, as the text may start at any address.
      std::memcpy(&w, input.data() + i, 8);
      // The first word with a hit ends the fast loop. The loop below sets the flags from there on
      // and also covers a tail shorter than eight bytes.
      if ((w & kHigh) || has_byte(w, '\t') || has_byte(w, '\n') || has_byte(w, '\r')) break;
    }
    for (; i < input.size(); ++i) {
      const char c = input[i];
      strip |= c == '\t' || c == '\n' || c == '\r';
      non_ascii |= static_cast<unsigned char>(c) >= 0x80;
    }
  }

  bool eof() const { return p_ >= in_.size(); }
  // Has no bounds check, so callers test eof() first.
  char c() const { return in_[p_]; }
  bool at(char ch) const { return p_ < in_.size() && in_[p_] == ch; }
  // Depends on special_, so the scheme must be set before this is asked.
  bool at_slash() const { return p_ < in_.size() && (in_[p_] == '/' || (special_ && in_[p_] == '\\')); }
  std::string_view rest() const { return in_.substr(p_); }

  // Sets both together, because at_slash(), path() and query() look at special_ and not at the
  // type.
  void set_scheme(Scheme type) {
    url_.scheme_type_ = type;
    special_ = type != Scheme::Other;
  }

  Status start() {
    std::size_t i = 0;
    if (!in_.empty() && is_alpha(in_[0])) {
      while (i < in_.size() && is_scheme_char(in_[i])) ++i;
    }
    // A scheme must start with a letter and run up to a ":" without other characters, so "1a:b"
    // and "a/b:c" are both treated as having none.
    if (i == 0 || i == in_.size() || in_[i] != ':') return no_scheme();
    for (std::size_t k = 0; k < i; ++k) out_.push_back(static_cast<char>(in_[k] | (is_alpha(in_[k]) ? 0x20 : 0)));
    out_.push_back(':');
    url_.scheme_end_ = static_cast<std::uint32_t>(i);
    // The lookup uses the lower-cased copy, so "HTTP" and "http" get the same type.
    set_scheme(scheme_type_of(std::string_view(out_).substr(0, i)));
    p_ = i + 1;
    if (url_.scheme_type_ == Scheme::File) return file();
    if (special_) {
      if (base_ && base_->scheme_type_ == url_.scheme_type_) {
        // Same scheme as the base: "http:foo" is relative to it.
        if (at('/') && p_ + 1 < in_.size() && in_[p_ + 1] == '/') {
          p_ += 2;
          return special_authority_ignore_slashes();
        }
        return relative();
      }
      return special_authority_ignore_slashes();
    }
    if (at('/')) {
      ++p_;
      if (at('/')) {
        ++p_;
        return authority();
      }
      url_.pathname_start_ = static_cast<std::uint32_t>(out_.size());
      return path();
    }
    return opaque_path();
  }

  Status no_scheme() {
    // An opaque path has no segments to build on, so such a base accepts nothing but a new
    // fragment.
    if (!base_ || (base_->opaque_path_ && !at('#'))) return fail("invalid URL: no scheme");
    set_scheme(base_->scheme_type_);
    if (base_->opaque_path_) {
      copy_base(BaseParts::Query);
      fragment();
      return {};
    }
    if (base_->scheme_type_ == Scheme::File) {
      // start_authority() cuts the text back to just after the scheme, so the scheme and its
      // offset must be in place before file() runs.
      out_ = "file:";
      url_.scheme_end_ = 4;
      return file();
    }
    return relative();
  }

  // Copies the base's scheme and authority, and its path and query when asked.
  void copy_base(BaseParts parts) {
    const Url& b = *base_;
    // Assigning replaces a scheme that start() may have written already, as for "http:foo" with an
    // http base.
    out_.assign(b.href_, 0, b.authority_end_);
    // The copied text starts at 0 in both addresses, so the offsets up to the authority's end hold
    // unchanged.
    url_.scheme_end_ = b.scheme_end_;
    url_.username_start_ = b.username_start_;
    url_.username_end_ = b.username_end_;
    url_.password_end_ = b.password_end_;
    url_.host_start_ = b.host_start_;
    url_.host_end_ = b.host_end_;
    url_.authority_end_ = b.authority_end_;
    url_.port_ = b.port_;
    url_.has_authority_ = b.has_authority_;
    url_.host_kind_ = b.host_kind_;
    url_.search_start_ = Url::npos;
    url_.hash_start_ = Url::npos;
    // Set anew and not copied: a base without an authority can have "/." in front of its path.
    // That is left out here, and finish() puts it back if the new path needs it.
    url_.pathname_start_ = static_cast<std::uint32_t>(out_.size());
    if (parts == BaseParts::Authority) return;
    url_.opaque_path_ = b.opaque_path_;
    out_.append(b.href_, b.pathname_start_, b.path_end() - b.pathname_start_);
    if (parts == BaseParts::Path || !b.has_query()) return;
    url_.search_start_ = static_cast<std::uint32_t>(out_.size());
    const std::uint32_t query_end = b.has_fragment() ? b.hash_start_ : static_cast<std::uint32_t>(b.href_.size());
    out_.append(b.href_, b.search_start_, query_end - b.search_start_);
  }

  // Relies on the query being the last text written, which holds after copy_base() because that
  // leaves the base's fragment out.
  void drop_query() {
    if (url_.search_start_ == Url::npos) return;
    out_.resize(url_.search_start_);
    url_.search_start_ = Url::npos;
  }

  Status relative() {
    if (at_slash()) {
      ++p_;
      return relative_slash();
    }
    copy_base(BaseParts::Query);
    return continue_from_base();
  }

  // With the base's path and query copied: a query or fragment of the input
  // replaces the base's; anything else is a path relative to the base's,
  // or for a file address a drive letter that starts the path over.
  Status continue_from_base() {
    // An empty input gives the base without its fragment.
    if (eof()) return {};
    if (at('?')) {
      drop_query();
      return query();
    }
    if (at('#')) {
      fragment();
      return {};
    }
    drop_query();
    if (url_.scheme_type_ == Scheme::File && starts_with_windows_drive_letter(rest())) {
      out_.resize(url_.pathname_start_);
    } else {
      // The base's last segment goes and path() writes the new one in its place: "c" against
      // "/a/b" gives "/a/c".
      shorten_path();
    }
    return path();
  }

  Status relative_slash() {
    if (at_slash()) {
      ++p_;
      // After two slashes the input brings its own authority, so only the base's scheme and colon
      // are kept.
      out_.assign(base_->href_, 0, base_->scheme_end_ + 1);
      url_.scheme_end_ = base_->scheme_end_;
      return special_ ? special_authority_ignore_slashes() : authority();
    }
    // After one slash the base's host and port stay, while its path and query are replaced.
    copy_base(BaseParts::Authority);
    return path();
  }

  Status special_authority_ignore_slashes() {
    while (at('/') || at('\\')) ++p_;
    return authority();
  }

  Status authority() {
    out_ += "//";
    url_.has_authority_ = true;
    url_.username_start_ = static_cast<std::uint32_t>(out_.size());
    std::size_t end = p_;
    while (end < in_.size()) {
      const char ch = in_[end];
      if (ch == '/' || ch == '?' || ch == '#' || (special_ && ch == '\\')) break;
      ++end;
    }
    // The last "@" ends the credentials, so "a@b@h" has the user "a@b" and the host "h". The index
    // counts from p_, not from the start of the input.
    const std::size_t at_sign = in_.substr(p_, end - p_).rfind('@');
    if (at_sign != std::string_view::npos) {
      const std::string_view userinfo = in_.substr(p_, at_sign);
      const std::size_t colon = userinfo.find(':');
      percent_encode_append(out_, userinfo.substr(0, colon), kUserinfoSet);
      url_.username_end_ = static_cast<std::uint32_t>(out_.size());
      // An empty password leaves no colon behind: "u:@h" is written as "u@h".
      if (colon != std::string_view::npos && colon + 1 < userinfo.size()) {
        out_.push_back(':');
        percent_encode_append(out_, userinfo.substr(colon + 1), kUserinfoSet);
      }
      url_.password_end_ = static_cast<std::uint32_t>(out_.size());
      // When user and password are both empty the "@" goes too, so ":@h" is written as "h".
      if (url_.password_end_ > url_.username_start_) out_.push_back('@');
      p_ += at_sign + 1;
      if (p_ == end) return fail("invalid URL: credentials without a host");
    } else {
      url_.username_end_ = url_.password_end_ = url_.username_start_;
    }
    return host(end);
  }

  // The host and port between the pointer and `end`.
  Status host(std::size_t end) {
    // Colons inside brackets belong to an IPv6 address; in "[::1]:80" only the one after "]"
    // starts the port.
    std::size_t colon = end;
    bool in_brackets = false;
    for (std::size_t i = p_; i < end; ++i) {
      const char ch = in_[i];
      if (ch == '[') in_brackets = true;
      if (ch == ']') in_brackets = false;
      if (ch == ':' && !in_brackets) {
        colon = i;
        break;
      }
    }
    const std::string_view text = in_.substr(p_, colon - p_);
    if (text.empty() && (colon != end || special_)) return fail("invalid URL: missing host");
    url_.host_start_ = static_cast<std::uint32_t>(out_.size());
    auto kind = append_host(text, special_, out_);
    if (!kind) return fail("invalid URL: " + kind.message());
    url_.host_kind_ = *kind;
    url_.host_end_ = static_cast<std::uint32_t>(out_.size());
    if (colon != end) ORVEL_TRY(port(in_.substr(colon + 1, end - colon - 1)));
    // host_end_ was taken before the port and this is taken after it, so a written ":8080" lies
    // between the two.
    url_.authority_end_ = static_cast<std::uint32_t>(out_.size());
    p_ = end;
    return path_start();
  }

  Status port(std::string_view digits) {
    std::uint32_t value = 0;
    for (char ch : digits) {
      if (!is_digit(ch)) return fail("invalid URL: bad port");
      value = value * 10 + static_cast<std::uint32_t>(ch - '0');
      // Checking after each digit also keeps a long run of digits from overflowing the value.
      if (value > 65535) return fail("invalid URL: port out of range");
    }
    if (digits.empty() || value == default_port(url_.scheme_type_)) return {};
    url_.port_ = value;
    out_.push_back(':');
    out_ += std::to_string(value);
    return {};
  }

  Status file() {
    set_scheme(Scheme::File);
    if (at_slash()) {
      ++p_;
      return file_slash();
    }
    if (base_ && base_->scheme_type_ == Scheme::File) {
      copy_base(BaseParts::Query);
      return continue_from_base();
    }
    empty_file_host();
    return path();
  }

  Status file_slash() {
    if (at_slash()) {
      ++p_;
      return file_host();
    }
    if (base_ && base_->scheme_type_ == Scheme::File) {
      copy_base(BaseParts::Authority);
      const std::string_view base_path = base_->pathname();
      const bool base_drive = base_path.size() >= 3 && base_path[0] == '/' && is_alpha(base_path[1]) &&
                              base_path[2] == ':' && (base_path.size() == 3 || base_path[3] == '/');
      if (!starts_with_windows_drive_letter(rest()) && base_drive) out_.append(base_path.substr(0, 3));
    } else {
      empty_file_host();
    }
    return path();
  }

  Status file_host() {
    std::size_t end = p_;
    while (end < in_.size() && in_[end] != '/' && in_[end] != '\\' && in_[end] != '?' && in_[end] != '#') ++end;
    // Credentials and ports are not split off here; the text goes whole to append_host(), which
    // refuses "@" and ":" in a domain.
    const std::string_view text = in_.substr(p_, end - p_);
    if (is_windows_drive_letter(text)) {
      // "file://C:/x" names a drive, not a host: the letter starts the path.
      empty_file_host();
      return path();
    }
    if (text.empty()) {
      empty_file_host();
      return path_start();
    }
    start_authority();
    auto kind = append_host(text, true, out_);
    if (!kind) return fail("invalid URL: " + kind.message());
    url_.host_kind_ = *kind;
    if (std::string_view(out_).substr(url_.host_start_) == "localhost") {
      out_.resize(url_.host_start_);
      url_.host_kind_ = HostKind::Empty;
    }
    url_.host_end_ = url_.authority_end_ = static_cast<std::uint32_t>(out_.size());
    p_ = end;
    return path_start();
  }

  // "//" and an empty user, password and host.
  void start_authority() {
    out_.resize(url_.scheme_end_ + 1);
    out_ += "//";
    url_.has_authority_ = true;
    url_.host_kind_ = HostKind::Empty;
    const auto here = static_cast<std::uint32_t>(out_.size());
    url_.username_start_ = url_.username_end_ = url_.password_end_ = url_.host_start_ = url_.host_end_ =
        url_.authority_end_ = here;
  }

  void empty_file_host() {
    start_authority();
    // Recorded here because some callers go straight to path(), which needs it to shorten the path
    // and to spot a drive letter.
    url_.pathname_start_ = static_cast<std::uint32_t>(out_.size());
  }

  Status path_start() {
    url_.pathname_start_ = static_cast<std::uint32_t>(out_.size());
    if (special_) {
      if (at_slash()) ++p_;
      return path();
    }
    if (eof()) return {};
    if (at('?')) return query();
    if (at('#')) {
      fragment();
      return {};
    }
    if (at('/')) ++p_;
    return path();
  }

  // Segments up to the query or fragment, each written as "/" and its text.
  Status path() {
    const auto& stops = special_ ? kSpecialPathStops : kPathStops;
    for (;;) {
      // On each round p_ stands after the separator and the output ends before it, so every
      // segment brings its own slash.
      out_.push_back('/');
      const std::size_t segment_start = out_.size();
      while (!eof()) {
        std::size_t run = p_;
        while (run < in_.size() && !stops[static_cast<unsigned char>(in_[run])]) ++run;
        out_.append(in_.data() + p_, run - p_);
        p_ = run;
        if (eof()) break;
        const char ch = c();
        // A stop is either a delimiter, which ends the segment, or a byte to encode, after which
        // copying goes on.
        if (ch == '/' || ch == '?' || ch == '#' || (special_ && ch == '\\')) break;
        percent_encode_byte(out_, static_cast<unsigned char>(ch), kPathSet);
        ++p_;
      }
      const bool slash = at_slash();
      // Dots are judged on the written text. The view points into out_, so it must not be used
      // once out_ has changed.
      const std::string_view segment = std::string_view(out_).substr(segment_start);
      if (is_double_dot_segment(segment)) {
        // First the ".." and its slash are cut, then the segment before. "/a/b/.." shrinks to "/a"
        // and gets a final slash here; if more input follows, the next round writes that slash.
        out_.resize(segment_start - 1);
        shorten_path();
        if (!slash) out_.push_back('/');
      } else if (is_single_dot_segment(segment)) {
        // With a slash to follow, the "." goes together with its own slash; at the end that slash
        // stays, so "/a/." gives "/a/".
        out_.resize(slash ? segment_start - 1 : segment_start);
      } else if (url_.scheme_type_ == Scheme::File && segment_start - 1 == url_.pathname_start_ &&
                 is_windows_drive_letter(segment)) {
        // A drive counts only as the first segment, and its "|" is rewritten: "C|" becomes "C:".
        out_[segment_start + 1] = ':';
      }
      if (!slash) break;
      ++p_;
    }
    if (at('?')) return query();
    if (at('#')) fragment();
    return {};
  }

  // Drops the last segment, but never a file URL's lone drive letter.
  void shorten_path() {
    const std::size_t start = url_.pathname_start_;
    const std::string_view path = std::string_view(out_).substr(start);
    if (url_.scheme_type_ == Scheme::File && path.size() == 3 && path[0] == '/' && is_alpha(path[1]) &&
        path[2] == ':') {
      return;
    }
    const std::size_t last = path.rfind('/');
    // An empty path has no slash to find and stays empty, so extra ".." segments at the root
    // change nothing.
    if (last != std::string_view::npos) out_.resize(start + last);
  }

  Status opaque_path() {
    url_.opaque_path_ = true;
    url_.pathname_start_ = static_cast<std::uint32_t>(out_.size());
    // No segments are split here and dots mean nothing, so "foo:a/../b" keeps its path as written.
    while (!eof() && c() != '?' && c() != '#') {
      if (c() == ' ' && (at_next('?') || at_next('#'))) {
        // A space right before the query or fragment is kept visible so
        // that removing them cannot leave a trailing space.
        out_ += "%20";
      } else {
        percent_encode_byte(out_, static_cast<unsigned char>(c()), kC0ControlSet);
      }
      ++p_;
    }
    if (at('?')) return query();
    if (at('#')) fragment();
    return {};
  }

  bool at_next(char ch) const { return p_ + 1 < in_.size() && in_[p_ + 1] == ch; }

  // At a '?': the query, then the fragment if any.
  Status query() {
    url_.search_start_ = static_cast<std::uint32_t>(out_.size());
    out_.push_back('?');
    ++p_;
    std::size_t end = in_.find('#', p_);
    if (end == std::string_view::npos) end = in_.size();
    percent_encode_append(out_, in_.substr(p_, end - p_), special_ ? kSpecialQuerySet : kQuerySet);
    // Moves to the "#" or the end before the fragment is looked for.
    p_ = end;
    if (at('#')) fragment();
    return {};
  }

  // At a '#': the fragment, to the end.
  void fragment() {
    url_.hash_start_ = static_cast<std::uint32_t>(out_.size());
    out_.push_back('#');
    if (at('#')) ++p_;
    percent_encode_append(out_, rest(), kFragmentSet);
    p_ = in_.size();
  }

  void finish() {
    if (!url_.has_authority_) {
      // Without an authority its offsets all meet just after the scheme's colon, so each of its
      // parts is empty.
      const auto end = static_cast<std::uint32_t>(url_.scheme_end_ + 1);
      url_.username_start_ = url_.username_end_ = url_.password_end_ = url_.host_start_ = url_.host_end_ =
          url_.authority_end_ = end;
      // A path starting with "//" and no host would read back as a host.
      if (!url_.opaque_path_ && std::string_view(out_).substr(url_.pathname_start_).starts_with("//")) {
        // For example "foo:/a/..//b" leaves the path "//b" and is written as "foo:/.//b". The
        // path's offset moves past the "/.", so the path itself still reads "//b", and the offsets
        // behind it move by the same two bytes.
        out_.insert(url_.pathname_start_, "/.");
        url_.pathname_start_ += 2;
        if (url_.search_start_ != Url::npos) url_.search_start_ += 2;
        if (url_.hash_start_ != Url::npos) url_.hash_start_ += 2;
      }
    }
  }

  const Url* base_;
  // Backs in_ when prepare() had to change the input, so in_ may point into this object.
  std::string storage_;
  std::string_view in_;
  std::size_t p_ = 0;
  bool special_ = false;
  Url url_;
  std::string out_;
};

// Goes straight to the full parser, without the plain-address attempt that parse() makes first.
Result<Url> parse_in_full(std::string_view input, const Url* base) {
  return Parser(input, base).run();
}

Result<Url> parse(std::string_view input) {
  // When this first attempt fails, its `url` is dropped and the full parser starts again from the
  // untouched input.
  if (Url url; parse_plain_address(input, url)) return url;
  return Parser(input, nullptr).run();
}

Result<Url> parse(std::string_view input, const Url& base) {
  // The first attempt is not given the base, so when it succeeds the base plays no part.
  if (Url url; parse_plain_address(input, url)) return url;
  return Parser(input, &base).run();
}

Result<Url> parse(std::string_view input, std::string_view base) {
  auto parsed_base = parse(base);
  // A base that does not parse fails the call, even if the input would parse alone.
  if (!parsed_base) return parsed_base.error();
  return parse(input, *parsed_base);
}

bool can_parse(std::string_view input) {
  // Does a complete parse and drops the result, so a caller that needs the address should call
  // parse() directly.
  return parse(input).ok();
}

}  // namespace orvel::url
