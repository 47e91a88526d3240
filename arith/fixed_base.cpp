// SPDX-License-Identifier: Apache-2.0
#include "arith/fixed_base.h"

#include <cstddef>
#include <cstdint>

#include "arith/signed_window.h"
#include "arith/table_read.h"
#include "base/declassify.h"
#include "base/wipe.h"

namespace quorvane {

namespace {

// The 256 bits of every scalar the table serves (the scalars below N < 2^256).
constexpr int kScalarBits = 256;

} // namespace

namespace {

// The affine coordinates of a point and the normalised point of affine coordinates, for both groups.
template <class Point, class Field> void Affine(const Point& p, Field& x, Field& y) {
    Point copy = p;
    copy.Get(x, y);
    copy.Wipe();
}

ECn FromAffine(const ECn::Fp& x, const ECn::Fp& y) {
    ECn p;
    // (x, y) is a point of the table or a sum made from them, so on the curve.
    p.SetOnCurve(x, y);
    return p;
}

// The multiple of the tables' base outside their range: the bases of G2 tables are P2, so the Galbraith-Scott
// split serves.
ECn PlainMultiple(const Big& k, const ECn& p) {
    return ECn::Multiply(k, p);
}

ECn2 PlainMultiple(const Big& k, const ECn2& p) {
    return ECn2::MultiplyG2(k, p);
}

ECn2 FromAffine(const ECn2::Fp2& x, const ECn2::Fp2& y) {
    ECn2 p;
    p.SetProjective(x, y, ECn2::Fp2::One());
    return p;
}

} // namespace

template <class Point, class Field> SM9FixedBasePoint<Point, Field>::SM9FixedBasePoint(const Point& p) : m_base(p) {
    // b = [32^i]P for row i; the row holds b, [3]b, ..., [31]b, made affine together.
    std::vector<Point> entries;
    entries.reserve(static_cast<std::size_t>(kWindows * kEntries));
    Point b = p;
    for (int i = 0; i < kWindows; ++i) {
        Point b2 = b;
        b2.Double();
        Point entry = b;
        for (int j = 0; j < kEntries; ++j) {
            entries.push_back(entry);
            entry += b2;
        }
        for (int d = 0; d < kWidth; ++d) {
            b.Double();
        }
    }
    Point::NormaliseAll(entries.data(), static_cast<int>(entries.size()));
    m_x.resize(entries.size());
    m_y.resize(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e) {
        entries[e].Get(m_x[e], m_y[e]);
    }
    m_top = b;
    m_top.Normalise();
}

// With the recoding k = 2^260 + sum_i d_i 32^i (d_i odd, |d_i| < 32; an even k run as k + 1):
//   [k]P = [2^260]P + sum_i sign(d_i) (row i, entry (|d_i| - 1)/2)   [minus P for an even k].
template <class Point, class Field> Point SM9FixedBasePoint<Point, Field>::Multiply(const Big& k) const {
    if (k.Sign() <= 0 || k.Bits() > kScalarBits) {
        return PlainMultiple(k, m_base);
    }
    std::uint64_t limbs[4];
    k.ToLimbs4(limbs);
    Point result = MultiplyLimbs(limbs);
    SecureWipe(limbs);
    return result;
}

template <class Point, class Field> Point SM9FixedBasePoint<Point, Field>::Multiply(const Fr& k) const {
    std::uint64_t limbs[4];
    k.ToPlainLimbs(limbs);
    Point result = MultiplyLimbs(limbs);
    SecureWipe(limbs);
    return result;
}

template <class Point, class Field>
Point SM9FixedBasePoint<Point, Field>::MultiplyLimbs(const std::uint64_t (&k)[4]) const {
    const arith::SignedWindow window(k, kWidth, kScalarBits);
    static_assert((kScalarBits + kWidth - 1) / kWidth == kWindows, "one digit for each row of the table");
    Point sum = m_top;
    Field x, y, negated;
    for (int i = 0; i < kWindows; ++i) {
        const std::size_t row = static_cast<std::size_t>(i * kEntries);
        const std::uint64_t slot = window.Slot(i);
        arith::ReadTableEntry<kEntries>(x, &m_x[row], slot);
        arith::ReadTableEntry<kEntries>(y, &m_y[row], slot);
        negated = -y;
        Field::Select(y, negated, window.NegativeMask(i));
        sum += FromAffine(x, y);
    }
    // An even k: the sum less P, chosen by a mask on the projective coordinates of both, then made affine (one
    // inversion).
    Point corrected = sum - m_base;
    Point::Select(sum, corrected, window.EvenMask());
    // The point at infinity (k = 0 mod the order of P) has no affine coordinates; it is the result, so the test
    // tells nothing more.
    const bool atInfinity = SM9Public(sum.IsInfinity());
    Affine(sum, x, y);
    Point result = atInfinity ? Point() : FromAffine(x, y);
    corrected.Wipe();
    sum.Wipe();
    x.Wipe();
    y.Wipe();
    negated.Wipe();
    return result;
}

template <class Point, class Field> Point SM9FixedBasePoint<Point, Field>::MultiplyPublic(const Big& k) const {
    if (k.Sign() <= 0 || k.Bits() > kScalarBits) {
        return PlainMultiple(k, m_base);
    }
    const arith::SignedWindow window(k, kWidth, kScalarBits);
    if (window.Count() != kWindows) {
        return PlainMultiple(k, m_base);
    }
    Point sum = m_top;
    for (int i = 0; i < kWindows; ++i) {
        const std::size_t entry = static_cast<std::size_t>(i * kEntries) + static_cast<std::size_t>(window.Slot(i));
        if (window.NegativeMask(i) != 0) {
            sum += FromAffine(m_x[entry], -m_y[entry]);
        } else {
            sum += FromAffine(m_x[entry], m_y[entry]);
        }
    }
    if (window.EvenMask() != 0) {
        sum -= m_base;
    }
    return sum;
}

template class SM9FixedBasePoint<ECn, ECn::Fp>;
template class SM9FixedBasePoint<ECn2, ECn2::Fp2>;

} // namespace quorvane
