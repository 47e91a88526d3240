// SPDX-License-Identifier: Apache-2.0
#pragma once
// Double-width values for lazy reduction: the 512-bit product of two elements below q, kept unreduced, sums and
// differences of such products modulo q R (R = 2^256), and one Montgomery reduction T R^-1 mod q at the end.
// An Fp2 product then takes three 512-bit products and two reductions instead of three Montgomery products
// (three reductions). Every double-width value lies in [0, q R): q uses all 256 bits, so there is no room
// above q R for a sum left unreduced, and the sums and differences are taken modulo q R; q R = 0 mod q, so
// the reduction gives the same element. The portable forms are the reference of the x86-64 kernels (mulx
// and adcx/adox, for a processor that has them).
#include <cstdint>

#include "arith/detail/mod_add_sub.h"
#include "arith/detail/montgomery_portable.h"
#include "arith/detail/montgomery_x86_adx.h"
#include "arith/field_params.h"

namespace quorvane {

namespace arith::detail {

// z = x y as 8 limbs, little-endian, for x, y < 2^256.
constexpr void MulWidePortable(std::uint64_t z[8], const std::uint64_t x[4], const std::uint64_t y[4]) {
    std::uint64_t t[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            const U128 c = static_cast<U128>(x[j]) * y[i] + t[i + j] + carry;
            t[i + j] = static_cast<std::uint64_t>(c);
            carry = static_cast<std::uint64_t>(c >> 64);
        }
        t[i + 4] = carry;
    }
    for (int i = 0; i < 8; ++i) {
        z[i] = t[i];
    }
}

// z = T R^-1 mod q for T < q R: four rounds add m q 2^(64 i) with m = t_i (-q^-1) mod 2^64, which clears
// word i; the upper half is then (T + M q) / R < 2q, reduced by one final subtraction.
template <class P> constexpr void ReducePortable(std::uint64_t z[4], const std::uint64_t t[8]) {
    constexpr const Limbs4& q = FieldConstants<P>::kQ;
    constexpr std::uint64_t qInv = FieldConstants<P>::kQInv;
    std::uint64_t w[9] = {t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], 0};
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t m = w[i] * qInv;
        std::uint64_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            const U128 c = static_cast<U128>(m) * q[static_cast<std::size_t>(j)] + w[i + j] + carry;
            w[i + j] = static_cast<std::uint64_t>(c);
            carry = static_cast<std::uint64_t>(c >> 64);
        }
        for (int k = i + 4; k < 9; ++k) {
            const U128 c = static_cast<U128>(w[k]) + carry;
            w[k] = static_cast<std::uint64_t>(c);
            carry = static_cast<std::uint64_t>(c >> 64);
        }
    }
    FinalSubtractPortable<P>(z, w[4], w[5], w[6], w[7], w[8]);
}

// z = x + y mod q R for x, y < q R: the low halves add with a carry into the high halves, which are below q
// and so add modulo q.
template <class P> constexpr void WideAddPortable(std::uint64_t z[8], const std::uint64_t x[8], const std::uint64_t y[8]) {
    U128 c = 0;
    std::uint64_t high[4];
    for (int i = 0; i < 8; ++i) {
        c = static_cast<U128>(x[i]) + y[i] + static_cast<std::uint64_t>(c >> 64);
        if (i < 4) {
            z[i] = static_cast<std::uint64_t>(c);
        } else {
            high[i - 4] = static_cast<std::uint64_t>(c);
        }
    }
    FinalSubtractPortable<P>(z + 4, high[0], high[1], high[2], high[3], static_cast<std::uint64_t>(c >> 64));
}

// z = x - y mod q R for x, y < q R: the difference, plus q in the high half exactly when it borrowed.
template <class P> constexpr void WideSubPortable(std::uint64_t z[8], const std::uint64_t x[8], const std::uint64_t y[8]) {
    constexpr const Limbs4& q = FieldConstants<P>::kQ;
    U128 d = 0;
    std::uint64_t borrow = 0;
    for (int i = 0; i < 8; ++i) {
        d = static_cast<U128>(x[i]) - y[i] - borrow;
        z[i] = static_cast<std::uint64_t>(d);
        borrow = static_cast<std::uint64_t>((d >> 64) & 1);
    }
    const std::uint64_t mask = 0 - borrow;
    U128 c = 0;
    for (int i = 0; i < 4; ++i) {
        c = static_cast<U128>(z[4 + i]) + (q[static_cast<std::size_t>(i)] & mask) + static_cast<std::uint64_t>(c >> 64);
        z[4 + i] = static_cast<std::uint64_t>(c);
    }
}

#if defined(__x86_64__)
using WideIn = const std::uint64_t (*)[8];
using WideOut = std::uint64_t (*)[8];

// One row of the 512-bit product: a0..a4 += x y[i] (a4 starts at zero), adcx carrying the low words of the
// word products and adox the high words; a0 is then final and stored as z[i].
#define QV_WIDE_ROW(i, a0, a1, a2, a3, a4)                                                                             \
    "movq " #i "*8(%[y]), %%rdx\n\t"                                                                                   \
    "xorl %k[" #a4 "], %k[" #a4 "]\n\t" /* a4 = 0, CF = OF = 0 */                                                      \
    QV_ADX_MUL4(0, a0, a1, a2, a3, a4) /* no carry out of a4: the row's value fits in a0..a4 */                        \
    "movl $0, %k[lo]\n\t"                                                                                              \
    "adcxq %[lo], %[" #a4 "]\n\t"                                                                                      \
    "movq %[" #a0 "], " #i "*8(%[z])\n\t"

// z = x y with mulx, adcx and adox (only for a processor with BMI2 and ADX): 16 word products.
inline void MulWideAdx(std::uint64_t z[8], const std::uint64_t x[4], const std::uint64_t y[4]) {
    std::uint64_t r0 = 0, r1 = 0, r2 = 0, r3 = 0, r4, lo, hi;
    asm(QV_WIDE_ROW(0, r0, r1, r2, r3, r4) QV_WIDE_ROW(1, r1, r2, r3, r4, r0) QV_WIDE_ROW(2, r2, r3, r4, r0, r1)
            QV_WIDE_ROW(3, r3, r4, r0, r1, r2) "movq %[r4], 32(%[z])\n\t"
                                               "movq %[r0], 40(%[z])\n\t"
                                               "movq %[r1], 48(%[z])\n\t"
                                               "movq %[r2], 56(%[z])\n\t"
        : [r0] "+&r"(r0), [r1] "+&r"(r1), [r2] "+&r"(r2), [r3] "+&r"(r3), [r4] "=&r"(r4), [lo] "=&r"(lo),
          [hi] "=&r"(hi), "=m"(*reinterpret_cast<WideOut>(z))
        : [x] "r"(x), [y] "r"(y), [z] "r"(z), "m"(*reinterpret_cast<LimbsIn>(x)), "m"(*reinterpret_cast<LimbsIn>(y))
        : "rdx", "cc");
}
#undef QV_WIDE_ROW

// One row of the sum of two 512-bit products: a0..a5 += x[0..3] y0[i] + x[4..7] y1[i] (a5, the word above the
// window, starts at zero), then a0 is final and stored as z[i]; the next row names the registers one place
// on. y0 and y1 are the words at the byte offsets o0 and o1 from y.
#define QV_WIDE_SUM_ROW(i, a0, a1, a2, a3, a4, a5)                                                                     \
    "movq %c[o0]+" #i "*8(%[y]), %%rdx\n\t"                                                                            \
    "xorl %k[" #a5 "], %k[" #a5 "]\n\t" /* a5 = 0, CF = OF = 0 */                                                      \
    QV_ADX_MUL4(0, a0, a1, a2, a3, a4)                                                                                 \
    "adcxq %[" #a5 "], %[" #a4 "]\n\t"                                                                                 \
    "movl $0, %k[hi]\n\t"                                                                                              \
    "adoxq %[hi], %[" #a5 "]\n\t"                                                                                      \
    "adcxq %[hi], %[" #a5 "]\n\t"                                                                                      \
    "movq %c[o1]+" #i "*8(%[y]), %%rdx\n\t"                                                                            \
    "xorl %k[hi], %k[hi]\n\t" /* CF = OF = 0 */                                                                        \
    QV_ADX_MUL4(32, a0, a1, a2, a3, a4)                                                                                \
    "movl $0, %k[lo]\n\t"                                                                                              \
    "adcxq %[lo], %[" #a4 "]\n\t"                                                                                      \
    "adoxq %[lo], %[" #a5 "]\n\t"                                                                                      \
    "adcxq %[lo], %[" #a5 "]\n\t"                                                                                      \
    "movq %[" #a0 "], " #i "*8(%[z])\n\t"

// z = x0 y0 + x1 y1 mod q R in one kernel, for x0 = x[0..3], x1 = x[4..7] and y0, y1 the four words at word
// offsets kY0 and kY1 of y (0 or 4), all below q: the double-width value of a sum of two products, with one
// correction instead of the two that a sum of two separate products takes (only for a processor with BMI2
// and ADX). The sum lies below 2 q^2 < 2 q R, so its high half (with the carry word) is below 2q and one
// subtraction of q by cmov brings it below q; the pointers x and y, dead after the rows, hold two words of
// the difference. Eleven register operands; x and y are read under a "memory" clobber, as in
// MontgomeryMulSumAdx, and z is the memory output that keeps the block.
template <class P, int kY0, int kY1>
[[gnu::always_inline]] inline void MulSumWideAdx(std::uint64_t z[8], const std::uint64_t x[8],
                                                 const std::uint64_t y[8]) {
    using C = FieldConstants<P>;
    std::uint64_t r0 = 0, r1 = 0, r2 = 0, r3 = 0, r4 = 0, r5 = 0, lo, hi;
    const std::uint64_t* xp = x;
    const std::uint64_t* yp = y;
    asm(QV_WIDE_SUM_ROW(0, r0, r1, r2, r3, r4, r5) QV_WIDE_SUM_ROW(1, r1, r2, r3, r4, r5, r0)
            QV_WIDE_SUM_ROW(2, r2, r3, r4, r5, r0, r1) QV_WIDE_SUM_ROW(3, r3, r4, r5, r0, r1, r2)
        // The high half is r4, r5, r0, r1 with its carry word in r2 (r3 is free): take q off unless that
        // borrows.
        "movq %[r4], %[lo]\n\t"
        "subq %[q0], %[lo]\n\t"
        "movq %[r5], %[hi]\n\t"
        "sbbq %[q1], %[hi]\n\t"
        "movq %[r0], %[x]\n\t"
        "sbbq %[q2], %[x]\n\t"
        "movq %[r1], %[y]\n\t"
        "sbbq %[q3], %[y]\n\t"
        "sbbq $0, %[r2]\n\t"
        "cmovncq %[lo], %[r4]\n\t"
        "cmovncq %[hi], %[r5]\n\t"
        "cmovncq %[x], %[r0]\n\t"
        "cmovncq %[y], %[r1]\n\t"
        "movq %[r4], 32(%[z])\n\t"
        "movq %[r5], 40(%[z])\n\t"
        "movq %[r0], 48(%[z])\n\t"
        "movq %[r1], 56(%[z])\n\t"
        : [r0] "+&r"(r0), [r1] "+&r"(r1), [r2] "+&r"(r2), [r3] "+&r"(r3), [r4] "+&r"(r4), [r5] "+&r"(r5),
          [lo] "=&r"(lo), [hi] "=&r"(hi), [x] "+&r"(xp), [y] "+&r"(yp), "=m"(*reinterpret_cast<WideOut>(z))
        : [z] "r"(z), [o0] "n"(kY0 * 8), [o1] "n"(kY1 * 8), [q0] "m"(C::kQ[0]), [q1] "m"(C::kQ[1]),
          [q2] "m"(C::kQ[2]), [q3] "m"(C::kQ[3])
        : "rdx", "cc", "memory");
}
#undef QV_WIDE_SUM_ROW

// One round of the reduction on the window a0..a3 = w[i..i+3]: m = a0 (-q^-1), a0..a3 += m q (a0 becomes
// zero), then a0 takes w[i+4] plus the high word of m q3, both carry chains and the carry k of the round
// before; k takes the carries out of this round.
#define QV_REDUCE_ROUND(i, a0, a1, a2, a3)                                                                             \
    "movq %[" #a0 "], %%rdx\n\t"                                                                                       \
    "imulq %[qinv], %%rdx\n\t"                                                                                         \
    "xorl %k[lo], %k[lo]\n\t" /* CF = OF = 0 */                                                                        \
    "mulxq %[q0], %[lo], %[hi]\n\t"                                                                                    \
    "adcxq %[lo], %[" #a0 "]\n\t"                                                                                      \
    "adoxq %[hi], %[" #a1 "]\n\t"                                                                                      \
    "mulxq %[q1], %[lo], %[hi]\n\t"                                                                                    \
    "adcxq %[lo], %[" #a1 "]\n\t"                                                                                      \
    "adoxq %[hi], %[" #a2 "]\n\t"                                                                                      \
    "mulxq %[q2], %[lo], %[hi]\n\t"                                                                                    \
    "adcxq %[lo], %[" #a2 "]\n\t"                                                                                      \
    "adoxq %[hi], %[" #a3 "]\n\t"                                                                                      \
    "mulxq %[q3], %[lo], %[hi]\n\t"                                                                                    \
    "adcxq %[lo], %[" #a3 "]\n\t"                                                                                      \
    "movq (" #i "+4)*8(%[t]), %[" #a0 "]\n\t"                                                                          \
    "adoxq %[hi], %[" #a0 "]\n\t"                                                                                      \
    "adcxq %[k], %[" #a0 "]\n\t"                                                                                       \
    "movl $0, %k[k]\n\t"                                                                                               \
    "movl $0, %k[lo]\n\t"                                                                                              \
    "adoxq %[lo], %[k]\n\t"                                                                                            \
    "adcxq %[lo], %[k]\n\t"

// z = T R^-1 mod q for T < q R with mulx, adcx and adox (only for a processor with BMI2 and ADX).
template <class P> inline void ReduceAdx(std::uint64_t z[4], const std::uint64_t t[8]) {
    using C = FieldConstants<P>;
    std::uint64_t r0 = t[0], r1 = t[1], r2 = t[2], r3 = t[3], k = 0, lo, hi;
    asm(QV_REDUCE_ROUND(0, r0, r1, r2, r3) QV_REDUCE_ROUND(1, r1, r2, r3, r0) QV_REDUCE_ROUND(2, r2, r3, r0, r1)
            QV_REDUCE_ROUND(3, r3, r0, r1, r2)
        : [r0] "+&r"(r0), [r1] "+&r"(r1), [r2] "+&r"(r2), [r3] "+&r"(r3), [k] "+&r"(k), [lo] "=&r"(lo), [hi] "=&r"(hi)
        : [t] "r"(t), "m"(*reinterpret_cast<WideIn>(t)), [q0] "m"(C::kQ[0]), [q1] "m"(C::kQ[1]), [q2] "m"(C::kQ[2]),
          [q3] "m"(C::kQ[3]), [qinv] "m"(C::kQInv)
        : "rdx", "cc");
    // After four rounds the value is r0..r3 with its carry word in k.
    MontgomeryFinalSubtract<P>(z, r0, r1, r2, r3, k);
}
#undef QV_REDUCE_ROUND

// z = x - y mod q R: an 8-limb sub/sbb chain (the low limbs stored as they come, the flags untouched by the
// moves), then q added to the high half exactly on a borrow (cmov of q into zeroed registers). The operands
// are kept to nine registers so that clang can allocate them in an instrumented build: the low limbs pass
// through t0, and the pointers x and y, dead after the chain, become two of the zeroed registers (movl $0
// leaves the flags as they are).
template <class P>
[[gnu::always_inline]] inline void WideSubAsm(std::uint64_t z[8], const std::uint64_t x[8], const std::uint64_t y[8]) {
    using C = FieldConstants<P>;
    std::uint64_t h0, h1, h2, h3, t0, t1;
    const std::uint64_t* xp = x;
    const std::uint64_t* yp = y;
    asm("movq 0(%[x]), %[t0]\n\t"
        "subq 0(%[y]), %[t0]\n\t"
        "movq %[t0], 0(%[z])\n\t"
        "movq 8(%[x]), %[t0]\n\t"
        "sbbq 8(%[y]), %[t0]\n\t"
        "movq %[t0], 8(%[z])\n\t"
        "movq 16(%[x]), %[t0]\n\t"
        "sbbq 16(%[y]), %[t0]\n\t"
        "movq %[t0], 16(%[z])\n\t"
        "movq 24(%[x]), %[t0]\n\t"
        "sbbq 24(%[y]), %[t0]\n\t"
        "movq %[t0], 24(%[z])\n\t"
        "movq 32(%[x]), %[h0]\n\t"
        "sbbq 32(%[y]), %[h0]\n\t"
        "movq 40(%[x]), %[h1]\n\t"
        "sbbq 40(%[y]), %[h1]\n\t"
        "movq 48(%[x]), %[h2]\n\t"
        "sbbq 48(%[y]), %[h2]\n\t"
        "movq 56(%[x]), %[h3]\n\t"
        "sbbq 56(%[y]), %[h3]\n\t"
        "movl $0, %k[t0]\n\t"
        "movl $0, %k[t1]\n\t"
        "movl $0, %k[x]\n\t"
        "movl $0, %k[y]\n\t"
        "cmovcq %[q0], %[t0]\n\t"
        "cmovcq %[q1], %[t1]\n\t"
        "cmovcq %[q2], %[x]\n\t"
        "cmovcq %[q3], %[y]\n\t"
        "addq %[t0], %[h0]\n\t"
        "adcq %[t1], %[h1]\n\t"
        "adcq %[x], %[h2]\n\t"
        "adcq %[y], %[h3]\n\t"
        "movq %[h0], 32(%[z])\n\t"
        "movq %[h1], 40(%[z])\n\t"
        "movq %[h2], 48(%[z])\n\t"
        "movq %[h3], 56(%[z])\n\t"
        : [h0] "=&r"(h0), [h1] "=&r"(h1), [h2] "=&r"(h2), [h3] "=&r"(h3), [t0] "=&r"(t0), [t1] "=&r"(t1),
          [x] "+&r"(xp), [y] "+&r"(yp), "=m"(*reinterpret_cast<WideOut>(z))
        : [z] "r"(z), "m"(*reinterpret_cast<WideIn>(x)), "m"(*reinterpret_cast<WideIn>(y)), [q0] "m"(C::kQ[0]),
          [q1] "m"(C::kQ[1]), [q2] "m"(C::kQ[2]), [q3] "m"(C::kQ[3])
        : "cc");
}

// z = x + y mod q R: an 8-limb add/adc chain, then q taken off the high half (with the carry word) unless
// that borrows, by cmov as in ModAdd. Ten registers, as in WideSubAsm: the low limbs pass through d0 and the
// pointer x, dead after the chain, takes the carry word.
template <class P>
[[gnu::always_inline]] inline void WideAddAsm(std::uint64_t z[8], const std::uint64_t x[8], const std::uint64_t y[8]) {
    using C = FieldConstants<P>;
    std::uint64_t h0, h1, h2, h3, d0, d1, d2, d3;
    const std::uint64_t* xp = x;
    asm("movq 0(%[x]), %[d0]\n\t"
        "addq 0(%[y]), %[d0]\n\t"
        "movq %[d0], 0(%[z])\n\t"
        "movq 8(%[x]), %[d0]\n\t"
        "adcq 8(%[y]), %[d0]\n\t"
        "movq %[d0], 8(%[z])\n\t"
        "movq 16(%[x]), %[d0]\n\t"
        "adcq 16(%[y]), %[d0]\n\t"
        "movq %[d0], 16(%[z])\n\t"
        "movq 24(%[x]), %[d0]\n\t"
        "adcq 24(%[y]), %[d0]\n\t"
        "movq %[d0], 24(%[z])\n\t"
        "movq 32(%[x]), %[h0]\n\t"
        "adcq 32(%[y]), %[h0]\n\t"
        "movq 40(%[x]), %[h1]\n\t"
        "adcq 40(%[y]), %[h1]\n\t"
        "movq 48(%[x]), %[h2]\n\t"
        "adcq 48(%[y]), %[h2]\n\t"
        "movq 56(%[x]), %[h3]\n\t"
        "adcq 56(%[y]), %[h3]\n\t"
        "sbbq %[x], %[x]\n\t" /* x = -carry */
        "movq %[h0], %[d0]\n\t"
        "subq %[q0], %[d0]\n\t"
        "movq %[h1], %[d1]\n\t"
        "sbbq %[q1], %[d1]\n\t"
        "movq %[h2], %[d2]\n\t"
        "sbbq %[q2], %[d2]\n\t"
        "movq %[h3], %[d3]\n\t"
        "sbbq %[q3], %[d3]\n\t"
        "sbbq $0, %[x]\n\t" /* borrows exactly when there was no carry and the high half is below q */
        "cmovcq %[h0], %[d0]\n\t"
        "cmovcq %[h1], %[d1]\n\t"
        "cmovcq %[h2], %[d2]\n\t"
        "cmovcq %[h3], %[d3]\n\t"
        "movq %[d0], 32(%[z])\n\t"
        "movq %[d1], 40(%[z])\n\t"
        "movq %[d2], 48(%[z])\n\t"
        "movq %[d3], 56(%[z])\n\t"
        : [h0] "=&r"(h0), [h1] "=&r"(h1), [h2] "=&r"(h2), [h3] "=&r"(h3), [d0] "=&r"(d0), [d1] "=&r"(d1),
          [d2] "=&r"(d2), [d3] "=&r"(d3), [x] "+&r"(xp), "=m"(*reinterpret_cast<WideOut>(z))
        : [y] "r"(y), [z] "r"(z), "m"(*reinterpret_cast<WideIn>(x)), "m"(*reinterpret_cast<WideIn>(y)),
          [q0] "m"(C::kQ[0]), [q1] "m"(C::kQ[1]), [q2] "m"(C::kQ[2]), [q3] "m"(C::kQ[3])
        : "cc");
}
#endif

// Whether the fast double-width kernels run here: with mulx and adcx/adox (arith/detail/montgomery.h reads
// that once per process). Elsewhere the Fp2 product keeps its three Montgomery products.
inline bool WideKernels() {
#if defined(__x86_64__)
    return kMulxAdx;
#else
    return false;
#endif
}

template <class P> inline void MulWide(std::uint64_t z[8], const std::uint64_t x[4], const std::uint64_t y[4]) {
#if defined(__x86_64__)
    if (kMulxAdx) {
        MulWideAdx(z, x, y);
        return;
    }
#endif
    MulWidePortable(z, x, y);
}

template <class P> inline void Reduce(std::uint64_t z[4], const std::uint64_t t[8]) {
#if defined(__x86_64__)
    if (kMulxAdx) {
        ReduceAdx<P>(z, t);
        return;
    }
#endif
    ReducePortable<P>(z, t);
}

template <class P>
[[gnu::always_inline]] inline void WideAdd(std::uint64_t z[8], const std::uint64_t x[8], const std::uint64_t y[8]) {
#if defined(__x86_64__)
    WideAddAsm<P>(z, x, y);
#else
    WideAddPortable<P>(z, x, y);
#endif
}

template <class P>
[[gnu::always_inline]] inline void WideSub(std::uint64_t z[8], const std::uint64_t x[8], const std::uint64_t y[8]) {
#if defined(__x86_64__)
    WideSubAsm<P>(z, x, y);
#else
    WideSubPortable<P>(z, x, y);
#endif
}

} // namespace arith::detail

} // namespace quorvane
