// SPDX-License-Identifier: Apache-2.0
#pragma once
// FpT<P>: element of the prime field of the field parameter type P (arith/field_params.h), held in Montgomery
// form x R mod q, R = 2^256, on four fixed 64-bit limbs. The modulus and its constants are compile-time
// constants of P: nothing is registered, and arithmetic allocates nothing. The SM9 instantiations are ZZn
// (modulo q, arith/zzn.h) and Fr (modulo the group order N, arith/fr.h).
// Timing: names without a suffix take a time that does not depend on the values (add, subtract, multiply,
// square, Inverse, the byte and limb forms, Select); a name ending in Public is variable-time and is for public
// values only (InversePublic, PowPublic). The Big forms (the constructor from a Big, ToBig, Modulus) and Sqrt
// go through GMP or branch on the value: they serve public numbers.
#include <cstddef>
#include <cstdint>

#include "arith/big.h"
#include "arith/detail/montgomery.h"
#include "arith/detail/montgomery_wide.h"
#include "arith/detail/safegcd.h"
#include "arith/field_params.h"
#include "base/wipe.h"

namespace quorvane {

namespace arith {

template <class P> class FpT {
public:
    using Params = P;
    using Constants = FieldConstants<P>;
    static constexpr std::size_t kBytes = 32;

    // Zero. Not constexpr on purpose: GCC clears a run of constexpr-initialised temporaries (the Fp4 and Fp12
    // locals) with rep stos, which is slower in the Fp12 product than the vector moves these stores take.
    // The constants are built through FromMontgomeryLimbs.
    FpT() : m_v{0, 0, 0, 0} {}
    explicit FpT(const Big& value); // reduced modulo q (negative values too)
    explicit FpT(long value);

    static constexpr FpT Zero() { return FpT(Limbs4{}.data(), Raw{}); }
    static constexpr FpT One() { return FromMontgomeryLimbs(Constants::kR1.data()); }
    // q as a Big, built once.
    static const Big& Modulus();
    // The element of a number x < 2^256 given by its limbs, at compile time (reduced modulo q).
    static constexpr FpT FromPlainLimbs(const Limbs4& x) {
        const Limbs4 m = detail::ToMontgomeryPortable<P>(x);
        return FromMontgomeryLimbs(m.data());
    }
    // The element of a 32-byte big-endian number, reduced modulo q, in a time that does not depend on it.
    static FpT FromBytes(const std::uint8_t in[kBytes]);
    // The number itself as four limbs, little-endian, unreduced.
    static void LimbsFromBytes(const std::uint8_t in[kBytes], std::uint64_t out[4]);
    // The element of any number x < 2^256 given by its limbs, little-endian, reduced modulo q, in a time that
    // does not depend on it.
    static FpT FromPlainLimbs(const std::uint64_t x[4]) {
        FpT z;
        detail::MontgomeryMul<P>(z.m_v, x, Constants::kR2.data());
        return z;
    }
    // All ones when the number x < 2^256 given by its limbs is below q, zero otherwise: the borrow of x - q,
    // without a branch.
    static std::uint64_t BelowModulusMask(const std::uint64_t x[4]);
    // The value in [0, q - 1] as 32 bytes big-endian, in a time that does not depend on it.
    void ToBytes(std::uint8_t out[kBytes]) const;

    Big ToBig() const; // the ordinary value in [0, q - 1]
    // k mod q as limbs, little-endian: for 0 <= k < 2^256 on the fixed limbs in a time that does not depend on k
    // (k may be a secret scalar), for other k by GMP's residue.
    static void ReduceToPlainLimbs(const Big& k, std::uint64_t out[4]) {
        if (k.Sign() >= 0 && k.FitsLimbs4()) {
            k.ToLimbs4(out);
            FpT reduced = FromPlainLimbs(out);
            reduced.ToPlainLimbs(out);
            reduced.Wipe();
        } else {
            Big::Mod(k, Modulus()).ToLimbs4(out);
        }
    }
    // The ordinary value in [0, q - 1] as limbs, little-endian, in a time that does not depend on it.
    void ToPlainLimbs(std::uint64_t out[4]) const {
        static constexpr std::uint64_t kOne[4] = {1, 0, 0, 0};
        // (x R)(1) R^-1 = x
        detail::MontgomeryMul<P>(out, m_v, kOne);
    }
    constexpr bool IsZero() const { return (m_v[0] | m_v[1] | m_v[2] | m_v[3]) == 0; }
    // All ones when the value is 0, zero otherwise, without a branch (for a value that may be secret).
    std::uint64_t IsZeroMask() const;
    bool IsOne() const { return *this == One(); }

    // Output-first core; z may alias x or y. The addition family is forced inline (with its kernels and those
    // of Fp2), so that GCC does not leave ModAdd, ModDbl and the Fp2 subtraction out of line in the Fp12 code,
    // a call per limb operation.
    [[gnu::always_inline]] static void Add(FpT& z, const FpT& x, const FpT& y) {
        detail::ModAdd<P>(z.m_v, x.m_v, y.m_v);
    }
    [[gnu::always_inline]] static void Sub(FpT& z, const FpT& x, const FpT& y) {
        detail::ModSub<P>(z.m_v, x.m_v, y.m_v);
    }
    [[gnu::always_inline]] static void Neg(FpT& z, const FpT& x) { detail::ModNeg<P>(z.m_v, x.m_v); }
    [[gnu::always_inline]] static void Dbl(FpT& z, const FpT& x) { detail::ModDbl<P>(z.m_v, x.m_v); }
    // z = -2x, in one step (the real part of a product by i in Fp2, whose i^2 = -2).
    [[gnu::always_inline]] static void NegDbl(FpT& z, const FpT& x) { detail::ModNegDbl<P>(z.m_v, x.m_v); }
    static void Mul(FpT& z, const FpT& x, const FpT& y) { detail::MontgomeryMul<P>(z.m_v, x.m_v, y.m_v); }
    static void Sqr(FpT& z, const FpT& x) { detail::MontgomerySqr<P>(z.m_v, x.m_v); }

    // A double-width value in [0, q R) for lazy reduction (arith/detail/montgomery_wide.h): a product of two
    // elements left unreduced, and sums and differences of such products modulo q R.
    struct Wide {
        std::uint64_t v[8];
    };
    // z = x y as 512 bits (x R y R = x y R^2 for the Montgomery forms).
    static void MulWide(Wide& z, const FpT& x, const FpT& y) { detail::MulWide<P>(z.v, x.m_v, y.m_v); }
    // z = t R^-1 mod q: one Montgomery reduction, so Reduce(MulWide(x, y)) is the product x y.
    static void Reduce(FpT& z, const Wide& t) { detail::Reduce<P>(z.m_v, t.v); }
    [[gnu::always_inline]] static void WideAdd(Wide& z, const Wide& x, const Wide& y) {
        detail::WideAdd<P>(z.v, x.v, y.v);
    }
    [[gnu::always_inline]] static void WideSub(Wide& z, const Wide& x, const Wide& y) {
        detail::WideSub<P>(z.v, x.v, y.v);
    }

    FpT& operator+=(const FpT& o) {
        Add(*this, *this, o);
        return *this;
    }
    FpT& operator-=(const FpT& o) {
        Sub(*this, *this, o);
        return *this;
    }
    FpT& operator*=(const FpT& o) {
        Mul(*this, *this, o);
        return *this;
    }
    friend FpT operator+(const FpT& a, const FpT& b) {
        FpT z;
        Add(z, a, b);
        return z;
    }
    friend FpT operator-(const FpT& a, const FpT& b) {
        FpT z;
        Sub(z, a, b);
        return z;
    }
    friend FpT operator*(const FpT& a, const FpT& b) {
        FpT z;
        Mul(z, a, b);
        return z;
    }
    FpT operator-() const {
        FpT z;
        Neg(z, *this);
        return z;
    }
    friend constexpr bool operator==(const FpT& a, const FpT& b) {
        return a.m_v[0] == b.m_v[0] && a.m_v[1] == b.m_v[1] && a.m_v[2] == b.m_v[2] && a.m_v[3] == b.m_v[3];
    }

    FpT Square() const {
        FpT z;
        Sqr(z, *this);
        return z;
    }
    FpT Dbl() const {
        FpT z;
        Dbl(z, *this);
        return z;
    }
    // 1/x (0 for 0) by the divsteps of arith/detail/safegcd.h: the same operations for every x, so the value may
    // be secret.
    FpT Inverse() const;
    FpT InversePublic() const; // 0 for 0; through GMP, in a time that depends on the value
    FpT PowPublic(const Big& e) const; // e >= 0, square and multiply in a time that depends on e
    // A square root when one exists (q = 5 mod 8); false otherwise, and for other moduli.
    [[nodiscard]] bool Sqrt(FpT& root) const;

    // Montgomery limbs, little-endian (for tests and the arith layer).
    constexpr const std::uint64_t* Limbs() const { return m_v; }
    static constexpr FpT FromMontgomeryLimbs(const std::uint64_t limbs[4]) { // limbs of a value below q
        return FpT(limbs, Raw{});
    }
    // Zeroes the limbs (for values that held secrets).
    void Wipe();
    // z <- x where mask is all ones, z unchanged where it is zero; the same instructions either way.
    static void Select(FpT& z, const FpT& x, std::uint64_t mask) {
        for (int i = 0; i < 4; ++i) {
            z.m_v[i] ^= (z.m_v[i] ^ x.m_v[i]) & mask;
        }
    }

private:
    struct Raw {};
    constexpr FpT(const std::uint64_t limbs[4], Raw) : m_v{limbs[0], limbs[1], limbs[2], limbs[3]} {}

    // x^e over the bits of a fixed public exponent, most significant first.
    FpT PowLimbs(const Limbs4& e) const;

    std::uint64_t m_v[4];
};

template <class P> FpT<P>::FpT(const Big& value) : m_v{0, 0, 0, 0} {
    const Big reduced = Big::Mod(value, Modulus());
    reduced.ToLimbs4(m_v);
    // x R = (x)(R^2) R^-1
    detail::MontgomeryMul<P>(m_v, m_v, Constants::kR2.data());
}

template <class P> FpT<P>::FpT(long value) : FpT(Big(value)) {}

template <class P> const Big& FpT<P>::Modulus() {
    static const Big q = Big::FromLimbs4(Constants::kQ.data());
    return q;
}

// The product by R^2 reduces any 256-bit number (arith/detail/montgomery_portable.h): x R^2 R^-1 = x R.
template <class P> FpT<P> FpT<P>::FromBytes(const std::uint8_t in[kBytes]) {
    FpT z;
    LimbsFromBytes(in, z.m_v);
    detail::MontgomeryMul<P>(z.m_v, z.m_v, Constants::kR2.data());
    return z;
}

template <class P> void FpT<P>::LimbsFromBytes(const std::uint8_t in[kBytes], std::uint64_t out[4]) {
    for (int i = 0; i < 4; ++i) {
        std::uint64_t limb = 0;
        for (int j = 0; j < 8; ++j) {
            limb = (limb << 8) | in[kBytes - 8 * (i + 1) + static_cast<std::size_t>(j)];
        }
        out[i] = limb;
    }
}

template <class P> std::uint64_t FpT<P>::BelowModulusMask(const std::uint64_t x[4]) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const detail::U128 d = static_cast<detail::U128>(x[i]) - Constants::kQ[static_cast<std::size_t>(i)] - borrow;
        borrow = static_cast<std::uint64_t>(d >> 64) & 1;
    }
    std::uint64_t mask = 0 - borrow;
    // Keeps the compiler from turning the mask back into a branch of the caller.
    asm("" : "+r"(mask));
    return mask;
}

template <class P> std::uint64_t FpT<P>::IsZeroMask() const {
    const std::uint64_t any = m_v[0] | m_v[1] | m_v[2] | m_v[3];
    // (any | -any) has its top bit set exactly when any != 0.
    std::uint64_t mask = ((any | (0 - any)) >> 63) - 1;
    asm("" : "+r"(mask));
    return mask;
}

template <class P> void FpT<P>::ToBytes(std::uint8_t out[kBytes]) const {
    static constexpr std::uint64_t kOne[4] = {1, 0, 0, 0};
    std::uint64_t plain[4];
    // (x R)(1) R^-1 = x
    detail::MontgomeryMul<P>(plain, m_v, kOne);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 8; ++j) {
            out[kBytes - 8 * static_cast<std::size_t>(i) - 1 - static_cast<std::size_t>(j)] =
                static_cast<std::uint8_t>(plain[i] >> (8 * j));
        }
    }
    SecureWipe(plain);
}

template <class P> Big FpT<P>::ToBig() const {
    static constexpr std::uint64_t kOne[4] = {1, 0, 0, 0};
    std::uint64_t plain[4];
    detail::MontgomeryMul<P>(plain, m_v, kOne);
    Big value = Big::FromLimbs4(plain);
    SecureWipe(plain);
    return value;
}

template <class P> FpT<P> FpT<P>::InversePublic() const {
    if (IsZero()) {
        return FpT();
    }
    Big inverse;
    if (!Big::InverseMod(ToBig(), Modulus(), inverse)) {
        return FpT();
    }
    return FpT(inverse);
}

// Fixed windows of four bits: 14 products make x^2 .. x^15, then each window takes four squarings and one
// product by its entry (none for a zero window). The entries and the work follow the exponent, which is
// public; x only flows through the products, so the time does not depend on it. The table holds powers of x,
// which may be secret, and is wiped.
template <class P> FpT<P> FpT<P>::PowLimbs(const Limbs4& e) const {
    constexpr int kWindowBits = 4;
    constexpr int kWindowsPerLimb = 64 / kWindowBits;
    FpT table[1 << kWindowBits];
    table[0] = One();
    table[1] = *this;
    for (int i = 2; i < (1 << kWindowBits); ++i) {
        Mul(table[i], table[i - 1], *this);
    }
    FpT result = One();
    bool started = false;
    for (int w = 4 * kWindowsPerLimb - 1; w >= 0; --w) {
        const auto digit = static_cast<unsigned>(
            (e[static_cast<std::size_t>(w / kWindowsPerLimb)] >> ((w % kWindowsPerLimb) * kWindowBits)) & 0xF);
        if (started) {
            for (int i = 0; i < kWindowBits; ++i) {
                Sqr(result, result);
            }
        }
        if (digit != 0) {
            if (started) {
                Mul(result, result, table[digit]);
            } else {
                result = table[digit];
                started = true;
            }
        }
    }
    for (FpT& entry : table) {
        entry.Wipe();
    }
    return result;
}

// The divsteps inverse of the Montgomery value x R is x^-1 R^-1; one Montgomery product by R^3 makes it
// x^-1 R.
template <class P> FpT<P> FpT<P>::Inverse() const {
    std::uint64_t inverse[4];
    detail::InverseByDivsteps<P>(inverse, m_v);
    FpT z;
    detail::MontgomeryMul<P>(z.m_v, inverse, Constants::kR3.data());
    SecureWipe(inverse);
    return z;
}

template <class P> FpT<P> FpT<P>::PowPublic(const Big& e) const {
    FpT result = One();
    for (int i = e.Bits() - 1; i >= 0; --i) {
        Sqr(result, result);
        if (e.Bit(i)) {
            Mul(result, result, *this);
        }
    }
    return result;
}

// Atkin's square root for q = 5 (mod 8): v = (2x)^((q - 5)/8), j = 2x v^2 (a square root of -1),
// root = x v (j - 1). The result is checked, so a non-residue (or another modulus) gives false.
template <class P> bool FpT<P>::Sqrt(FpT& root) const {
    if (IsZero()) {
        root = FpT();
        return true;
    }
    const FpT twoX = Dbl();
    const FpT v = twoX.PowLimbs(Constants::kAtkinExponent);
    const FpT j = twoX * v.Square();
    const FpT candidate = *this * v * (j - One());
    if (!(candidate.Square() == *this)) {
        return false;
    }
    root = candidate;
    return true;
}

template <class P> void FpT<P>::Wipe() {
    SecureWipe(m_v);
}

} // namespace arith

} // namespace quorvane
