/*
 * Compresses a sample text with zlib and brotli and feeds it back through ContentDecoder in
 * pieces, as a body comes off the network. decode() gathers the output and notes two separate
 * things: whether a feed failed, and whether the encoded stream had reached its end. The tests
 * rest on that difference, since a body cut short decodes without error and is still not whole.
 */
#include "core/net/content_decoder.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace orvel::net {
namespace {

// zlib's deflate: 31 window bits make gzip, 15 the zlib form, -15 a bare
// stream.
std::string zlib_compress(const std::string& data, int window_bits) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives room for the worst case, so the single deflate call with Z_FINISH below can
  // complete the stream; the string is cut to the real length afterwards.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string brotli_compress(const std::string& data) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
  // Goes in as the room available and comes back as the bytes written.
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                        reinterpret_cast<const uint8_t*>(data.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// What a decoder makes of `encoded` fed in pieces of `piece` bytes.
struct Decoded {
  bool ok = true;
  std::string bytes;
  bool whole = false;
};

// Stops at the first feed that fails. The last piece may be shorter than `piece`, and an empty
// `encoded` never reaches feed at all.
Decoded decode(std::string_view encoding, std::string_view encoded, std::size_t piece = 1000) {
  ContentDecoder decoder{encoding};
  Decoded d;
  for (std::size_t at = 0; at < encoded.size() && d.ok; at += piece) {
    d.ok = decoder
               .feed(encoded.substr(at, piece),
                     [&](std::string_view bytes) {
                       d.bytes.append(bytes);
                       return true;
                     })
               .ok();
  }
  d.whole = decoder.whole();
  return d;
}

// Text that compresses, long enough to span several pieces either way.
std::string sample() {
  std::string text;
  // 7919 and 10007 are both prime, so the numbers repeat only after 10,007 lines, about 110 KB on
  // and beyond deflate's 32 KB window. The text therefore stays thousands of bytes long when
  // compressed.
  for (int i = 0; i < 20'000; ++i) text += "dòng " + std::to_string(i * 7919 % 10007) + "\n";
  return text;
}

// A body is whole only when its encoded stream reached its end: one cut
// anywhere before that end is not, although every byte that came decodes.
TEST(ContentDecoder, ABodyIsWholeOnlyUpToItsEncodedEnd) {
  const std::string original = sample();
  const struct {
    const char* encoding;
    std::string encoded;
  } cases[] = {
      {"gzip", zlib_compress(original, 31)},     {"x-gzip", zlib_compress(original, 31)},
      {" GZIP ", zlib_compress(original, 31)},   {"deflate", zlib_compress(original, 15)},
      {"deflate", zlib_compress(original, -15)},  // bare, as some servers send it
      {"br", brotli_compress(original)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    // Ensures at least three feeds of 1000 bytes, so the decoder has to carry its state from one
    // to the next.
    ASSERT_GT(c.encoded.size(), 2000u);
    const Decoded whole = decode(c.encoding, c.encoded);
    EXPECT_TRUE(whole.ok);
    EXPECT_TRUE(whole.whole);
    EXPECT_EQ(whole.bytes, original);
    // Without its last byte a gzip or zlib stream lacks only part of its checksum trailer: the
    // whole text may be out already, and the body must still not count as whole.
    for (std::size_t cut : {c.encoded.size() / 2, c.encoded.size() - 1}) {
      const Decoded partial = decode(c.encoding, std::string_view(c.encoded).substr(0, cut));
      EXPECT_TRUE(partial.ok) << cut;
      EXPECT_FALSE(partial.whole) << "cut at " << cut << " of " << c.encoded.size();
      EXPECT_TRUE(original.starts_with(partial.bytes)) << cut;
    }
    const Decoded padded = decode(c.encoding, c.encoded + std::string(10, '\0'));
    EXPECT_TRUE(padded.ok && padded.whole && padded.bytes == original) << "bytes after the end are left";
  }
}

TEST(ContentDecoder, BytesNotOfTheEncodingFailAndOthersPassAsTheyAre) {
  for (const char* encoding : {"gzip", "br"}) {
    const Decoded broken = decode(encoding, std::string(5000, '\x7f'));
    EXPECT_FALSE(broken.ok) << encoding;
  }
  // An encoding the decoder does not undo, such as zstd, is passed through like no encoding and is
  // no failure.
  for (const char* encoding : {"", "identity", "zstd", "compress"}) {
    const Decoded plain = decode(encoding, "as it is");
    EXPECT_TRUE(plain.ok && plain.whole) << encoding;
    EXPECT_EQ(plain.bytes, "as it is") << encoding;
  }
  EXPECT_TRUE(decode("gzip", "").whole) << "no body at all is a whole empty one";
}

TEST(ContentDecoder, AnAnswerOfFalseStopsTheDecoding) {
  const std::string encoded = zlib_compress(sample(), 31);
  ContentDecoder decoder{"gzip"};
  int pieces = 0;
  // A sink that answers false is no error: feed still succeeds. The first call returns 1 < 2 and
  // goes on, the second 2 < 2 and stops, so a count of 2 shows there was no third call.
  ASSERT_TRUE(decoder.feed(encoded, [&](std::string_view) { return ++pieces < 2; }).ok());
  EXPECT_EQ(pieces, 2);
}

}  // namespace
}  // namespace orvel::net
