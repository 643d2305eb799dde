// The serialised form: a header (magic, format version, payload size and
// checksum) and the engine's flat arrays one after the other. Loading
// copies the arrays back and checks every offset before the engine is
// used, so damaged bytes are refused rather than read out of bounds.
#include <cstring>
#include <type_traits>

#include "core/adblock/engine_data.h"
#include "core/adblock/hash.h"

namespace orvel::adblock {

namespace {

// Turns an engine's data into one byte vector and back. Writer appends values as they lie in
// memory and Reader takes them back in the same order, refusing to go past the end. write_payload
// and read_payload list the same fields in the same sequence with nothing to label them, so the
// two must change together. On loading, the header is checked first, then the checksum, and
// data_ok then tests the arrays against each other, because look-ups such as Data::find and
// Data::selector index without checks of their own.
constexpr char kMagic[8] = {'O', 'R', 'V', 'L', 'A', 'D', 'B', '\0'};
// Raised whenever the layout of any array changes.
constexpr uint32_t kFormatVersion = 5;
// Stored in the machine's own byte order: a reader of the opposite order sees 0x04030201, and
// deserialize refuses the bytes.
constexpr uint32_t kByteOrder = 0x01020304;
// Magic, version, byte order, payload size and checksum, in the order serialize writes them: 32
// bytes.
constexpr size_t kHeaderSize = 8 + 4 + 4 + 8 + 8;

class Writer {
 public:
  // The width of T is part of the format, so sizes are passed as an explicit uint64_t rather than
  // as size_t.
  template <class T>
  void scalar(T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    raw(&v, sizeof v);
  }
  // The count is of elements, not bytes; an empty vector leaves just eight zero bytes. The
  // element's memory layout goes out unchanged.
  template <class T>
  void array(const std::vector<T>& v) {
    scalar<uint64_t>(v.size());
    raw(v.data(), v.size() * sizeof(T));
  }
  void text(const std::string& s) {
    scalar<uint64_t>(s.size());
    raw(s.data(), s.size());
  }
  void raw(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + n);
  }
  std::vector<unsigned char> out;
};

// Borrows the bytes, which must outlive it. at_ never exceeds n_, so n_ - at_ cannot wrap. After a
// failed read the position may already lie past a count, so callers give up at the first false.
class Reader {
 public:
  Reader(const unsigned char* p, size_t n) : p_(p), n_(n) {}
  template <class T>
  bool scalar(T& v) {
    if (n_ - at_ < sizeof v) return false;
    std::memcpy(&v, p_ + at_, sizeof v);
    at_ += sizeof v;
    return true;
  }
  template <class T>
  bool array(std::vector<T>& v) {
    uint64_t count = 0;
    // Dividing what is left avoids overflow in count * sizeof(T): with 100 bytes left and 32-byte
    // elements, a count above 3 fails. Testing before resize keeps a damaged count from asking for
    // huge memory.
    if (!scalar(count) || count > (n_ - at_) / sizeof(T)) return false;
    v.resize(count);
    if (count) std::memcpy(v.data(), p_ + at_, count * sizeof(T));
    at_ += count * sizeof(T);
    return true;
  }
  bool text(std::string& s) {
    uint64_t count = 0;
    if (!scalar(count) || count > n_ - at_) return false;
    s.assign(reinterpret_cast<const char*>(p_ + at_), count);
    at_ += count;
    return true;
  }
  bool done() const { return at_ == n_; }

 private:
  const unsigned char* p_;
  size_t n_;
  size_t at_ = 0;
};

// Written field by field, 13 bytes in all, since a raw copy of the struct would include the
// padding after filter_shift.
void write_table(Writer& w, const Table& t) {
  w.scalar(t.begin);
  w.scalar(t.size);
  w.scalar(t.filter);
  w.scalar(t.filter_shift);
}
bool read_table(Reader& r, Table& t) {
  return r.scalar(t.begin) && r.scalar(t.size) && r.scalar(t.filter) && r.scalar(t.filter_shift);
}

// The words of a key filter of 2^(32 - shift) bits: 0 for a shift that
// stands for no filter, or one outside the sizes make_filters() lays out.
size_t filter_words(uint8_t shift) {
  // Shift 20 gives 4096 bits, or 64 words; shift 26 gives exactly one word, and a larger shift
  // would not fill one.
  return shift >= 1 && shift <= 26 ? (size_t{1} << (32 - shift)) / 64 : 0;
}

// find() skips the filter at shift 32; any other shift must have its whole range of words inside
// the shared array.
bool filter_ok(const std::vector<uint64_t>& words, const Table& t) {
  if (t.filter_shift == 32) return true;
  size_t n = filter_words(t.filter_shift);
  return n != 0 && t.filter <= words.size() && n <= words.size() - t.filter;
}

// Each host set owns its filter, so the size must match exactly. A shift out of range yields 0
// words, which a non-empty filter cannot equal.
bool host_filter_ok(const HostSet& s) {
  return s.filter.empty() || (s.filter_shift != 32 && s.filter.size() == filter_words(s.filter_shift));
}

// A table is sound when it lies inside the bucket array (its slots and the
// closing bucket), has a power-of-two size with at least one empty slot (so
// a look-up ends), and its runs follow each other inside the array it
// indexes. The checks run over every bucket without branching on them: a
// cache holds some hundred thousand, and a branch on each would cost more
// than reading them.
bool table_ok(const std::vector<Bucket>& buckets, const Table& t, size_t target_size) {
  if (t.size == 0) return true;
  // The last test is strict to leave room for the closing bucket: 8 slots starting at 0 need 9
  // buckets.
  if ((t.size & (t.size - 1)) != 0 || t.begin > buckets.size() || t.size >= buckets.size() - t.begin) return false;
  const Bucket* b = buckets.data() + t.begin;
  bool has_empty = false, backwards = false;
  for (uint32_t i = 0; i < t.size; ++i) {
    has_empty |= b[i].key == 0;
    backwards |= b[i].begin > b[i + 1].begin;
  }
  // As the begins never decrease, bounding the closing one bounds every run.
  return has_empty && !backwards && b[t.size].begin <= target_size;
}

// contains() masks with the size minus one and probes until it meets the key or a 0, so without an
// empty slot the search for an absent key would never end.
bool host_set_ok(const HostSet& s) {
  size_t n = s.slots.size();
  if (n == 0) return true;
  if ((n & (n - 1)) != 0) return false;
  for (uint64_t v : s.slots)
    if (v == 0) return true;
  return false;
}

bool ids_ok(const std::vector<uint32_t>& ids, size_t limit) {
  bool out = false;
  for (uint32_t id : ids) out |= id >= limit;
  return !out;
}

// Subtracts instead of adding, so nothing can wrap: offset 10 with length 5 in size 12 fails
// because 5 > 2. An empty range at the very end passes.
bool range_ok(uint64_t off, uint64_t len, size_t size) {
  return off <= size && len <= size - off;
}

bool records_ok(const Engine::Data& d) {
  bool bad = d.regex_count > d.records.size();
  for (const NetRecord& r : d.records) {
    bad |= !range_ok(r.pattern_off, r.pattern_len, d.patterns.size());
    bad |= !range_ok(r.domain_off, uint64_t{r.domain_count} + r.target_count, d.conditions.size());
    // A regex rule needs a slot below regex_count; any other rule must carry UINT32_MAX.
    bad |= (r.flags & kRegex) ? r.regex_slot >= d.regex_count : r.regex_slot != UINT32_MAX;
  }
  return !bad;
}

// Selector offsets ascend and end inside the selector text.
bool selector_offs_ok(const Engine::Data& d) {
  const std::vector<uint32_t>& offs = d.selector_offs;
  if (offs.empty()) return true;
  bool backwards = false;
  for (size_t i = 1; i < offs.size(); ++i) backwards |= offs[i - 1] > offs[i];
  return !backwards && offs.back() <= d.selectors.size();
}

bool data_ok(const Engine::Data& d) {
  if (!records_ok(d)) return false;
  if (!ids_ok(d.page_rules, d.records.size())) return false;
  // Host and token runs index the records directly, while page runs index page_rules, whose values
  // were checked against the records just above.
  for (const RuleIndex& index : d.index) {
    if (!table_ok(d.buckets, index.hosts, d.records.size()) || !table_ok(d.buckets, index.tokens, d.records.size()) ||
        !table_ok(d.buckets, index.pages, d.page_rules.size()))
      return false;
    if (index.any_begin > index.any_end || index.any_end > d.records.size()) return false;
  }
  if (!host_set_ok(d.plain_block) || !host_set_ok(d.plain_allow)) return false;
  if (!host_filter_ok(d.plain_block) || !host_filter_ok(d.plain_allow)) return false;
  for (const RuleIndex& index : d.index)
    if (!filter_ok(d.key_filters, index.hosts) || !filter_ok(d.key_filters, index.tokens) ||
        !filter_ok(d.key_filters, index.pages))
      return false;
  if (!filter_ok(d.key_filters, d.class_table) || !filter_ok(d.key_filters, d.specific_table)) return false;
  if (!selector_offs_ok(d)) return false;
  // Ids below this count also have an entry at id + 1, which Data::selector reads to find the end.
  size_t selectors = d.selector_count();
  if (!ids_ok(d.generic, selectors) || !ids_ok(d.class_ids, selectors)) return false;
  bool bad = false;
  for (const CosmeticRecord& c : d.specific) {
    bad |= c.selector >= selectors;
    bad |= !range_ok(c.domain_off, c.domain_count, d.conditions.size());
  }
  if (bad) return false;
  if (!ids_ok(d.specific_ids, d.specific.size()) || !ids_ok(d.negated_only, d.specific.size())) return false;
  return table_ok(d.buckets, d.class_table, d.class_ids.size()) &&
         table_ok(d.buckets, d.specific_table, d.specific_ids.size());
}

// The order here is the format. The number of indexes is not written, so a new IndexKind shifts
// everything after it and needs a new kFormatVersion.
void write_payload(Writer& w, const Engine::Data& d) {
  w.array(d.records);
  w.array(d.buckets);
  w.array(d.page_rules);
  for (const RuleIndex& index : d.index) {
    write_table(w, index.hosts);
    write_table(w, index.tokens);
    write_table(w, index.pages);
    w.scalar(index.any_begin);
    w.scalar(index.any_end);
  }
  w.array(d.plain_block.slots);
  w.array(d.plain_allow.slots);
  w.array(d.plain_block.filter);
  w.scalar(d.plain_block.filter_shift);
  w.array(d.plain_allow.filter);
  w.scalar(d.plain_allow.filter_shift);
  w.array(d.key_filters);
  w.array(d.conditions);
  w.text(d.patterns);
  w.scalar(d.regex_count);
  w.scalar(d.network_rules);
  w.text(d.selectors);
  w.array(d.selector_offs);
  w.array(d.generic);
  write_table(w, d.class_table);
  w.array(d.class_ids);
  w.array(d.specific);
  write_table(w, d.specific_table);
  w.array(d.specific_ids);
  w.array(d.negated_only);
  w.scalar(d.cosmetic_rules);
}

bool read_payload(Reader& r, Engine::Data& d) {
  if (!r.array(d.records) || !r.array(d.buckets) || !r.array(d.page_rules)) return false;
  for (RuleIndex& index : d.index) {
    if (!read_table(r, index.hosts) || !read_table(r, index.tokens) || !read_table(r, index.pages) ||
        !r.scalar(index.any_begin) || !r.scalar(index.any_end))
      return false;
  }
  // && runs left to right and stops at the first failure, which fixes the reading order. The
  // closing done() refuses leftover bytes.
  return r.array(d.plain_block.slots) && r.array(d.plain_allow.slots) && r.array(d.plain_block.filter) &&
         r.scalar(d.plain_block.filter_shift) && r.array(d.plain_allow.filter) &&
         r.scalar(d.plain_allow.filter_shift) && r.array(d.key_filters) && r.array(d.conditions) &&
         r.text(d.patterns) && r.scalar(d.regex_count) && r.scalar(d.network_rules) && r.text(d.selectors) &&
         r.array(d.selector_offs) && r.array(d.generic) && read_table(r, d.class_table) && r.array(d.class_ids) &&
         r.array(d.specific) && read_table(r, d.specific_table) && r.array(d.specific_ids) && r.array(d.negated_only) &&
         r.scalar(d.cosmetic_rules) && r.done();
}

}  // namespace

std::vector<unsigned char> Engine::serialize() const {
  // Built first because the header holds its size and checksum.
  Writer payload;
  write_payload(payload, *d_);
  Writer w;
  w.out.reserve(kHeaderSize + payload.out.size());
  w.raw(kMagic, sizeof kMagic);
  w.scalar(kFormatVersion);
  w.scalar(kByteOrder);
  w.scalar<uint64_t>(payload.out.size());
  w.scalar(checksum64(payload.out.data(), payload.out.size()));
  w.raw(payload.out.data(), payload.out.size());
  // A member is not moved implicitly on return; without std::move the whole vector would be
  // copied.
  return std::move(w.out);
}

Result<Engine> Engine::deserialize(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < kHeaderSize || std::memcmp(p, kMagic, sizeof kMagic) != 0)
    return fail("not a serialised filter engine");
  Reader header(p + sizeof kMagic, kHeaderSize - sizeof kMagic);
  uint32_t version = 0, order = 0;
  uint64_t size = 0, sum = 0;
  if (!header.scalar(version) || !header.scalar(order) || !header.scalar(size) || !header.scalar(sum))
    return fail("filter engine header truncated");
  if (version != kFormatVersion || order != kByteOrder) return fail("filter engine from another version");
  // Must be exact, so surplus bytes fail too. The subtraction cannot wrap, as shorter input was
  // refused above.
  if (size != bytes.size() - kHeaderSize) return fail("filter engine truncated");
  const unsigned char* payload = p + kHeaderSize;
  if (checksum64(payload, size) != sum) return fail("filter engine damaged");
  auto d = std::make_unique<Data>();
  Reader r(payload, size);
  // A matching checksum says nothing about whether offsets are in range, so data_ok still has to
  // pass. On failure the partly filled Data is dropped.
  if (!read_payload(r, *d) || !data_ok(*d)) return fail("filter engine damaged");
  // Needles and compiled regexes are not in the payload; they are set up only after the records'
  // offsets and regex slots have been checked.
  d->make_needles();
  d->reset_regexes();
  return Engine(std::move(d));
}

}  // namespace orvel::adblock
