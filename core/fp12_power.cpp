// SPDX-License-Identifier: Apache-2.0
// Powers in Fp12 = Fp4[w]/(w^3 - v) (its tower arithmetic is in fp12.cpp): the constant-time power of secret
// exponents on the cyclotomic subgroup, the variable-time power of public exponents (width-w NAF), and the
// compressed cyclotomic squaring they use.
#include <algorithm>
#include <vector>

#include "arith/detail/gs.h"
#include "arith/fr.h"
#include "arith/signed_window.h"
#include "arith/table_read.h"
#include "base/declassify.h"
#include "base/wipe.h"
#include "core/fp12.h"

namespace quorvane {

namespace {

// The width-w non-adjacent form of k (nb bits): digits[i] is 0 or odd with |digits[i]| < 2^(w-1), and
// k = sum digits[i] 2^i; no two non-zero digits lie within w positions of each other.
std::vector<int> WindowNaf(const Big& k, int w) {
    const int nb = k.Bits();
    std::vector<int> digits(static_cast<std::size_t>(nb) + 1, 0);
    int carry = 0;
    int bit = 0;
    while (bit < nb) {
        if (static_cast<int>(k.Bit(bit)) == carry) {
            ++bit;
            continue;
        }
        const int now = std::min(w, nb - bit);
        int word = carry;
        for (int j = 0; j < now; ++j) {
            word += static_cast<int>(k.Bit(bit + j)) << j;
        }
        carry = (word >> (w - 1)) & 1;
        word -= carry << w;
        digits[static_cast<std::size_t>(bit)] = word;
        bit += now;
    }
    if (carry != 0) {
        digits[static_cast<std::size_t>(nb)] = 1;
    }
    return digits;
}

// The compressed cyclotomic squaring. For x = a + b w + c w^2 of the cyclotomic subgroup, with
// a = a0 + a1 v, b = b0 + b1 v, c = c0 + c1 v, the cyclotomic formula gives the new b and c from b and c alone:
//   b0' = 2 b0 + 3 i (2 c0 c1),  b1' = 3 (c0^2 + i c1^2) - 2 b1,
//   c0' = 3 (b0^2 + i b1^2) - 2 c0,  c1' = 3 (2 b0 b1) + 2 c1,
// and a follows from b and c (Karabina): when b0 != 0
//   a1 = (i c1^2 + 3 c0^2 - 2 b1) / (4 b0),   a0 = i (2 a1^2 + b0 c1 - 3 b1 c0) + 1.
// A run of squarings on b and c alone costs 6 Fp2 squarings each instead of the 9 Fp2 products' worth of
// three Fp4 squarings; recovering a costs one Fp2 inverse, so only long runs take this form.
// The inverse of the decompression: ZZn2::Inverse for a base that may be secret, ZZn2::InversePublic for a
// public one.
using NormInversion = ZZn2 (ZZn2::*)() const;

struct Compressed {
    ZZn2 b0, b1, c0, c1;
};

// z = 3 x + 2 y and z = 3 x - 2 y, as 2 (x +- y) + x.
inline void ThreePlusTwo(ZZn2& z, const ZZn2& x, const ZZn2& y) {
    ZZn2 t;
    ZZn2::Add(t, x, y);
    ZZn2::Dbl(t, t);
    ZZn2::Add(z, t, x);
}

inline void ThreeMinusTwo(ZZn2& z, const ZZn2& x, const ZZn2& y) {
    ZZn2 t;
    ZZn2::Sub(t, x, y);
    ZZn2::Dbl(t, t);
    ZZn2::Add(z, t, x);
}

void SquareCompressed(Compressed& g) {
    ZZn2 sb0, sb1, pb, sc0, sc1, pc, t;
    // b0^2 + i b1^2 and 2 b0 b1 = (b0 + b1)^2 - b0^2 - b1^2; the same for c
    ZZn2::Sqr(sb0, g.b0);
    ZZn2::Sqr(sb1, g.b1);
    ZZn2::Add(pb, g.b0, g.b1);
    ZZn2::Sqr(pb, pb);
    ZZn2::Sub(pb, pb, sb0);
    ZZn2::Sub(pb, pb, sb1);
    ZZn2::AddMulI(sb0, sb0, sb1);
    ZZn2::Sqr(sc0, g.c0);
    ZZn2::Sqr(sc1, g.c1);
    ZZn2::Add(pc, g.c0, g.c1);
    ZZn2::Sqr(pc, pc);
    ZZn2::Sub(pc, pc, sc0);
    ZZn2::Sub(pc, pc, sc1);
    ZZn2::AddMulI(sc0, sc0, sc1);
    // b0 = 3 i pc + 2 b0, b1 = 3 sc0 - 2 b1, c0 = 3 sb0 - 2 c0, c1 = 3 pb + 2 c1
    ZZn2::MulI(t, pc);
    ThreePlusTwo(g.b0, t, g.b0);
    ThreeMinusTwo(g.b1, sc0, g.b1);
    ThreeMinusTwo(g.c0, sb0, g.c0);
    ThreePlusTwo(g.c1, pb, g.c1);
}

// The whole value from its compressed form; false when b0 = 0 (then a1 would need the other formula
// a1 = 2 c0 c1 / b1, or neither for b = 0 as in one; such a run is squared again in full instead).
bool Decompress(const Compressed& g, Fp12& x, NormInversion invert) {
    if (g.b0.IsZero()) {
        return false;
    }
    ZZn2 num, den, t, a0, a1;
    // a1 = (i c1^2 + 3 c0^2 - 2 b1) / (4 b0)
    ZZn2::Sqr(t, g.c0);
    ZZn2::Dbl(num, t);
    ZZn2::Add(num, num, t);
    ZZn2::Sqr(t, g.c1);
    ZZn2::AddMulI(num, num, t);
    ZZn2::Dbl(t, g.b1);
    ZZn2::Sub(num, num, t);
    ZZn2::Dbl(den, g.b0);
    ZZn2::Dbl(den, den);
    // The value may be secret (the final exponentiation of a pairing with a private key): its inverse is
    // ZZn2::Inverse unless the base of the power is public.
    ZZn2::Mul(a1, num, (den.*invert)());
    // a0 = i (2 a1^2 + b0 c1 - 3 b1 c0) + 1
    ZZn2::Sqr(t, a1);
    ZZn2::Dbl(a0, t);
    ZZn2::Mul(t, g.b0, g.c1);
    ZZn2::Add(a0, a0, t);
    ZZn2::Mul(t, g.b1, g.c0);
    ZZn2::Sub(a0, a0, t);
    ZZn2::Dbl(t, t);
    ZZn2::Sub(a0, a0, t);
    ZZn2::MulI(a0, a0);
    ZZn::Add(a0.real(), a0.real(), ZZn::One());
    const bool miller = x.miller();
    x.Set(Fp4(a0, a1), Fp4(g.b0, g.b1), Fp4(g.c0, g.c1));
    x.MarkUnitary(true);
    x.MarkMiller(miller);
    return true;
}

// Runs of at least this many squarings take the compressed form (the Fp2 inverse of the decompression costs
// about as much as six cyclotomic squarings, and each compressed squaring saves about a third of one).
constexpr int kCompressedRun = 24;

// u <- u^(2^count) for u of the cyclotomic subgroup.
void SquareRun(Fp12& u, int count, NormInversion invert) {
    if (count >= kCompressedRun) {
        Compressed g{u.b().a(), u.b().b(), u.c().a(), u.c().b()};
        for (int i = 0; i < count; ++i) {
            SquareCompressed(g);
        }
        if (Decompress(g, u, invert)) {
            return;
        }
    }
    for (int i = 0; i < count; ++i) {
        u *= u;
    }
}

// x^k for a unitary value x of the cyclotomic subgroup and k > 0, by a signed window in variable time (k is
// public): the inverse of a table entry is its conjugate, so x^-3, x^-5, ... cost nothing. For a 256-bit k
// this takes about 50 products instead of the 128 of square and multiply; the squarings are cyclotomic
// throughout, and long runs of them (the curve parameter t has 39 zero bits in a row) compressed.
Fp12 PowUnitaryWindow(const Fp12& x, const Big& k, NormInversion invert) {
    const int w = k.Bits() > 128 ? 5 : 3;
    const std::vector<int> digits = WindowNaf(k, w);
    const int entries = 1 << (w - 2);
    // table[j] = x^(2j + 1)
    Fp12 table[8];
    table[0] = x;
    if (entries > 1) {
        Fp12 x2 = x;
        x2 *= x2;
        for (int j = 1; j < entries; ++j) {
            table[j] = table[j - 1] * x2;
        }
    }

    int top = static_cast<int>(digits.size()) - 1;
    while (digits[static_cast<std::size_t>(top)] == 0) {
        --top;
    }
    const int first = digits[static_cast<std::size_t>(top)];
    Fp12 u = first > 0 ? table[(first - 1) / 2] : Conj(table[(-first - 1) / 2]);
    int squarings = 0;
    for (int i = top - 1; i >= 0; --i) {
        ++squarings;
        const int d = digits[static_cast<std::size_t>(i)];
        if (d == 0) {
            continue;
        }
        SquareRun(u, squarings, invert);
        squarings = 0;
        if (d > 0) {
            u *= table[(d - 1) / 2];
        } else {
            u *= Conj(table[(-d - 1) / 2]);
        }
    }
    SquareRun(u, squarings, invert);
    return u;
}

// The power by square and multiply of GM/T 0044-2016 for values that are not unitary (or carry the miller
// mark): the squarings follow the flags of the running value, the multiplications by x are general products.
Fp12 PowByFlags(const Fp12& x, const Big& magnitude) {
    Fp12 u = x;
    for (int i = magnitude.Bits() - 2; i >= 0; --i) {
        u *= u;
        if (magnitude.Bit(i)) {
            u *= x;
        }
    }
    return u;
}

// z <- table[index], conjugated (inverted, for a unitary entry) when `negative` is all ones, by a scan of the
// whole table: the index and the sign may be secret.
template <int n> void ReadSigned(Fp12& z, const Fp12 (&table)[n], std::uint64_t index, std::uint64_t negative) {
    arith::ReadTableEntry<static_cast<std::size_t>(n)>(z, table, index);
    z.ConjIf(negative);
}

// A unitary value without the miller mark lies in the cyclotomic subgroup, where every addition chain
// gives the same power: it takes the signed window.
Fp12 PowWindow(const Fp12& x, const Big& e, NormInversion invert) {
    if (e.IsZero()) {
        return Fp12(ZZn(1));
    }
    const Big magnitude = e.Sign() < 0 ? -e : e;
    const Fp12 u = x.unitary() && !x.miller() ? PowUnitaryWindow(x, magnitude, invert) : PowByFlags(x, magnitude);
    return e.Sign() < 0 ? Inverse(u) : u;
}

} // namespace

Fp12 PowFixedExponent(const Fp12& x, const Big& e) {
    return PowWindow(x, e, &ZZn2::Inverse);
}

Fp12 PowPublic(const Fp12& x, const Big& e) {
    return PowWindow(x, e, &ZZn2::InversePublic);
}

// A unitary value takes the constant-time power, any other the square and multiply of its flags.
Fp12 Pow(const Fp12& x, const Big& e) {
    if (e.IsZero()) {
        return Fp12(ZZn(1));
    }
    const Big magnitude = e.Sign() < 0 ? -e : e;
    if (!x.m_unitary || x.m_miller) {
        const Fp12 u = PowByFlags(x, magnitude);
        return e.Sign() < 0 ? Inverse(u) : u;
    }
    return Fp12::PowUnitary(x, magnitude, e.Sign() < 0);
}

// x^k, or x^-k when `invert`, for a unitary x and k > 0, in constant time: the regular signed window of
// width 4 over at least 256 bits (arith/signed_window.h), with the table x, x^3, ..., x^15; each window makes
// four cyclotomic squarings and one dense product by the entry read by a scan of the whole table, conjugated
// (inverted) by a mask when its digit is negative. An even k is run as k + 1 and the result multiplied by
// conj(x), the two chosen by a mask. For 256 bits: 256 squarings and 72 products, about a fifth more time
// than the variable-time window. The one value it returns is built in place (no copy of the result stays
// behind in this frame), and the temporaries are wiped.
Fp12 Fp12::PowUnitary(const Fp12& x, const Big& k, bool invert) {
    constexpr int kWidth = 4;
    constexpr int kEntries = 1 << (kWidth - 1);
    // table[j] = x^(2j + 1)
    Fp12 table[kEntries];
    table[0] = x;
    Fp12 x2 = x;
    x2 *= x2;
    for (int j = 1; j < kEntries; ++j) {
        table[j] = table[j - 1];
        table[j].MulDense(x2);
    }

    const arith::SignedWindow window(k, kWidth, 256);
    Fp12 u = x;
    Fp12 entry, conjugate;
    for (int i = window.Count() - 1; i >= 0; --i) {
        for (int d = 0; d < kWidth; ++d) {
            u.SquareCyclotomic();
        }
        ReadSigned(entry, table, window.Slot(i), window.NegativeMask(i));
        u.MulDense(entry);
    }
    // k even: x^(k + 1) conj(x)
    Fp12 corrected = u;
    conjugate = x;
    conjugate.Conj();
    corrected.MulDense(conjugate);
    Fp12::Select(u, corrected, window.EvenMask());
    entry.Wipe();
    conjugate.Wipe();
    corrected.Wipe();
    if (invert) {
        u.Conj();
    }
    return u;
}

// Every value of GT has order N, so x^e = x^(e mod N).
Fp12 PowGt(const Fp12& x, const Big& e) {
    if (!x.m_unitary || x.m_miller) {
        return Pow(x, e);
    }
    // e mod N in constant time: e may be secret (GMP's residue is variable-time).
    std::uint64_t limbs[4];
    Fr::ReduceToPlainLimbs(e, limbs);
    Fp12 power = Fp12::One();
    if ((limbs[0] | limbs[1] | limbs[2] | limbs[3]) != 0) {
        power = Fp12::PowSplit(x, limbs);
    }
    SecureWipe(limbs);
    return power;
}

Fp12 PowGt(const Fp12& x, const Fr& e) {
    if (!x.m_unitary || x.m_miller) {
        // No value of GT: the pairing's values are all marked unitary.
        return Pow(x, e.ToBig());
    }
    // x^0 = 1, which the result shows: the test tells nothing more.
    if (SM9Public(e.IsZeroMask()) != 0) {
        return Fp12::One();
    }
    std::uint64_t limbs[4];
    e.ToPlainLimbs(limbs);
    Fp12 power = Fp12::PowSplit(x, limbs);
    SecureWipe(limbs);
    return power;
}

// With x_j = x^(q^j) inverted (conjugated) by a mask when k_j < 0, and the magnitudes m_j of the parts, the
// sign-aligned recoding (arith/detail/gs.h) gives x^k = prod_i (T[e_i])^(s_i 2^i) for the table of the eight
// products T[e] = x0 x1^e1 x2^e2 x3^e3 (seven dense products; the Frobenius images cost five Fp2 products each).
// From the top column, whose sign is +1, each column makes one cyclotomic squaring and one dense product by
// the entry read by a scan of the whole table, conjugated by a mask when its sign is negative: 64 squarings
// and 72 products in all, against the 256 squarings and 72 products of PowUnitary. The squarings come one
// between two products, so the compressed form (which pays for runs of two dozen) has no place here. An even
// m0 is run as m0 + 1 and the result multiplied by conj(x0), the two chosen by a mask. The value returned is
// built in place and the temporaries are wiped.
Fp12 Fp12::PowSplit(const Fp12& x, const std::uint64_t (&k)[4]) {
    using arith::detail::kGsColumns;
    static constexpr ZZn2 kX(ZZn::FromPlainLimbs(arith::SM9Frobenius::kX), ZZn::Zero());
    constexpr int kEntries = 8;
    std::uint64_t parts[4][4], negative[4];
    arith::detail::GsSplit(k, parts, negative);
    const std::uint64_t evenMask = arith::detail::GsMakeOdd(parts[0]);
    arith::detail::GsDigits digits;
    arith::detail::GsRecode(parts, digits);

    Fp12 bases[4], conjugate;
    bases[0] = x;
    for (int j = 1; j < 4; ++j) {
        bases[j] = bases[j - 1];
        bases[j].PowQ(kX);
    }
    for (int j = 0; j < 4; ++j) {
        bases[j].ConjIf(negative[j]);
    }
    // table[e] = x0 x1^e1 x2^e2 x3^e3: the entry of e is that of e without its top bit times one base.
    Fp12 table[kEntries];
    table[0] = bases[0];
    for (int e = 1; e < kEntries; ++e) {
        const int top = e >= 4 ? 4 : (e >= 2 ? 2 : 1);
        table[e] = table[e - top];
        table[e].MulDense(bases[top == 4 ? 3 : top]);
    }

    Fp12 u, entry;
    // The top column has the sign +1.
    ReadSigned(u, table, digits.index[kGsColumns - 1], 0);
    for (int i = kGsColumns - 2; i >= 0; --i) {
        u.SquareCyclotomic();
        ReadSigned(entry, table, digits.index[i], 0 - static_cast<std::uint64_t>(digits.negative[i]));
        u.MulDense(entry);
    }
    // m0 even: x^(m0 + 1) conj(x0)
    Fp12 corrected = u;
    conjugate = bases[0];
    conjugate.Conj();
    corrected.MulDense(conjugate);
    Fp12::Select(u, corrected, evenMask);

    for (Fp12& t : table) {
        t.Wipe();
    }
    for (Fp12& b : bases) {
        b.Wipe();
    }
    entry.Wipe();
    conjugate.Wipe();
    corrected.Wipe();
    digits.Wipe();
    SecureWipe(parts);
    return u;
}

void Fp12::Wipe() {
    m_a.Wipe();
    m_b.Wipe();
    m_c.Wipe();
}

} // namespace quorvane
