// SPDX-License-Identifier: Apache-2.0
#include "core/gt_table.h"

#include <cstddef>

#include "arith/signed_window.h"
#include "arith/table_read.h"
#include "base/wipe.h"

namespace quorvane {

namespace {

// The 256 bits of every exponent the table serves (r < N < 2^256, and most h).
constexpr int kExponentBits = 256;

// The power of the tower, for exponents the table does not cover (a member named Pow hides it): the bases
// are pairing values, of GT, so the Galbraith-Scott power serves.
Fp12 TowerPow(const Fp12& x, const Big& k) {
    return PowGt(x, k);
}

} // namespace

SM9FixedBaseGT::SM9FixedBaseGT(const Fp12& g) : m_base(g) {
    m_rows.reserve(static_cast<std::size_t>(kWindows * kEntries));
    // b = g^(32^i) for row i; the row holds b, b^3, ..., b^31.
    Fp12 b = g;
    for (int i = 0; i < kWindows; ++i) {
        Fp12 b2 = b;
        b2 *= b2;
        Fp12 entry = b;
        for (int j = 0; j < kEntries; ++j) {
            m_rows.push_back(entry);
            entry *= b2;
        }
        for (int d = 0; d < kWidth; ++d) {
            b *= b;
        }
    }
    m_top = b;
}

// With the recoding k = 2^260 + sum_i d_i 32^i (d_i odd, |d_i| < 32; an even k run as k + 1):
//   g^k = g^(2^260) prod_i (row i, entry (|d_i| - 1)/2)^(sign d_i)   [times g^-1 for an even k]
// where the entry is found by scanning the whole row and inverted (conjugated, g being unitary) by a mask.
Fp12 SM9FixedBaseGT::Pow(const Big& k) const {
    if (k.Sign() <= 0 || k.Bits() > kExponentBits) {
        return TowerPow(m_base, k);
    }
    std::uint64_t limbs[4];
    k.ToLimbs4(limbs);
    Fp12 u = PowLimbs(limbs);
    SecureWipe(limbs);
    return u;
}

Fp12 SM9FixedBaseGT::Pow(const Fr& k) const {
    std::uint64_t limbs[4];
    k.ToPlainLimbs(limbs);
    Fp12 u = PowLimbs(limbs);
    SecureWipe(limbs);
    return u;
}

Fp12 SM9FixedBaseGT::PowLimbs(const std::uint64_t (&k)[4]) const {
    const arith::SignedWindow window(k, kWidth, kExponentBits);
    static_assert((kExponentBits + kWidth - 1) / kWidth == kWindows, "one digit for each row of the table");
    Fp12 u = m_top;
    Fp12 entry;
    Fp12 conjugate;
    for (int i = 0; i < kWindows; ++i) {
        const Fp12* row = &m_rows[static_cast<std::size_t>(i * kEntries)];
        arith::ReadTableEntry<kEntries>(entry, row, window.Slot(i));
        entry.ConjIf(window.NegativeMask(i));
        u *= entry;
    }
    Fp12 corrected = u;
    conjugate = m_base;
    conjugate.Conj();
    corrected *= conjugate;
    Fp12::Select(u, corrected, window.EvenMask());
    entry.Wipe();
    conjugate.Wipe();
    corrected.Wipe();
    return u;
}

Fp12 SM9FixedBaseGT::PowPublic(const Big& k) const {
    if (k.Sign() <= 0 || k.Bits() > kExponentBits) {
        return TowerPow(m_base, k);
    }
    const arith::SignedWindow window(k, kWidth, kExponentBits);
    if (window.Count() != kWindows) {
        return TowerPow(m_base, k);
    }
    Fp12 u = m_top;
    for (int i = 0; i < kWindows; ++i) {
        const Fp12& entry = m_rows[static_cast<std::size_t>(i * kEntries) + static_cast<std::size_t>(window.Slot(i))];
        if (window.NegativeMask(i) != 0) {
            u *= Conj(entry);
        } else {
            u *= entry;
        }
    }
    if (window.EvenMask() != 0) {
        u *= Conj(m_base);
    }
    return u;
}

} // namespace quorvane
