/*
 * Checks the strict signature verification, the tests on curve points and the base64 decoding that
 * update manifests rely on. Published vectors are written as hex, turned into raw bytes or
 * fixed-size arrays by the helpers, and then used as they are or altered in one chosen place.
 * Several tests go on to pass the same bad input through manifest_outcome, to show which step
 * refuses it and which message the user gets. The base64 encoder here is separate from the decoder
 * under test, so the two do not share a mistake.
 */
#include "core/update/ed25519.h"

#include <gtest/gtest.h>

#include <string>

#include "core/update/strict_base64.h"
#include "core/update/update_check.h"

namespace orvel::update {
namespace {

// Takes two digits at a time, so "af82" becomes the bytes AF and 82. An empty text gives an empty
// string, a single digit left at the end is dropped, and a pair that does not start with a hex
// digit makes stoi throw.
std::string unhex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Serves keys and signatures alike. The text must not decode to more bytes than the array holds,
// since the copy does not check. A shorter one leaves zeros at the end.
template <class Bytes>
Bytes bytes_of(std::string_view hex) {
  const std::string raw = unhex(hex);
  Bytes out{};
  std::copy(raw.begin(), raw.end(), out.begin());
  return out;
}

// Packs three bytes into 24 bits and writes them as four characters of six bits, with '=' in place
// of characters that have no byte behind them. The single byte 01 gives the group 0x010000, hence
// the indexes 0 and 16 and the text "AQ==".
std::string base64_of(std::string_view raw) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < raw.size(); i += 3) {
    // The cast keeps a byte of 0x80 or more from being sign-extended, which would set bits above
    // its own eight and spoil the group.
    uint32_t group = static_cast<unsigned char>(raw[i]) << 16;
    if (i + 1 < raw.size()) group |= static_cast<unsigned char>(raw[i + 1]) << 8;
    if (i + 2 < raw.size()) group |= static_cast<unsigned char>(raw[i + 2]);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += i + 1 < raw.size() ? kAlphabet[(group >> 6) & 63] : '=';
    out += i + 2 < raw.size() ? kAlphabet[group & 63] : '=';
  }
  return out;
}

// Key, message and signature are hex text. The message may be empty, as in the first vector.
struct Vector {
  const char* name;
  const char* key;
  const char* message;
  const char* signature;
};

// RFC 8032, section 7.1.
const Vector kVectors[] = {
    {"TEST 1", "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe246"
     "55141438e7a100b"},
    {"TEST 2", "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb"
     "00d291612bb0c00"},
    {"TEST 3", "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc"
     "027beceea1ec40a"},
    {"TEST 1024", "278117fc144c72340f67d0f2316e8386ceffbf2b2428c9c51fef7c597f1d426e",
     "08b8b2b733424243760fe426a4b54908632110a66c2f6591eabd3345e3e4eb98fa6e264bf09efe12ee50f8f54e9f77b1"
     "e355f6c50544e23fb1433ddf73be84d879de7c0046dc4996d9e773f4bc9efe5738829adb26c81b37c93a1b270b20329d"
     "658675fc6ea534e0810a4432826bf58c941efb65d57a338bbd2e26640f89ffbc1a858efcb8550ee3a5e1998bd177e93a"
     "7363c344fe6b199ee5d02e82d522c4feba15452f80288a821a579116ec6dad2b3b310da903401aa62100ab5d1a36553e"
     "06203b33890cc9b832f79ef80560ccb9a39ce767967ed628c6ad573cb116dbefefd75499da96bd68a8a97b928a8bbc10"
     "3b6621fcde2beca1231d206be6cd9ec7aff6f6c94fcd7204ed3455c68c83f4a41da4af2b74ef5c53f1d8ac70bdcb7ed1"
     "85ce81bd84359d44254d95629e9855a94a7c1958d1f8ada5d0532ed8a5aa3fb2d17ba70eb6248e594e1a2297acbbb39d"
     "502f1a8c6eb6f1ce22b3de1a1f40cc24554119a831a9aad6079cad88425de6bde1a9187ebb6092cf67bf2b13fd65f270"
     "88d78b7e883c8759d2c4f5c65adb7553878ad575f9fad878e80a0c9ba63bcbcc2732e69485bbc9c90bfbd62481d9089b"
     "eccf80cfe2df16a2cf65bd92dd597b0707e0917af48bbb75fed413d238f5555a7a569d80c3414a8d0859dc65a46128ba"
     "b27af87a71314f318c782b23ebfe808b82b0ce26401d2e22f04d83d1255dc51addd3b75a2b1ae0784504df543af8969b"
     "e3ea7082ff7fc9888c144da2af58429ec96031dbcad3dad9af0dcbaaaf268cb8fcffead94f3c7ca495e056a9b47acdb7"
     "51fb73e666c6c655ade8297297d07ad1ba5e43f1bca32301651339e22904cc8c42f58c30c04aafdb038dda0847dd988d"
     "cda6f3bfd15c4b4c4525004aa06eeff8ca61783aacec57fb3d1f92b0fe2fd1a85f6724517b65e614ad6808d6f6ee34df"
     "f7310fdc82aebfd904b01e1dc54b2927094b2db68d6f903b68401adebf5a7e08d78ff4ef5d63653a65040cf9bfd4aca7"
     "984a74d37145986780fc0b16ac451649de6188a7dbdf191f64b5fc5e2ab47b57f7f7276cd419c17a3ca8e1b939ae49e4"
     "88acba6b965610b5480109c8b17b80e1b7b750dfc7598d5d5011fd2dcc5600a32ef5b52a1ecc820e308aa342721aac09"
     "43bf6686b64b2579376504ccc493d97e6aed3fb0f9cd71a43dd497f01f17c0e2cb3797aa2a2f256656168e6c496afc5f"
     "b93246f6b1116398a346f1a641f3b041e989f7914f90cc2c7fff357876e506b50d334ba77c225bc307ba537152f3f161"
     "0e4eafe595f6d9d90d11faa933a15ef1369546868a7f3a45a96768d40fd9d03412c091c6315cf4fde7cb68606937380d"
     "b2eaaa707b4c4185c32eddcdd306705e4dc1ffc872eeee475a64dfac86aba41c0618983f8741c5ef68d3a101e8a3b8ca"
     "c60c905c15fc910840b94c00a0b9d0",
     "0aab4c900501b3e24d7cdf4663326a3a87df5e4843b2cbdb67cbf6e460fec350aa5371b1508f9f4528ecea23c436d94b5e8fcd4f681e30a6a"
     "c00a9704a188a03"},
    {"TEST SHA(abc)", "ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
     "454d4423643ce80e2a9ac94fa54ca49f",
     "dc2a4459e7369633a52b1bf277839a00201009a3efbf3ecb69bea2186c26b58909351fc9ac90b3ecfdfbc7c66431e0303dca179c138ac17ad"
     "9bef1177331a704"},
};

TEST(Ed25519, TheRfcVectorsVerifyAndAnyChangedByteBreaksThem) {
  for (const Vector& v : kVectors) {
    const PublicKey key = bytes_of<PublicKey>(v.key);
    const Signature signature = bytes_of<Signature>(v.signature);
    const std::string message = unhex(v.message);
    EXPECT_TRUE(is_curve_point(key)) << v.name;
    EXPECT_TRUE(verify_strict(key, signature, message)) << v.name;
    Signature bent = signature;
    // Bytes 0 to 31 of a signature are the commitment R and bytes 32 to 63 the scalar S, so this
    // changes S alone and leaves R intact.
    bent[40] ^= 0x02;
    EXPECT_FALSE(verify_strict(key, bent, message)) << v.name;
    // Appending works for the empty message as well, where there is no byte to change.
    EXPECT_FALSE(verify_strict(key, signature, message + "x")) << v.name;
  }
}

// S + L is the same scalar, not reduced: one signature must not have two spellings.
TEST(Ed25519, AScalarPlusTheGroupOrderIsRefused) {
  const Vector& v = kVectors[0];
  Signature signature = bytes_of<Signature>(v.signature);
  // This is the group order L, least significant byte first like S itself; the final 10 is the
  // 2^252 in it.
  const std::string order = unhex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
  unsigned carry = 0;
  // Adds L to S in place, from the lowest byte up, carrying into the next. The first step is 5F +
  // ED = 14C, which stores 4C and carries 1.
  for (size_t i = 0; i < 32; ++i) {
    const unsigned sum = signature[32 + i] + static_cast<unsigned char>(order[i]) + carry;
    signature[32 + i] = static_cast<unsigned char>(sum & 0xFF);
    carry = sum >> 8;
  }
  // A carry out of the top byte would mean the sum had been cut to 32 bytes and was no longer S +
  // L, so the test would prove nothing.
  ASSERT_EQ(carry, 0u);
  // Multiplying the base point by S + L gives the same point as by S, so the signature equation
  // still holds. Only a check that S is below L can refuse this.
  EXPECT_FALSE(verify_strict(bytes_of<PublicKey>(v.key), signature, unhex(v.message)));
}

// The crypto library takes the identity key with R = identity and S = 0 for
// every message; small-order keys and commitments are refused before it.
TEST(Ed25519, SmallOrderKeysAndCommitmentsAreRefused) {
  // Read from the low byte up, with p = 2^255 - 19, the first five are 0, 1, p - 1, p and p + 1.
  // The last two of these spell 0 and 1 again in unreduced form, so comparing only with the
  // reduced values would miss them.
  const char* small_order[] = {
      "0000000000000000000000000000000000000000000000000000000000000000",
      "0100000000000000000000000000000000000000000000000000000000000000",
      "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
      "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
      "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
      "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05",
      "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a",
  };
  const Vector& v = kVectors[1];
  const PublicKey good_key = bytes_of<PublicKey>(v.key);
  const Signature good = bytes_of<Signature>(v.signature);
  for (const char* hex : small_order) {
    for (bool sign : {false, true}) {
      PublicKey point = bytes_of<PublicKey>(hex);
      // The top bit of the last byte holds the sign of x. Both settings have to be recognized,
      // which doubles the number of encodings.
      if (sign) point[31] |= 0x80;
      EXPECT_TRUE(has_small_order_encoding(point)) << hex << " sign " << sign;
      EXPECT_FALSE(verify_strict(point, good, unhex(v.message))) << "A " << hex;
      Signature with_r = good;
      // Overwrites only the first 32 bytes, so the point becomes R while S stays that of a valid
      // signature.
      std::copy(point.begin(), point.end(), with_r.begin());
      EXPECT_FALSE(verify_strict(good_key, with_r, unhex(v.message))) << "R " << hex;
    }
  }
  // A check that flagged every key would pass the loop above; this rules it out.
  EXPECT_FALSE(has_small_order_encoding(good_key));

  // The forgery itself, through the whole check: identity key, R identity, S 0.
  const std::string identity = unhex("0100000000000000000000000000000000000000000000000000000000000000");
  // With A and R both the identity and S zero, the equation S*B = R + h*A reads identity =
  // identity whatever the hash h is, so it would hold for any manifest.
  const std::string forged = base64_of(identity + std::string(32, '\0'));
  // Everything else is in order and 0.1.30 is newer than 0.1.29, so the signature is the only
  // thing that can stop the offer.
  const std::string manifest =
      R"({"version":"0.1.30","files":[{"name":"setup.exe","url":"https://x.test/s.exe",)"
      R"("size":1,"sha256":"0000000000000000000000000000000000000000000000000000000000000000"}],"signature":")" +
      forged + "\"}";
  const UpdateStatus outcome = manifest_outcome(manifest, base64_of(identity), "0.1.29", [] { return int64_t{5}; });
  EXPECT_EQ(outcome.phase, UpdatePhase::Error);
  // The message is the one for a mismatched signature, not for an invalid key: y = 1 is a point on
  // the curve, and the refusal comes in the verification step.
  EXPECT_EQ(outcome.message, "chữ ký bản cập nhật không khớp — đã bỏ qua");
}

TEST(Ed25519, KeysThatAreNoPointAreRefused) {
  struct Case {
    const char* name;
    const char* hex;
    bool point;
  };
  // The refused keys fail for different reasons. No x on the curve goes with y = 2; p and 2^255 -
  // 1, which is p + 18, are not reduced; and x = 0 has no negative, so its sign bit must be clear.
  const Case cases[] = {
      {"y = 2", "0200000000000000000000000000000000000000000000000000000000000000", false},
      {"y = p", "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", false},
      {"y = 2^255 - 1", "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", false},
      {"y = 1, x = 0 with the sign bit", "0100000000000000000000000000000000000000000000000000000000000080", false},
      {"y = 1", "0100000000000000000000000000000000000000000000000000000000000000", true},
      {"TEST 1's key", "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", true},
  };
  for (const Case& c : cases) EXPECT_EQ(is_curve_point(bytes_of<PublicKey>(c.hex)), c.point) << c.name;

  // This manifest has no signature at all, yet the message is about the key, so the key is checked
  // before the signature.
  const std::string manifest =
      R"({"version":"0.1.30","files":[{"name":"setup.exe","url":"https://x.test/s.exe",)"
      R"("size":1,"sha256":"0000000000000000000000000000000000000000000000000000000000000000"}]})";
  const std::string y2 = base64_of(unhex(cases[0].hex));
  const UpdateStatus outcome = manifest_outcome(manifest, y2, "0.1.29", [] { return int64_t{5}; });
  EXPECT_EQ(outcome.message, "khoá công khai cập nhật không hợp lệ");
}

TEST(Ed25519, Base64MustBeCanonical) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Bits that carry no data must be zero. In "AR==" the R is 010001, and its last four bits are
  // spare, so the final 1 is refused. In "AQJ=" the J is 001001 with two spare bits, while M,
  // 001100, has both clear. White space is dropped at the ends but not inside, and padding must be
  // complete and come last.
  const Case cases[] = {
      {"  AQ==\n", true}, {"AR==", false}, {"AQI=", true}, {"AQM=", true},      {"AQJ=", false},
      {"AQ", false},      {"A===", false}, {"", true},     {"AQ==AQ==", false}, {"A Q==", false},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_canonical_base64(c.text).has_value(), c.ok) << c.text;

  // A key or a signature with stray bits gets the texts of its step.
  const std::string key = base64_of(unhex(kVectors[1].key));
  // 32 bytes are ten groups of three and two bytes over, hence one '='. The character before it
  // has two spare bits, and adding 1 sets the lower one without touching the data.
  ASSERT_EQ(key.back(), '=');
  std::string stray_key = key;
  stray_key[stray_key.size() - 2] = static_cast<char>(stray_key[stray_key.size() - 2] + 1);
  const std::string manifest =
      R"({"version":"0.1.30","files":[{"name":"setup.exe","url":"https://x.test/s.exe",)"
      R"("size":1,"sha256":"0000000000000000000000000000000000000000000000000000000000000000"}],"signature":")";
  const std::string sig = base64_of(unhex(kVectors[1].signature));
  std::string stray_sig = sig;
  // 64 bytes leave one byte over, so the text ends in "==" and the character with the spare bits
  // is the third from the end.
  stray_sig[stray_sig.size() - 3] = static_cast<char>(stray_sig[stray_sig.size() - 3] + 1);
  auto now = [] { return int64_t{5}; };
  // The signature belongs to another message and could not match here either, but the bad key is
  // reported first. In the second call the key is good, and the signature already fails at
  // decoding, with a message other than that for a mismatch.
  EXPECT_EQ(manifest_outcome(manifest + sig + "\"}", stray_key, "0.1.29", now).message,
            "khoá công khai cập nhật không hợp lệ");
  EXPECT_EQ(manifest_outcome(manifest + stray_sig + "\"}", key, "0.1.29", now).message,
            "bản cập nhật không có chữ ký hợp lệ");
}

}  // namespace
}  // namespace orvel::update
