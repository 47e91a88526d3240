// SPDX-License-Identifier: Apache-2.0
#pragma once
// The modular addition, subtraction, negation and doubling of Fp on the fixed limbs for the modulus of the
// field parameter type P, and the final subtraction of the Montgomery products, for operands below q; none
// branches on the values. The portable forms (arith/detail/montgomery_portable.h) are the reference and the
// code on other architectures; on x86-64 the same steps run as add/adc and sub/sbb chains that end in cmov,
// with the limbs of q read as memory operands of the type's constant. GCC compiles the portable carry chains
// of 128-bit sums into three times as many instructions, with spills, and an out-of-line mpn_add_n costs
// about 10 ns where the chain below costs under 3.
#include <cstdint>

#include "arith/detail/montgomery_portable.h"
#include "arith/field_params.h"

namespace quorvane {

namespace arith::detail {

#if defined(__x86_64__)
// The limbs an assembly block reads through a pointer, named as one memory input so that the compiler
// orders the block after the stores to them (without a "memory" clobber, which would flush every value).
using LimbsIn = const std::uint64_t (*)[4];

// z = t - q when t = (t4 : t3..t0) >= q, else t (t < 2q): sub/sbb into copies, then cmov back on a borrow.
template <class P>
[[gnu::always_inline]] inline void MontgomeryFinalSubtract(std::uint64_t z[4], std::uint64_t t0, std::uint64_t t1,
                                                           std::uint64_t t2, std::uint64_t t3, std::uint64_t t4) {
    using C = FieldConstants<P>;
    std::uint64_t d0, d1, d2, d3;
    asm("movq %[t0], %[d0]\n\t"
        "subq %[q0], %[d0]\n\t"
        "movq %[t1], %[d1]\n\t"
        "sbbq %[q1], %[d1]\n\t"
        "movq %[t2], %[d2]\n\t"
        "sbbq %[q2], %[d2]\n\t"
        "movq %[t3], %[d3]\n\t"
        "sbbq %[q3], %[d3]\n\t"
        "sbbq $0, %[t4]\n\t"
        "cmovcq %[t0], %[d0]\n\t"
        "cmovcq %[t1], %[d1]\n\t"
        "cmovcq %[t2], %[d2]\n\t"
        "cmovcq %[t3], %[d3]\n\t"
        : [d0] "=&r"(d0), [d1] "=&r"(d1), [d2] "=&r"(d2), [d3] "=&r"(d3), [t4] "+&r"(t4)
        : [t0] "r"(t0), [t1] "r"(t1), [t2] "r"(t2), [t3] "r"(t3), [q0] "m"(C::kQ[0]), [q1] "m"(C::kQ[1]),
          [q2] "m"(C::kQ[2]), [q3] "m"(C::kQ[3])
        : "cc");
    z[0] = d0;
    z[1] = d1;
    z[2] = d2;
    z[3] = d3;
}

template <class P>
[[gnu::always_inline]] inline void ModAdd(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    using C = FieldConstants<P>;
    std::uint64_t s0 = x[0], s1 = x[1], s2 = x[2], s3 = x[3], d0, d1, d2, d3, c;
    // c = -carry; the final sbb borrows exactly when there was no carry and s < q.
    asm("addq 0(%[y]), %[s0]\n\t"
        "adcq 8(%[y]), %[s1]\n\t"
        "adcq 16(%[y]), %[s2]\n\t"
        "adcq 24(%[y]), %[s3]\n\t"
        "sbbq %[c], %[c]\n\t"
        "movq %[s0], %[d0]\n\t"
        "subq %[q0], %[d0]\n\t"
        "movq %[s1], %[d1]\n\t"
        "sbbq %[q1], %[d1]\n\t"
        "movq %[s2], %[d2]\n\t"
        "sbbq %[q2], %[d2]\n\t"
        "movq %[s3], %[d3]\n\t"
        "sbbq %[q3], %[d3]\n\t"
        "sbbq $0, %[c]\n\t"
        "cmovcq %[s0], %[d0]\n\t"
        "cmovcq %[s1], %[d1]\n\t"
        "cmovcq %[s2], %[d2]\n\t"
        "cmovcq %[s3], %[d3]\n\t"
        : [s0] "+&r"(s0), [s1] "+&r"(s1), [s2] "+&r"(s2), [s3] "+&r"(s3), [d0] "=&r"(d0), [d1] "=&r"(d1),
          [d2] "=&r"(d2), [d3] "=&r"(d3), [c] "=&r"(c)
        : [y] "r"(y), "m"(*reinterpret_cast<LimbsIn>(y)), [q0] "m"(C::kQ[0]), [q1] "m"(C::kQ[1]), [q2] "m"(C::kQ[2]),
          [q3] "m"(C::kQ[3])
        : "cc");
    z[0] = d0;
    z[1] = d1;
    z[2] = d2;
    z[3] = d3;
}

// z = 2x mod q: the same steps as the addition with the operand in registers.
template <class P> [[gnu::always_inline]] inline void ModDbl(std::uint64_t z[4], const std::uint64_t x[4]) {
    using C = FieldConstants<P>;
    std::uint64_t s0 = x[0], s1 = x[1], s2 = x[2], s3 = x[3], d0, d1, d2, d3, c;
    asm("addq %[s0], %[s0]\n\t"
        "adcq %[s1], %[s1]\n\t"
        "adcq %[s2], %[s2]\n\t"
        "adcq %[s3], %[s3]\n\t"
        "sbbq %[c], %[c]\n\t"
        "movq %[s0], %[d0]\n\t"
        "subq %[q0], %[d0]\n\t"
        "movq %[s1], %[d1]\n\t"
        "sbbq %[q1], %[d1]\n\t"
        "movq %[s2], %[d2]\n\t"
        "sbbq %[q2], %[d2]\n\t"
        "movq %[s3], %[d3]\n\t"
        "sbbq %[q3], %[d3]\n\t"
        "sbbq $0, %[c]\n\t"
        "cmovcq %[s0], %[d0]\n\t"
        "cmovcq %[s1], %[d1]\n\t"
        "cmovcq %[s2], %[d2]\n\t"
        "cmovcq %[s3], %[d3]\n\t"
        : [s0] "+&r"(s0), [s1] "+&r"(s1), [s2] "+&r"(s2), [s3] "+&r"(s3), [d0] "=&r"(d0), [d1] "=&r"(d1),
          [d2] "=&r"(d2), [d3] "=&r"(d3), [c] "=&r"(c)
        : [q0] "m"(C::kQ[0]), [q1] "m"(C::kQ[1]), [q2] "m"(C::kQ[2]), [q3] "m"(C::kQ[3])
        : "cc");
    z[0] = d0;
    z[1] = d1;
    z[2] = d2;
    z[3] = d3;
}

// z = x - y mod q: on a borrow the cmovs load q into the zeroed t, which is then added back.
template <class P>
[[gnu::always_inline]] inline void ModSub(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    using C = FieldConstants<P>;
    std::uint64_t d0 = x[0], d1 = x[1], d2 = x[2], d3 = x[3], t0 = 0, t1 = 0, t2 = 0, t3 = 0;
    asm("subq 0(%[y]), %[d0]\n\t"
        "sbbq 8(%[y]), %[d1]\n\t"
        "sbbq 16(%[y]), %[d2]\n\t"
        "sbbq 24(%[y]), %[d3]\n\t"
        "cmovcq %[q0], %[t0]\n\t"
        "cmovcq %[q1], %[t1]\n\t"
        "cmovcq %[q2], %[t2]\n\t"
        "cmovcq %[q3], %[t3]\n\t"
        "addq %[t0], %[d0]\n\t"
        "adcq %[t1], %[d1]\n\t"
        "adcq %[t2], %[d2]\n\t"
        "adcq %[t3], %[d3]\n\t"
        : [d0] "+&r"(d0), [d1] "+&r"(d1), [d2] "+&r"(d2), [d3] "+&r"(d3), [t0] "+&r"(t0), [t1] "+&r"(t1),
          [t2] "+&r"(t2), [t3] "+&r"(t3)
        : [y] "r"(y), "m"(*reinterpret_cast<LimbsIn>(y)), [q0] "m"(C::kQ[0]), [q1] "m"(C::kQ[1]), [q2] "m"(C::kQ[2]),
          [q3] "m"(C::kQ[3])
        : "cc");
    z[0] = d0;
    z[1] = d1;
    z[2] = d2;
    z[3] = d3;
}

// z = -x mod q: q - x, then the cmovs put back zero when x = 0 (the or of its limbs sets ZF).
template <class P> [[gnu::always_inline]] inline void ModNeg(std::uint64_t z[4], const std::uint64_t x[4]) {
    using C = FieldConstants<P>;
    std::uint64_t d0 = C::kQ[0], d1 = C::kQ[1], d2 = C::kQ[2], d3 = C::kQ[3];
    std::uint64_t any = x[0], zero = 0;
    asm("subq 0(%[x]), %[d0]\n\t"
        "sbbq 8(%[x]), %[d1]\n\t"
        "sbbq 16(%[x]), %[d2]\n\t"
        "sbbq 24(%[x]), %[d3]\n\t"
        "orq 8(%[x]), %[any]\n\t"
        "orq 16(%[x]), %[any]\n\t"
        "orq 24(%[x]), %[any]\n\t"
        "cmovzq %[zero], %[d0]\n\t"
        "cmovzq %[zero], %[d1]\n\t"
        "cmovzq %[zero], %[d2]\n\t"
        "cmovzq %[zero], %[d3]\n\t"
        : [d0] "+&r"(d0), [d1] "+&r"(d1), [d2] "+&r"(d2), [d3] "+&r"(d3), [any] "+&r"(any)
        : [x] "r"(x), [zero] "r"(zero), "m"(*reinterpret_cast<LimbsIn>(x))
        : "cc");
    z[0] = d0;
    z[1] = d1;
    z[2] = d2;
    z[3] = d3;
}
// z = -2x mod q in one block: 2x mod q as in ModDbl, held in registers, then q minus it with zero put back for
// zero as in ModNeg. It serves the operand -2d of the fused Fp2 products and the product by i (-2b + a i),
// where a doubling followed by a negation would store and reload the value in between.
template <class P> [[gnu::always_inline]] inline void ModNegDbl(std::uint64_t z[4], const std::uint64_t x[4]) {
    using C = FieldConstants<P>;
    std::uint64_t s0 = x[0], s1 = x[1], s2 = x[2], s3 = x[3], d0, d1, d2, d3, c;
    asm("addq %[s0], %[s0]\n\t"
        "adcq %[s1], %[s1]\n\t"
        "adcq %[s2], %[s2]\n\t"
        "adcq %[s3], %[s3]\n\t"
        "sbbq %[c], %[c]\n\t"
        "movq %[s0], %[d0]\n\t"
        "subq %[q0], %[d0]\n\t"
        "movq %[s1], %[d1]\n\t"
        "sbbq %[q1], %[d1]\n\t"
        "movq %[s2], %[d2]\n\t"
        "sbbq %[q2], %[d2]\n\t"
        "movq %[s3], %[d3]\n\t"
        "sbbq %[q3], %[d3]\n\t"
        "sbbq $0, %[c]\n\t"
        "cmovcq %[s0], %[d0]\n\t"
        "cmovcq %[s1], %[d1]\n\t"
        "cmovcq %[s2], %[d2]\n\t"
        "cmovcq %[s3], %[d3]\n\t" /* d = 2x mod q */
        "movq %[q0], %[s0]\n\t"
        "subq %[d0], %[s0]\n\t"
        "movq %[q1], %[s1]\n\t"
        "sbbq %[d1], %[s1]\n\t"
        "movq %[q2], %[s2]\n\t"
        "sbbq %[d2], %[s2]\n\t"
        "movq %[q3], %[s3]\n\t"
        "sbbq %[d3], %[s3]\n\t" /* s = q - d */
        "movl $0, %k[c]\n\t"
        "orq %[d1], %[d0]\n\t"
        "orq %[d2], %[d0]\n\t"
        "orq %[d3], %[d0]\n\t"
        "cmovzq %[c], %[s0]\n\t"
        "cmovzq %[c], %[s1]\n\t"
        "cmovzq %[c], %[s2]\n\t"
        "cmovzq %[c], %[s3]\n\t"
        : [s0] "+&r"(s0), [s1] "+&r"(s1), [s2] "+&r"(s2), [s3] "+&r"(s3), [d0] "=&r"(d0), [d1] "=&r"(d1),
          [d2] "=&r"(d2), [d3] "=&r"(d3), [c] "=&r"(c)
        : [q0] "m"(C::kQ[0]), [q1] "m"(C::kQ[1]), [q2] "m"(C::kQ[2]), [q3] "m"(C::kQ[3])
        : "cc");
    z[0] = s0;
    z[1] = s1;
    z[2] = s2;
    z[3] = s3;
}
#else
template <class P>
[[gnu::always_inline]] inline void MontgomeryFinalSubtract(std::uint64_t z[4], std::uint64_t t0, std::uint64_t t1,
                                                           std::uint64_t t2, std::uint64_t t3, std::uint64_t t4) {
    FinalSubtractPortable<P>(z, t0, t1, t2, t3, t4);
}
template <class P>
[[gnu::always_inline]] inline void ModAdd(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    ModAddPortable<P>(z, x, y);
}
template <class P> [[gnu::always_inline]] inline void ModDbl(std::uint64_t z[4], const std::uint64_t x[4]) {
    ModAddPortable<P>(z, x, x);
}
template <class P>
[[gnu::always_inline]] inline void ModSub(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    ModSubPortable<P>(z, x, y);
}
template <class P> [[gnu::always_inline]] inline void ModNeg(std::uint64_t z[4], const std::uint64_t x[4]) {
    ModNegPortable<P>(z, x);
}
template <class P> [[gnu::always_inline]] inline void ModNegDbl(std::uint64_t z[4], const std::uint64_t x[4]) {
    std::uint64_t twice[4];
    ModAddPortable<P>(twice, x, x);
    ModNegPortable<P>(z, twice);
}
#endif

} // namespace arith::detail

} // namespace quorvane
