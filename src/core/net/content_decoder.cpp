/*
 * Turns a body's encoded pieces into decoded ones with zlib or Brotli. The constructor picks the
 * decoder once from the header value; feed then passes each piece to inflate_all or unbrotli,
 * which keep their place in State between calls, so pieces must come in the order received. Both
 * set `ended` when the stream reports its own end, and whole() reads that to tell a complete body
 * from a cut one.
 */
#include "core/net/content_decoder.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <array>
#include <string>

#include "core/text/ascii.h"

namespace orvel::net {
namespace {

enum class Kind { Plain, Gzip, Deflate, Brotli };

Kind kind_of(std::string_view encoding) {
  while (!encoding.empty() && (encoding.front() == ' ' || encoding.front() == '\t')) encoding.remove_prefix(1);
  while (!encoding.empty() && (encoding.back() == ' ' || encoding.back() == '\t')) encoding.remove_suffix(1);
  const std::string name = text::ascii_lower(encoding);
  if (name == "gzip" || name == "x-gzip") return Kind::Gzip;
  if (name == "deflate") return Kind::Deflate;
  if (name == "br") return Kind::Brotli;
  // A list such as "gzip, br" equals none of the names, so it also lands here and its bytes pass
  // undecoded.
  return Kind::Plain;
}

constexpr std::size_t kPiece = 64 * 1024;

}  // namespace

struct ContentDecoder::State {
  Kind kind = Kind::Plain;
  bool fed = false;
  bool ended = false;
  bool zlib_open = false;
  bool raw_tried = false;  // a "deflate" body without its zlib header
  z_stream zlib{};
  BrotliDecoderState* brotli = nullptr;

  ~State() {
    if (zlib_open) inflateEnd(&zlib);
    if (brotli != nullptr) BrotliDecoderDestroyInstance(brotli);
  }

  // Closes an earlier inflate state before starting a fresh one, so the deflate fallback can
  // change format without leaking the first.
  bool open_zlib(int window_bits) {
    if (zlib_open) inflateEnd(&zlib);
    zlib = z_stream{};
    zlib_open = inflateInit2(&zlib, window_bits) == Z_OK;
    return zlib_open;
  }

  Status inflate_all(std::string_view in, const std::function<bool(std::string_view)>& out) {
    std::array<unsigned char, kPiece> buffer;
    zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zlib.avail_in = static_cast<uInt>(in.size());
    // Bytes after the end of the stream are left unread, as a whole body
    // followed by padding.
    while (zlib.avail_in > 0 && !ended) {
      zlib.next_out = buffer.data();
      zlib.avail_out = static_cast<uInt>(buffer.size());
      const uLong before = zlib.total_in;
      const int result = inflate(&zlib, Z_NO_FLUSH);
      // `before == 0` means no earlier inflate call used up input, so `in` still starts at the
      // body's first byte and can be replayed whole; raw_tried limits the replay to one.
      if (result == Z_DATA_ERROR && kind == Kind::Deflate && !raw_tried && before == 0) {
        // Some servers send a bare deflate stream for "deflate".
        raw_tried = true;
        // Negative window bits tell zlib to expect neither header nor checksum.
        if (!open_zlib(-MAX_WBITS)) return fail("không giải nén được nội dung");
        return inflate_all(in, out);
      }
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return fail("nội dung nén bị hỏng");
      const std::size_t made = buffer.size() - zlib.avail_out;
      // A refusal by `out` is no error here: the caller has to remember it, as on_body does with
      // go_on.
      if (made > 0 && !out(std::string_view(reinterpret_cast<const char*>(buffer.data()), made))) return {};
      if (result == Z_STREAM_END) ended = true;
      // Nothing was consumed or produced, so another round would spin forever on the same input.
      if (result == Z_BUF_ERROR && made == 0) break;
    }
    return {};
  }

  Status unbrotli(std::string_view in, const std::function<bool(std::string_view)>& out) {
    std::array<std::uint8_t, kPiece> buffer;
    std::size_t available_in = in.size();
    const auto* next_in = reinterpret_cast<const std::uint8_t*>(in.data());
    while (true) {
      if (ended) return {};
      std::size_t available_out = buffer.size();
      std::uint8_t* next_out = buffer.data();
      // Advances next_in and available_in itself, so after a full buffer the next round goes on
      // where this one stopped: 150 KiB of output takes at least three rounds of 64 KiB.
      const BrotliDecoderResult result =
          BrotliDecoderDecompressStream(brotli, &available_in, &next_in, &available_out, &next_out, nullptr);
      if (result == BROTLI_DECODER_RESULT_ERROR) return fail("nội dung nén bị hỏng");
      const std::size_t made = buffer.size() - available_out;
      if (made > 0 && !out(std::string_view(reinterpret_cast<const char*>(buffer.data()), made))) return {};
      if (result == BROTLI_DECODER_RESULT_SUCCESS) ended = true;
      if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return {};
    }
  }
};

ContentDecoder::ContentDecoder(std::string_view encoding) : state_(std::make_unique<State>()) {
  state_->kind = kind_of(encoding);
  // Adding 16 makes zlib expect a gzip header and trailer instead of its own.
  if (state_->kind == Kind::Gzip && !state_->open_zlib(16 + MAX_WBITS)) state_->kind = Kind::Plain;
  if (state_->kind == Kind::Deflate && !state_->open_zlib(MAX_WBITS)) state_->kind = Kind::Plain;
  if (state_->kind == Kind::Brotli) {
    state_->brotli = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state_->brotli == nullptr) broken_invariant("brotli");
  }
}

ContentDecoder::~ContentDecoder() = default;

Status ContentDecoder::feed(std::string_view encoded, const std::function<bool(std::string_view)>& out) {
  // Returns before `fed` is set, so a body of nothing but empty pieces still counts as whole.
  if (encoded.empty()) return {};
  state_->fed = true;
  switch (state_->kind) {
    case Kind::Plain: (void)out(encoded); return {};
    case Kind::Gzip:
    case Kind::Deflate: return state_->inflate_all(encoded, out);
    case Kind::Brotli: return state_->unbrotli(encoded, out);
  }
  return {};
}

bool ContentDecoder::whole() const {
  return state_->kind == Kind::Plain || !state_->fed || state_->ended;
}

}  // namespace orvel::net
