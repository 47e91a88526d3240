// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fixed-base powers of a pairing value: a table of the powers of one g of GT beside PowGt (core/fp12.h),
// for work that raises the same g to many exponents (the g of a master public key).
// Timing: Pow takes a time that does not depend on k; PowPublic is variable-time, for a public k.
#include <vector>

#include "arith/big.h"
#include "core/fp12.h"

namespace quorvane {

// Powers g^k of one fixed unitary g (an element of the pairing's group GT). The table holds
// g^((2j + 1) 32^i) for the 52 windows i of five bits that cover a 256-bit exponent and the odd digits
// 2j + 1 < 32, and g^(2^260): a power is 52 products by entries read with a scan of the whole row (masked
// selection), after the regular signed-window recoding of k, in place of 256 squarings and 72 products. The
// time does not depend on the bits of k. About 330 KB, made with 850 products. Windows of five bits: a row of
// 32 entries (six bits) costs more to scan than its fewer products save in the constant-time power.
class SM9FixedBaseGT {
public:
    explicit SM9FixedBaseGT(const Fp12& g);
    const Fp12& Base() const { return m_base; }
    // g^k for 0 < k < 2^256 in constant time; other k (0, negative, longer) take PowGt.
    Fp12 Pow(const Big& k) const;
    // g^k for an exponent modulo N held in Fr, the same walk with nothing that depends on k's length: the form
    // for secret exponents.
    Fp12 Pow(const Fr& k) const;
    // The same power in variable time, for a public k (a verifier's h): the entries read directly, without the
    // scan of their rows.
    Fp12 PowPublic(const Big& k) const;

private:
    // g^k for k < 2^256 given by its limbs, little-endian.
    Fp12 PowLimbs(const std::uint64_t (&k)[4]) const;

    static constexpr int kWidth = 5;
    static constexpr int kEntries = 1 << (kWidth - 1);
    static constexpr int kWindows = (256 + kWidth - 1) / kWidth;

    Fp12 m_base;
    Fp12 m_top;               // g^(2^260)
    std::vector<Fp12> m_rows; // row i, entry j: g^((2j + 1) 32^i)
};

} // namespace quorvane
