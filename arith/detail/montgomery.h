#pragma once
// The fixed four-limb Montgomery product modulo the registered q (R = 2^256), with 128-bit intermediate
// products. Kept in a header so that the ZZn product inlines into the Fp2, Fp4 and Fp12 code; it needs no
// <gmp.h>. The constants are written by arith::SetModulus (context.cpp).
#include <cstdint>

namespace arith::detail {

struct MontgomeryModulus {
    std::uint64_t q[4]; // q, little-endian limbs
    std::uint64_t qInv; // -q^-1 mod 2^64
};

extern MontgomeryModulus g_montgomery;

using U128 = unsigned __int128;

// z = t - q when t = (t4 : t3..t0) >= q, else t, without branching on the value. Requires t < 2q.
inline void MontgomeryFinalSubtract(std::uint64_t z[4], std::uint64_t t0, std::uint64_t t1, std::uint64_t t2,
                                    std::uint64_t t3, std::uint64_t t4) {
    const std::uint64_t* q = g_montgomery.q;
    U128 d = static_cast<U128>(t0) - q[0];
    const std::uint64_t s0 = static_cast<std::uint64_t>(d);
    d = static_cast<U128>(t1) - q[1] - static_cast<std::uint64_t>((d >> 64) & 1);
    const std::uint64_t s1 = static_cast<std::uint64_t>(d);
    d = static_cast<U128>(t2) - q[2] - static_cast<std::uint64_t>((d >> 64) & 1);
    const std::uint64_t s2 = static_cast<std::uint64_t>(d);
    d = static_cast<U128>(t3) - q[3] - static_cast<std::uint64_t>((d >> 64) & 1);
    const std::uint64_t s3 = static_cast<std::uint64_t>(d);
    const std::uint64_t borrow = static_cast<std::uint64_t>((d >> 64) & 1) & ~t4 & 1;
    // borrow = 1: t < q, keep t; borrow = 0: take t - q.
    const std::uint64_t keep = 0 - borrow;
    z[0] = (t0 & keep) | (s0 & ~keep);
    z[1] = (t1 & keep) | (s1 & ~keep);
    z[2] = (t2 & keep) | (s2 & ~keep);
    z[3] = (t3 & keep) | (s3 & ~keep);
}

// z = x y R^-1 mod q for x, y < q (coarsely integrated operand scanning). z may alias x or y.
// Each round adds x y[i] and then m q with m = t0 (-q^-1) mod 2^64, which clears the low word; the running
// value stays below 2q, so one word above the four limbs (t4) holds its carry even when q uses all 256 bits.
inline void MontgomeryMul(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    const std::uint64_t* q = g_montgomery.q;
    const std::uint64_t qInv = g_montgomery.qInv;
    const std::uint64_t x0 = x[0], x1 = x[1], x2 = x[2], x3 = x[3];
    std::uint64_t t0 = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t yi = y[i];
        U128 c = static_cast<U128>(x0) * yi + t0;
        t0 = static_cast<std::uint64_t>(c);
        c = static_cast<U128>(x1) * yi + t1 + static_cast<std::uint64_t>(c >> 64);
        t1 = static_cast<std::uint64_t>(c);
        c = static_cast<U128>(x2) * yi + t2 + static_cast<std::uint64_t>(c >> 64);
        t2 = static_cast<std::uint64_t>(c);
        c = static_cast<U128>(x3) * yi + t3 + static_cast<std::uint64_t>(c >> 64);
        t3 = static_cast<std::uint64_t>(c);
        c = static_cast<U128>(t4) + static_cast<std::uint64_t>(c >> 64);
        t4 = static_cast<std::uint64_t>(c);
        const std::uint64_t t5 = static_cast<std::uint64_t>(c >> 64);

        const std::uint64_t m = t0 * qInv;
        c = static_cast<U128>(m) * q[0] + t0;
        c = static_cast<U128>(m) * q[1] + t1 + static_cast<std::uint64_t>(c >> 64);
        t0 = static_cast<std::uint64_t>(c);
        c = static_cast<U128>(m) * q[2] + t2 + static_cast<std::uint64_t>(c >> 64);
        t1 = static_cast<std::uint64_t>(c);
        c = static_cast<U128>(m) * q[3] + t3 + static_cast<std::uint64_t>(c >> 64);
        t2 = static_cast<std::uint64_t>(c);
        c = static_cast<U128>(t4) + static_cast<std::uint64_t>(c >> 64);
        t3 = static_cast<std::uint64_t>(c);
        t4 = t5 + static_cast<std::uint64_t>(c >> 64);
    }
    MontgomeryFinalSubtract(z, t0, t1, t2, t3, t4);
}

// z = x^2 R^-1 mod q for x < q. z may alias x.
inline void MontgomerySqr(std::uint64_t z[4], const std::uint64_t x[4]) {
    MontgomeryMul(z, x, x);
}

} // namespace arith::detail
