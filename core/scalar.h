// SPDX-License-Identifier: Apache-2.0
#pragma once
// The secret scalars of the schemes modulo the group order N, on Fr (arith/fr.h): the range check of a master
// private key or an ephemeral r, the exponents t1 and t2 of user key extraction, l of signing and the product
// r h1 of the sending side's [r]QB = [r h1]P1 + [r]Ppub-e. The sums, the product, the inverse (by divsteps,
// arith/detail/safegcd.h) and the zero tests run on the fixed limbs with no branch and no memory index on the values,
// so their time does not depend on them; GMP's own arithmetic is variable-time and is kept to the public numbers.
// A secret scalar is read from its bytes into Fr and stays there (the multiplications and powers take Fr); the
// public h1 and h come as Big. The forms on Big serve the objects that hold a scalar as Big (a master key read
// from a file), through Big's limb conversions, which do not branch on the length of the value either
// (arith/big.h), though GMP made that length from the value. The one branch on a secret is the refusal of a
// zero result, which the caller reports.
#include <cstddef>
#include <cstdint>

#include "arith/big.h"
#include "arith/fr.h"

namespace quorvane {

// k mod N from the `length` bytes of k, big-endian, and all ones when 1 <= k <= N - 1, zero otherwise (k is
// then of no use): on the fixed limbs, in a time that depends on the length only.
std::uint64_t SM9ScalarFromBytes(const std::uint8_t* in, std::size_t length, Fr& k);

// k mod N: on the fixed limbs for 0 <= k < 2^256, through GMP's residue for others.
Fr SM9ScalarOf(const Big& k);

// All ones when 1 <= k <= N - 1, zero otherwise. For 0 <= k < 2^256 it compares the limbs in constant time;
// a negative k or one of more than 256 bits is refused as such.
std::uint64_t SM9ScalarInRangeMask(const Big& k);

// t1 = (h1 + ks) mod N and t2 = ks t1^-1 mod N, the exponents of user key extraction (GM/T 0044-2016 §6.2),
// for h1 and ks below 2^256 (others are reduced first, in variable time). False when t1 = 0 (the standard
// then asks for a new master key); t1 and t2 are then unchanged.
[[nodiscard]] bool SM9UserKeyScalars(const Big& h1, const Big& ks, Big& t1, Big& t2);

// The t2 of the three keys of one identity (h1[i] for hid 01, 02, 03) with one inverse for the three:
// t1[i] = (h1[i] + ks) mod N, the inverse u of t1[0] t1[1] t1[2], and each t1[i]^-1 as u times the other two
// (Montgomery's simultaneous inversion). False when any t1[i] is 0; t2 is then unchanged.
[[nodiscard]] bool SM9UserKeyScalarsOfThree(const Big (&h1)[3], const Fr& ks, Fr (&t2)[3]);

// l = (r - h) mod N, the scalar of the signature S = [l]ds (GM/T 0044-2016 §6.2, step A5), for h below 2^256.
// False when l = 0 (the signer then draws a new r); l is then unchanged.
[[nodiscard]] bool SM9SignatureScalar(const Fr& r, const Big& h, Fr& l);

// a b mod N, for b below 2^256 (others are reduced first, in variable time): the scalar r h1 of
// [r]QB = [r h1]P1 + [r]Ppub-e, with r secret.
Fr SM9ScalarProduct(const Fr& a, const Big& b);

} // namespace quorvane
