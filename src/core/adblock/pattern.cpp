#include "core/adblock/pattern.h"

#include "core/adblock/filter.h"

namespace orvel::adblock {

namespace {

constexpr size_t npos = std::string_view::npos;

// Matches a segment (no "*") at `pos`; the end of the match or npos. A "^"
// matches the end of the address when only "^" remain.
size_t segment_at(std::string_view seg, std::string_view url, size_t pos) {
  size_t p = pos;
  for (size_t i = 0; i < seg.size(); ++i) {
    char c = seg[i];
    if (p == url.size()) {
      for (size_t j = i; j < seg.size(); ++j)
        if (seg[j] != '^') return npos;
      return p;
    }
    if (c == '^') {
      if (!is_separator(static_cast<unsigned char>(url[p]))) return npos;
    } else if (url[p] != c) {
      return npos;
    }
    ++p;
  }
  return p;
}

// Finds the leftmost match of a segment at or after `pos`; sets `end`.
size_t find_segment(std::string_view seg, std::string_view url, size_t pos, size_t& end) {
  size_t lit_len = seg.find('^');
  if (lit_len == npos) lit_len = seg.size();
  if (lit_len == 0) {
    for (size_t p = pos; p <= url.size(); ++p) {
      end = segment_at(seg, url, p);
      if (end != npos) return p;
    }
    return npos;
  }
  std::string_view lit = seg.substr(0, lit_len);
  for (size_t p = url.find(lit, pos); p != npos; p = url.find(lit, p + 1)) {
    end = segment_at(seg, url, p);
    if (end != npos) return p;
  }
  return npos;
}

// Matches the whole pattern starting exactly at `start` (anchored) or
// anywhere from it.
bool match_from(std::string_view pattern, bool anchored, bool right, std::string_view url, size_t start) {
  size_t star = pattern.find('*');
  std::string_view first = pattern.substr(0, star);
  size_t pos;
  if (star == npos && right) {
    // One segment that must end the address.
    if (anchored) return segment_at(first, url, start) == url.size();
    if (url.size() < start + first.size()) return false;
    return segment_at(first, url, url.size() - first.size()) == url.size();
  }
  if (anchored) {
    pos = segment_at(first, url, start);
    if (pos == npos) return false;
  } else {
    size_t end = 0;
    if (find_segment(first, url, start, end) == npos) return false;
    pos = end;
  }
  while (star != npos) {
    size_t next = pattern.find('*', star + 1);
    std::string_view seg = pattern.substr(star + 1, next == npos ? npos : next - star - 1);
    star = next;
    if (seg.empty()) continue;
    if (star == npos && right) {
      if (url.size() < pos + seg.size()) return false;
      return segment_at(seg, url, url.size() - seg.size()) == url.size();
    }
    size_t end = 0;
    if (find_segment(seg, url, pos, end) == npos) return false;
    pos = end;
  }
  return !right || pos == url.size();
}

}  // namespace

bool match_pattern(std::string_view pattern, uint32_t flags, std::string_view url, size_t host_begin, size_t host_end) {
  bool right = flags & kRightAnchor;
  if (flags & kHostAnchor) {
    for (size_t p = host_begin; p < host_end; ++p) {
      if (p != host_begin && url[p - 1] != '.') continue;
      if (match_from(pattern, true, right, url, p)) return true;
    }
    return false;
  }
  if (pattern.empty()) return !right || true;
  return match_from(pattern, flags & kLeftAnchor, right, url, 0);
}

}  // namespace orvel::adblock
