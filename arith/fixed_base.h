// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fixed-base multiples of a point of G1 or G2: a table of the multiples of one point beside the
// multiplications of arith/ecnt.h and arith/ecn2t.h, for work that multiplies the same point by many scalars
// (P1, P2, Ppub-e).
// Timing: Multiply reads its entries in a time that does not depend on k (see below); MultiplyPublic is
// variable-time, for a public k.
#include <vector>

#include "arith/big.h"
#include "arith/ecn.h"
#include "arith/ecn2.h"
#include "arith/fr.h"

namespace quorvane {

// Multiples [k]P of one fixed point P of G1 (ECn) or G2 (ECn2), for the generators of the user keys. The table
// holds the affine points [(2j + 1) 32^i]P for the 52 five-bit windows i of a 256-bit scalar and the odd digits
// 2j + 1 < 32, and [2^260]P: a multiple is 52 additions of entries read with a scan of the whole row (masked
// selection of their coordinates, negated by a mask), after the regular signed-window recoding of k, in place of
// 256 doublings and 72 additions; the entries are made affine sixteen at a time, one inversion for each
// sixteen. Which entries are read does not depend on k; the addition takes its exceptional branches (equal or
// opposite points) only for the scalars that make a partial sum meet an entry.
template <class Point, class Field> class SM9FixedBasePoint {
public:
    explicit SM9FixedBasePoint(const Point& p);
    const Point& Base() const { return m_base; }
    // [k]P for 0 < k < 2^256; other k take ECn::Multiply, or ECn2::MultiplyG2 (P of G2).
    Point Multiply(const Big& k) const;
    // [k]P for a scalar k modulo N held in Fr, the same table walk with nothing that depends on k's length: the
    // form for secret scalars.
    Point Multiply(const Fr& k) const;
    // The same multiple in variable time, for a public k (a verifier's h1): the entries read directly, an even k
    // corrected by a branch, and the sum returned without its affine form.
    Point MultiplyPublic(const Big& k) const;

private:
    // [k]P for k < 2^256 given by its limbs, little-endian.
    Point MultiplyLimbs(const std::uint64_t (&k)[4]) const;

    static constexpr int kWidth = 5;
    static constexpr int kEntries = 1 << (kWidth - 1);
    static constexpr int kWindows = (256 + kWidth - 1) / kWidth;

    Point m_base;
    Point m_top; // [2^260]P
    std::vector<Field> m_x;
    std::vector<Field> m_y;
};

// Instantiated once, in fixed_base.cpp.
extern template class SM9FixedBasePoint<ECn, ECn::Fp>;
extern template class SM9FixedBasePoint<ECn2, ECn2::Fp2>;
using SM9FixedBaseG1 = SM9FixedBasePoint<ECn, ECn::Fp>;
using SM9FixedBaseG2 = SM9FixedBasePoint<ECn2, ECn2::Fp2>;

} // namespace quorvane
