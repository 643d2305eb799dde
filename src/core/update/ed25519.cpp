/*
 * Decides whether 32 bytes encode a usable public key and whether a signature holds for a message.
 * The curve test does its arithmetic modulo the field prime with OpenSSL's big numbers, while the
 * small-order test is a table lookup on y alone. verify_strict applies the lookup to the key and
 * to the first half of the signature before the library sees either. A failed library call counts
 * as a refusal, so callers cannot tell it from a bad key or signature.
 */
#include "core/update/ed25519.h"

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace orvel::update {
namespace {

// These deleters let unique_ptr release the OpenSSL objects on every early return.
struct BnFree {
  void operator()(BIGNUM* n) const { BN_free(n); }
};
struct CtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn bn() {
  return Bn(BN_new());
}

// 2^255 − 19 and its neighbours, little-endian as points are written.
constexpr PublicKey prime_plus(int delta) {
  // The lowest byte of the prime is 0xED, so deltas of −1, 0 and 1 give 0xEC, 0xED and 0xEE. A
  // delta above 18 would need a carry, which is not done here.
  PublicKey out{};
  out.fill(0xFF);
  out[0] = static_cast<unsigned char>(0xED + delta);
  out[31] = 0x7F;
  return out;
}

constexpr PublicKey small_value(unsigned char low) {
  PublicKey out{};
  out[0] = low;
  return out;
}

// y of the two points of order 8 (each with both signs of x).
constexpr PublicKey kOrder8A = {0x26, 0xe8, 0x95, 0x8f, 0xc2, 0xb2, 0x27, 0xb0, 0x45, 0xc3, 0xf4,
                                0x89, 0xf2, 0xef, 0x98, 0xf0, 0xd5, 0xdf, 0xac, 0x05, 0xd3, 0xc6,
                                0x33, 0x39, 0xb1, 0x38, 0x02, 0x88, 0x6d, 0x53, 0xfc, 0x05};
constexpr PublicKey kOrder8B = {0xc7, 0x17, 0x6a, 0x70, 0x3d, 0x4d, 0xd8, 0x4f, 0xba, 0x3c, 0x0b,
                                0x76, 0x0d, 0x10, 0x67, 0x0f, 0x2a, 0x20, 0x53, 0xfa, 0x2c, 0x39,
                                0xcc, 0xc6, 0x4e, 0xc7, 0xfd, 0x77, 0x92, 0xac, 0x03, 0x7a};

// y = 0 belongs to the points of order 4, y = 1 to the identity and p − 1 to the point of order 2;
// p and p + 1 reduce to 0 and 1.
constexpr std::array<PublicKey, 7> kSmallOrder = {small_value(0), small_value(1), prime_plus(-1), prime_plus(0),
                                                  prime_plus(1),  kOrder8A,       kOrder8B};

}  // namespace

bool is_curve_point(const PublicKey& encoded) {
  PublicKey y_bytes = encoded;
  // The top bit of the last byte is the sign of x, so it is taken out before the rest is read as
  // y.
  const bool sign = (y_bytes[31] & 0x80) != 0;
  y_bytes[31] &= 0x7F;

  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
  Bn p = bn(), y = bn(), one = bn(), y2 = bn(), u = bn(), v = bn(), d = bn(), x2 = bn(), e = bn(), r = bn();
  if (!ctx || !p || !y || !one || !y2 || !u || !v || !d || !x2 || !e || !r) return false;
  // BN_new gives zero, so setting bit 255 makes 2^255, and taking 19 away gives p.
  if (BN_set_bit(p.get(), 255) != 1 || BN_sub_word(p.get(), 19) != 1 || BN_one(one.get()) != 1) return false;
  if (BN_lebin2bn(y_bytes.data(), static_cast<int>(y_bytes.size()), y.get()) == nullptr) return false;
  if (BN_cmp(y.get(), p.get()) >= 0) return false;

  // d = −121665 / 121666.
  Bn den = bn();
  if (!den || BN_set_word(den.get(), 121666) != 1) return false;
  if (BN_mod_inverse(d.get(), den.get(), p.get(), ctx.get()) == nullptr) return false;
  if (BN_mul_word(d.get(), 121665) != 1 || BN_nnmod(d.get(), d.get(), p.get(), ctx.get()) != 1) return false;
  // Up to here `d` holds 121665 / 121666; subtracting it from p negates it.
  if (BN_mod_sub(d.get(), p.get(), d.get(), p.get(), ctx.get()) != 1) return false;

  if (BN_mod_sqr(y2.get(), y.get(), p.get(), ctx.get()) != 1) return false;
  if (BN_mod_sub(u.get(), y2.get(), one.get(), p.get(), ctx.get()) != 1) return false;
  if (BN_mod_mul(v.get(), d.get(), y2.get(), p.get(), ctx.get()) != 1) return false;
  if (BN_mod_add(v.get(), v.get(), one.get(), p.get(), ctx.get()) != 1) return false;
  Bn v_inv = bn();
  // v has an inverse for every y, because −1/d is not a square modulo p. A failure here therefore
  // comes from the library, not from the point.
  if (!v_inv || BN_mod_inverse(v_inv.get(), v.get(), p.get(), ctx.get()) == nullptr) return false;
  if (BN_mod_mul(x2.get(), u.get(), v_inv.get(), p.get(), ctx.get()) != 1) return false;

  // x² is zero for y = 1 and y = p − 1. Euler's test below would yield 0 and refuse both, so they
  // are settled here.
  if (BN_is_zero(x2.get())) return !sign;
  // Euler's criterion: x² is a square when (x²)^((p − 1) / 2) = 1.
  if (BN_sub(e.get(), p.get(), one.get()) != 1 || BN_rshift1(e.get(), e.get()) != 1) return false;
  if (BN_mod_exp(r.get(), x2.get(), e.get(), p.get(), ctx.get()) != 1) return false;
  return BN_is_one(r.get()) == 1;
}

bool has_small_order_encoding(const PublicKey& encoded) {
  PublicKey y = encoded;
  y[31] &= 0x7F;
  return std::find(kSmallOrder.begin(), kSmallOrder.end(), y) != kSmallOrder.end();
}

bool verify_strict(const PublicKey& key, const Signature& signature, std::string_view message) {
  PublicKey commitment{};
  // The first 32 bytes of a signature are the commitment, the other 32 the scalar.
  std::copy_n(signature.begin(), commitment.size(), commitment.begin());
  if (has_small_order_encoding(key) || has_small_order_encoding(commitment)) return false;

  std::unique_ptr<EVP_PKEY, KeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  std::unique_ptr<EVP_MD_CTX, MdFree> md(EVP_MD_CTX_new());
  if (!pkey || !md) return false;
  // The digest type stays null because Ed25519 does its own hashing; the whole message must then
  // go in with one call.
  if (EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(md.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

}  // namespace orvel::update
