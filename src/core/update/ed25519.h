#pragma once

// Strict Ed25519 verification of release manifests. The crypto library
// checks the signature equation and the scalar's range; what it lets
// through is checked here first: a key that is no point of the curve, and
// a key or commitment of small order, with which one signature fits every
// message.

#include <array>
#include <string_view>

namespace orvel::update {

using PublicKey = std::array<unsigned char, 32>;
using Signature = std::array<unsigned char, 64>;

// A compressed point: y below the field prime, x recoverable from it
// (x² = (y² − 1) / (d·y² + 1) a square), and x = 0 never with the sign bit.
bool is_curve_point(const PublicKey& encoded);

// The encodings of the eight points of small order, sign bit aside, with
// the non-reduced spellings of y = 0 and y = 1.
bool has_small_order_encoding(const PublicKey& encoded);

// RFC 8032 verification of `signature` over `message` by the crypto
// library (which also refuses a scalar that is not reduced), after
// refusing a key or commitment of small order. The key must have passed
// is_curve_point.
bool verify_strict(const PublicKey& key, const Signature& signature, std::string_view message);

}  // namespace orvel::update
