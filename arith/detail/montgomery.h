#pragma once
// The fixed four-limb Montgomery product modulo the registered q (R = 2^256), with 128-bit intermediate
// products. Kept in a header so that the ZZn product inlines into the Fp2, Fp4 and Fp12 code; it needs no
// <gmp.h>. The constants are written by arith::SetModulus (context.cpp).
#include <cstdint>

namespace arith::detail {

struct MontgomeryModulus {
    std::uint64_t q[4]; // q, little-endian limbs
    std::uint64_t qInv; // -q^-1 mod 2^64
    // The processor has mulx, adcx and adox (BMI2 and ADX), so the product takes the form with two carry
    // chains (about 20% faster than the mulq form, which every x86-64 processor runs).
    bool mulxAdx;
};

extern MontgomeryModulus g_montgomery;

using U128 = unsigned __int128;

// z = t - q when t = (t4 : t3..t0) >= q, else t, without branching on the value. Requires t < 2q. The
// portable form, for the portable product.
inline void MontgomeryFinalSubtractPortable(std::uint64_t z[4], std::uint64_t t0, std::uint64_t t1, std::uint64_t t2,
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

// The modular addition, subtraction, negation and doubling of Fp on the fixed limbs, for operands below q;
// none branches on the values. The portable forms are the reference (and the code on other architectures);
// on x86-64 the same steps run as add/adc and sub/sbb chains that end in cmov. GCC compiles the portable
// carry chains of 128-bit sums into three times as many instructions, with spills, and an out-of-line
// mpn_add_n costs about 10 ns where the chain below costs under 3.

// z = x + y mod q: the sum (carry : s) is below 2q; take s - q unless that borrows without the carry.
inline void ModAddPortable(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    U128 c = static_cast<U128>(x[0]) + y[0];
    const std::uint64_t s0 = static_cast<std::uint64_t>(c);
    c = static_cast<U128>(x[1]) + y[1] + static_cast<std::uint64_t>(c >> 64);
    const std::uint64_t s1 = static_cast<std::uint64_t>(c);
    c = static_cast<U128>(x[2]) + y[2] + static_cast<std::uint64_t>(c >> 64);
    const std::uint64_t s2 = static_cast<std::uint64_t>(c);
    c = static_cast<U128>(x[3]) + y[3] + static_cast<std::uint64_t>(c >> 64);
    const std::uint64_t s3 = static_cast<std::uint64_t>(c);
    MontgomeryFinalSubtractPortable(z, s0, s1, s2, s3, static_cast<std::uint64_t>(c >> 64));
}

// z = x - y mod q: the difference, plus q exactly when it borrowed.
inline void ModSubPortable(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    const std::uint64_t* q = g_montgomery.q;
    U128 d = static_cast<U128>(x[0]) - y[0];
    const std::uint64_t d0 = static_cast<std::uint64_t>(d);
    d = static_cast<U128>(x[1]) - y[1] - static_cast<std::uint64_t>((d >> 64) & 1);
    const std::uint64_t d1 = static_cast<std::uint64_t>(d);
    d = static_cast<U128>(x[2]) - y[2] - static_cast<std::uint64_t>((d >> 64) & 1);
    const std::uint64_t d2 = static_cast<std::uint64_t>(d);
    d = static_cast<U128>(x[3]) - y[3] - static_cast<std::uint64_t>((d >> 64) & 1);
    const std::uint64_t d3 = static_cast<std::uint64_t>(d);
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>((d >> 64) & 1);
    U128 c = static_cast<U128>(d0) + (q[0] & mask);
    z[0] = static_cast<std::uint64_t>(c);
    c = static_cast<U128>(d1) + (q[1] & mask) + static_cast<std::uint64_t>(c >> 64);
    z[1] = static_cast<std::uint64_t>(c);
    c = static_cast<U128>(d2) + (q[2] & mask) + static_cast<std::uint64_t>(c >> 64);
    z[2] = static_cast<std::uint64_t>(c);
    c = static_cast<U128>(d3) + (q[3] & mask) + static_cast<std::uint64_t>(c >> 64);
    z[3] = static_cast<std::uint64_t>(c);
}

// z = -x mod q: q - x, masked to 0 when x = 0.
inline void ModNegPortable(std::uint64_t z[4], const std::uint64_t x[4]) {
    const std::uint64_t* q = g_montgomery.q;
    const std::uint64_t any = x[0] | x[1] | x[2] | x[3];
    // (any | -any) has its top bit set exactly when any != 0.
    const std::uint64_t nonZero = 0 - ((any | (0 - any)) >> 63);
    U128 d = static_cast<U128>(q[0]) - x[0];
    z[0] = static_cast<std::uint64_t>(d) & nonZero;
    d = static_cast<U128>(q[1]) - x[1] - static_cast<std::uint64_t>((d >> 64) & 1);
    z[1] = static_cast<std::uint64_t>(d) & nonZero;
    d = static_cast<U128>(q[2]) - x[2] - static_cast<std::uint64_t>((d >> 64) & 1);
    z[2] = static_cast<std::uint64_t>(d) & nonZero;
    d = static_cast<U128>(q[3]) - x[3] - static_cast<std::uint64_t>((d >> 64) & 1);
    z[3] = static_cast<std::uint64_t>(d) & nonZero;
}

#if defined(__x86_64__)
// The limbs an assembly block reads through a pointer, named as one memory input so that the compiler
// orders the block after the stores to them (without a "memory" clobber, which would flush every value).
using Limbs4 = const std::uint64_t (*)[4];

// z = t - q when t = (t4 : t3..t0) >= q, else t (t < 2q): sub/sbb into copies, then cmov back on a borrow.
inline void MontgomeryFinalSubtract(std::uint64_t z[4], std::uint64_t t0, std::uint64_t t1, std::uint64_t t2,
                                    std::uint64_t t3, std::uint64_t t4) {
    std::uint64_t d0, d1, d2, d3;
    asm("movq %[t0], %[d0]\n\t"
        "subq 0(%[q]), %[d0]\n\t"
        "movq %[t1], %[d1]\n\t"
        "sbbq 8(%[q]), %[d1]\n\t"
        "movq %[t2], %[d2]\n\t"
        "sbbq 16(%[q]), %[d2]\n\t"
        "movq %[t3], %[d3]\n\t"
        "sbbq 24(%[q]), %[d3]\n\t"
        "sbbq $0, %[t4]\n\t"
        "cmovcq %[t0], %[d0]\n\t"
        "cmovcq %[t1], %[d1]\n\t"
        "cmovcq %[t2], %[d2]\n\t"
        "cmovcq %[t3], %[d3]\n\t"
        : [d0] "=&r"(d0), [d1] "=&r"(d1), [d2] "=&r"(d2), [d3] "=&r"(d3), [t4] "+&r"(t4)
        : [t0] "r"(t0), [t1] "r"(t1), [t2] "r"(t2), [t3] "r"(t3), [q] "r"(g_montgomery.q), "m"(g_montgomery.q)
        : "cc");
    z[0] = d0;
    z[1] = d1;
    z[2] = d2;
    z[3] = d3;
}

inline void ModAdd(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    std::uint64_t s0 = x[0], s1 = x[1], s2 = x[2], s3 = x[3], d0, d1, d2, d3, c;
    // c = -carry; the final sbb borrows exactly when there was no carry and s < q.
    asm("addq 0(%[y]), %[s0]\n\t"
        "adcq 8(%[y]), %[s1]\n\t"
        "adcq 16(%[y]), %[s2]\n\t"
        "adcq 24(%[y]), %[s3]\n\t"
        "sbbq %[c], %[c]\n\t"
        "movq %[s0], %[d0]\n\t"
        "subq 0(%[q]), %[d0]\n\t"
        "movq %[s1], %[d1]\n\t"
        "sbbq 8(%[q]), %[d1]\n\t"
        "movq %[s2], %[d2]\n\t"
        "sbbq 16(%[q]), %[d2]\n\t"
        "movq %[s3], %[d3]\n\t"
        "sbbq 24(%[q]), %[d3]\n\t"
        "sbbq $0, %[c]\n\t"
        "cmovcq %[s0], %[d0]\n\t"
        "cmovcq %[s1], %[d1]\n\t"
        "cmovcq %[s2], %[d2]\n\t"
        "cmovcq %[s3], %[d3]\n\t"
        : [s0] "+&r"(s0), [s1] "+&r"(s1), [s2] "+&r"(s2), [s3] "+&r"(s3), [d0] "=&r"(d0), [d1] "=&r"(d1),
          [d2] "=&r"(d2), [d3] "=&r"(d3), [c] "=&r"(c)
        : [y] "r"(y), [q] "r"(g_montgomery.q), "m"(*reinterpret_cast<Limbs4>(y)), "m"(g_montgomery.q)
        : "cc");
    z[0] = d0;
    z[1] = d1;
    z[2] = d2;
    z[3] = d3;
}

// z = 2x mod q: the same steps as the addition with the operand in registers.
inline void ModDbl(std::uint64_t z[4], const std::uint64_t x[4]) {
    std::uint64_t s0 = x[0], s1 = x[1], s2 = x[2], s3 = x[3], d0, d1, d2, d3, c;
    asm("addq %[s0], %[s0]\n\t"
        "adcq %[s1], %[s1]\n\t"
        "adcq %[s2], %[s2]\n\t"
        "adcq %[s3], %[s3]\n\t"
        "sbbq %[c], %[c]\n\t"
        "movq %[s0], %[d0]\n\t"
        "subq 0(%[q]), %[d0]\n\t"
        "movq %[s1], %[d1]\n\t"
        "sbbq 8(%[q]), %[d1]\n\t"
        "movq %[s2], %[d2]\n\t"
        "sbbq 16(%[q]), %[d2]\n\t"
        "movq %[s3], %[d3]\n\t"
        "sbbq 24(%[q]), %[d3]\n\t"
        "sbbq $0, %[c]\n\t"
        "cmovcq %[s0], %[d0]\n\t"
        "cmovcq %[s1], %[d1]\n\t"
        "cmovcq %[s2], %[d2]\n\t"
        "cmovcq %[s3], %[d3]\n\t"
        : [s0] "+&r"(s0), [s1] "+&r"(s1), [s2] "+&r"(s2), [s3] "+&r"(s3), [d0] "=&r"(d0), [d1] "=&r"(d1),
          [d2] "=&r"(d2), [d3] "=&r"(d3), [c] "=&r"(c)
        : [q] "r"(g_montgomery.q), "m"(g_montgomery.q)
        : "cc");
    z[0] = d0;
    z[1] = d1;
    z[2] = d2;
    z[3] = d3;
}

// z = x - y mod q: on a borrow the cmovs load q into the zeroed t, which is then added back.
inline void ModSub(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    std::uint64_t d0 = x[0], d1 = x[1], d2 = x[2], d3 = x[3], t0 = 0, t1 = 0, t2 = 0, t3 = 0;
    asm("subq 0(%[y]), %[d0]\n\t"
        "sbbq 8(%[y]), %[d1]\n\t"
        "sbbq 16(%[y]), %[d2]\n\t"
        "sbbq 24(%[y]), %[d3]\n\t"
        "cmovcq 0(%[q]), %[t0]\n\t"
        "cmovcq 8(%[q]), %[t1]\n\t"
        "cmovcq 16(%[q]), %[t2]\n\t"
        "cmovcq 24(%[q]), %[t3]\n\t"
        "addq %[t0], %[d0]\n\t"
        "adcq %[t1], %[d1]\n\t"
        "adcq %[t2], %[d2]\n\t"
        "adcq %[t3], %[d3]\n\t"
        : [d0] "+&r"(d0), [d1] "+&r"(d1), [d2] "+&r"(d2), [d3] "+&r"(d3), [t0] "+&r"(t0), [t1] "+&r"(t1),
          [t2] "+&r"(t2), [t3] "+&r"(t3)
        : [y] "r"(y), [q] "r"(g_montgomery.q), "m"(*reinterpret_cast<Limbs4>(y)), "m"(g_montgomery.q)
        : "cc");
    z[0] = d0;
    z[1] = d1;
    z[2] = d2;
    z[3] = d3;
}

// z = -x mod q: q - x, then the cmovs put back zero when x = 0 (the or of its limbs sets ZF).
inline void ModNeg(std::uint64_t z[4], const std::uint64_t x[4]) {
    std::uint64_t d0 = g_montgomery.q[0], d1 = g_montgomery.q[1], d2 = g_montgomery.q[2], d3 = g_montgomery.q[3];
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
        : [x] "r"(x), [zero] "r"(zero), "m"(*reinterpret_cast<Limbs4>(x))
        : "cc");
    z[0] = d0;
    z[1] = d1;
    z[2] = d2;
    z[3] = d3;
}
#else
inline void MontgomeryFinalSubtract(std::uint64_t z[4], std::uint64_t t0, std::uint64_t t1, std::uint64_t t2,
                                    std::uint64_t t3, std::uint64_t t4) {
    MontgomeryFinalSubtractPortable(z, t0, t1, t2, t3, t4);
}
inline void ModAdd(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    ModAddPortable(z, x, y);
}
inline void ModDbl(std::uint64_t z[4], const std::uint64_t x[4]) {
    ModAddPortable(z, x, x);
}
inline void ModSub(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    ModSubPortable(z, x, y);
}
inline void ModNeg(std::uint64_t z[4], const std::uint64_t x[4]) {
    ModNegPortable(z, x);
}
#endif

// z = x y R^-1 mod q for x, y < q (coarsely integrated operand scanning) in portable C++. z may alias x or y.
// Each round adds x y[i] and then m q with m = t0 (-q^-1) mod 2^64, which clears the low word; the running
// value stays below 2q, so one word above the four limbs (t4) holds its carry even when q uses all 256 bits.
inline void MontgomeryMulPortable(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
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

#if defined(__x86_64__)
// The same rounds in x86-64 assembly (mulq with add/adc carry chains, the baseline instruction set): GCC
// spills the 128-bit products of the portable form to the stack, and this runs about 1.5 times as fast.
// Registers t0..t4 hold the running value, t5 the carry out of t4, c the carry between limbs and m first
// y[i], then the reduction factor. The limbs of x and y are read through their pointers under a "memory"
// clobber rather than as memory operands, which would each want an address register of their own: with
// those, clang runs out of registers in unoptimised and sanitizer builds.
#define QV_MONT_ROW(i)                                                                                                 \
    "movq " #i "*8(%[y]), %[m]\n\t"                                                                                    \
    "movq 0(%[x]), %%rax\n\t"                                                                                          \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[t0]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[c]\n\t"                                                                                             \
    "movq 8(%[x]), %%rax\n\t"                                                                                          \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[t1]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %[c], %[t1]\n\t"                                                                                             \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[c]\n\t"                                                                                             \
    "movq 16(%[x]), %%rax\n\t"                                                                                         \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[t2]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %[c], %[t2]\n\t"                                                                                             \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[c]\n\t"                                                                                             \
    "movq 24(%[x]), %%rax\n\t"                                                                                         \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[t3]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %[c], %[t3]\n\t"                                                                                             \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "xorl %k[t5], %k[t5]\n\t"                                                                                          \
    "addq %%rdx, %[t4]\n\t"                                                                                            \
    "adcq $0, %[t5]\n\t"                                                                                               \
    "movq %[qinv], %[m]\n\t"                                                                                           \
    "imulq %[t0], %[m]\n\t"                                                                                            \
    "movq %[q0], %%rax\n\t"                                                                                            \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[t0]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[c]\n\t"                                                                                             \
    "movq %[q1], %%rax\n\t"                                                                                            \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[t1]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %[c], %[t1]\n\t"                                                                                             \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[c]\n\t"                                                                                             \
    "movq %[t1], %[t0]\n\t"                                                                                            \
    "movq %[q2], %%rax\n\t"                                                                                            \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[t2]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %[c], %[t2]\n\t"                                                                                             \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[c]\n\t"                                                                                             \
    "movq %[t2], %[t1]\n\t"                                                                                            \
    "movq %[q3], %%rax\n\t"                                                                                            \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[t3]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %[c], %[t3]\n\t"                                                                                             \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %[t3], %[t2]\n\t"                                                                                            \
    "addq %%rdx, %[t4]\n\t"                                                                                            \
    "adcq $0, %[t5]\n\t"                                                                                               \
    "movq %[t4], %[t3]\n\t"                                                                                            \
    "movq %[t5], %[t4]\n\t"

inline void MontgomeryMulMulq(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    std::uint64_t t0 = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5, c, m;
    asm(QV_MONT_ROW(0) QV_MONT_ROW(1) QV_MONT_ROW(2) QV_MONT_ROW(3)
        : [t0] "+&r"(t0), [t1] "+&r"(t1), [t2] "+&r"(t2), [t3] "+&r"(t3), [t4] "+&r"(t4), [t5] "=&r"(t5), [c] "=&r"(c),
          [m] "=&r"(m)
        : [x] "r"(x), [y] "r"(y), [q0] "m"(g_montgomery.q[0]), [q1] "m"(g_montgomery.q[1]), [q2] "m"(g_montgomery.q[2]),
          [q3] "m"(g_montgomery.q[3]), [qinv] "m"(g_montgomery.qInv)
        : "rax", "rdx", "cc", "memory");
    MontgomeryFinalSubtract(z, t0, t1, t2, t3, t4);
}
#undef QV_MONT_ROW

// z = x^2 R^-1 mod q for x < q; z may alias x. The 512-bit square takes 10 word products (the six cross
// products once, doubled, plus the four diagonal squares), then four Montgomery rounds reduce it: 26 word
// products instead of the product's 32.
#define QV_SQR_ASM                                                                                                     \
    /* off-diagonal products x_j x_k (j < k) into r1..r6 */                                                            \
    "movq 0(%[x]), %[m]\n\t"                                                                                           \
    "movq 8(%[x]), %%rax\n\t"                                                                                          \
    "mulq %[m]\n\t"                                                                                                    \
    "movq %%rax, %[r1]\n\t"                                                                                            \
    "movq %%rdx, %[r2]\n\t"                                                                                            \
    "movq 16(%[x]), %%rax\n\t"                                                                                         \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[r2]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[r3]\n\t"                                                                                            \
    "movq 24(%[x]), %%rax\n\t"                                                                                         \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[r3]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[r4]\n\t"                                                                                            \
    "movq 8(%[x]), %[m]\n\t"                                                                                           \
    "movq 16(%[x]), %%rax\n\t"                                                                                         \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[r3]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[r0]\n\t"                                                                                            \
    "movq 24(%[x]), %%rax\n\t"                                                                                         \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[r4]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %[r0], %[r4]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[r5]\n\t"                                                                                            \
    "movq 16(%[x]), %[m]\n\t"                                                                                          \
    "movq 24(%[x]), %%rax\n\t"                                                                                         \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[r5]\n\t"                                                                                            \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[r6]\n\t" /* doubled into r1..r7 */                                                                  \
    "xorl %k[r7], %k[r7]\n\t"                                                                                          \
    "addq %[r1], %[r1]\n\t"                                                                                            \
    "adcq %[r2], %[r2]\n\t"                                                                                            \
    "adcq %[r3], %[r3]\n\t"                                                                                            \
    "adcq %[r4], %[r4]\n\t"                                                                                            \
    "adcq %[r5], %[r5]\n\t"                                                                                            \
    "adcq %[r6], %[r6]\n\t"                                                                                            \
    "adcq $0, %[r7]\n\t" /* plus the squares x_k^2 at r_2k, r_2k+1; m carries between them */                          \
    "movq 0(%[x]), %%rax\n\t"                                                                                          \
    "mulq %%rax\n\t"                                                                                                   \
    "movq %%rax, %[r0]\n\t"                                                                                            \
    "addq %%rdx, %[r1]\n\t"                                                                                            \
    "movl $0, %k[m]\n\t"                                                                                               \
    "adcq $0, %[m]\n\t"                                                                                                \
    "movq 8(%[x]), %%rax\n\t"                                                                                          \
    "mulq %%rax\n\t"                                                                                                   \
    "addq %[m], %%rax\n\t"                                                                                             \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %%rax, %[r2]\n\t"                                                                                            \
    "adcq %%rdx, %[r3]\n\t"                                                                                            \
    "movl $0, %k[m]\n\t"                                                                                               \
    "adcq $0, %[m]\n\t"                                                                                                \
    "movq 16(%[x]), %%rax\n\t"                                                                                         \
    "mulq %%rax\n\t"                                                                                                   \
    "addq %[m], %%rax\n\t"                                                                                             \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %%rax, %[r4]\n\t"                                                                                            \
    "adcq %%rdx, %[r5]\n\t"                                                                                            \
    "movl $0, %k[m]\n\t"                                                                                               \
    "adcq $0, %[m]\n\t"                                                                                                \
    "movq 24(%[x]), %%rax\n\t"                                                                                         \
    "mulq %%rax\n\t"                                                                                                   \
    "addq %[m], %%rax\n\t"                                                                                             \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %%rax, %[r6]\n\t"                                                                                            \
    "adcq %%rdx, %[r7]\n\t"

// Montgomery round i on r_i..r_{i+4} and the carry words above; r0 (zero after round 0) collects the carry out
// of r7. x (no longer needed) carries between limbs.
#define QV_SQR_REDUCE_HEAD(ri, ri1, ri2, ri3)                                                                          \
    "movq %[qinv], %[m]\n\t"                                                                                           \
    "imulq %[" #ri "], %[m]\n\t"                                                                                       \
    "movq %[q0], %%rax\n\t"                                                                                            \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[" #ri "]\n\t"                                                                                       \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[x]\n\t"                                                                                             \
    "movq %[q1], %%rax\n\t"                                                                                            \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[" #ri1 "]\n\t"                                                                                      \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %[x], %[" #ri1 "]\n\t"                                                                                       \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[x]\n\t"                                                                                             \
    "movq %[q2], %%rax\n\t"                                                                                            \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[" #ri2 "]\n\t"                                                                                      \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %[x], %[" #ri2 "]\n\t"                                                                                       \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "movq %%rdx, %[x]\n\t"                                                                                             \
    "movq %[q3], %%rax\n\t"                                                                                            \
    "mulq %[m]\n\t"                                                                                                    \
    "addq %%rax, %[" #ri3 "]\n\t"                                                                                      \
    "adcq $0, %%rdx\n\t"                                                                                               \
    "addq %[x], %[" #ri3 "]\n\t"                                                                                       \
    "adcq $0, %%rdx\n\t"

#define QV_SQR_REDUCE                                                                                                  \
    QV_SQR_REDUCE_HEAD(r0, r1, r2, r3)                                                                                 \
    "addq %%rdx, %[r4]\n\t"                                                                                            \
    "adcq $0, %[r5]\n\t"                                                                                               \
    "adcq $0, %[r6]\n\t"                                                                                               \
    "adcq $0, %[r7]\n\t"                                                                                               \
    "adcq $0, %[r0]\n\t" QV_SQR_REDUCE_HEAD(                                                                           \
        r1, r2, r3, r4) "addq %%rdx, %[r5]\n\t"                                                                        \
                        "adcq $0, %[r6]\n\t"                                                                           \
                        "adcq $0, %[r7]\n\t"                                                                           \
                        "adcq $0, %[r0]\n\t" QV_SQR_REDUCE_HEAD(                                                       \
                            r2, r3, r4, r5) "addq %%rdx, %[r6]\n\t"                                                    \
                                            "adcq $0, %[r7]\n\t"                                                       \
                                            "adcq $0, %[r0]\n\t" QV_SQR_REDUCE_HEAD(r3, r4, r5,                        \
                                                                                    r6) "addq %%rdx, %[r7]\n\t"        \
                                                                                        "adcq $0, %[r0]\n\t"

inline void MontgomerySqrMulq(std::uint64_t z[4], const std::uint64_t x[4]) {
    std::uint64_t r0, r1, r2, r3, r4, r5, r6, r7, m;
    const std::uint64_t* xp = x;
    asm(QV_SQR_ASM QV_SQR_REDUCE
        : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [r4] "=&r"(r4), [r5] "=&r"(r5),
          [r6] "=&r"(r6), [r7] "=&r"(r7), [m] "=&r"(m), [x] "+&r"(xp)
        : [q0] "m"(g_montgomery.q[0]), [q1] "m"(g_montgomery.q[1]), [q2] "m"(g_montgomery.q[2]),
          [q3] "m"(g_montgomery.q[3]), [qinv] "m"(g_montgomery.qInv)
        : "rax", "rdx", "cc", "memory");
    MontgomeryFinalSubtract(z, r4, r5, r6, r7, r0);
}
#undef QV_SQR_ASM
#undef QV_SQR_REDUCE_HEAD
#undef QV_SQR_REDUCE

// The product with mulx (which leaves the flags alone) and two independent carry chains: adcx adds the low
// words of the products on CF, adox the high words on OF. Row i adds x y[i] into the running value a0..a4
// (a5 takes the carry out of a4) and then m q with m = a0 (-q^-1) mod 2^64, which clears a0; instead of
// shifting, the next row names the registers one place on, so the value moves from a0..a5 to a1..a5, a0.
#define QV_ADX_ROW(i, a0, a1, a2, a3, a4, a5)                                                                          \
    "movq " #i "*8(%[y]), %%rdx\n\t"                                                                                   \
    "xorl %k[" #a5 "], %k[" #a5 "]\n\t" /* a5 = 0, CF = OF = 0 */                                                      \
    "mulxq 0(%[x]), %[lo], %[hi]\n\t"                                                                                  \
    "adcxq %[lo], %[" #a0 "]\n\t"                                                                                      \
    "adoxq %[hi], %[" #a1 "]\n\t"                                                                                      \
    "mulxq 8(%[x]), %[lo], %[hi]\n\t"                                                                                  \
    "adcxq %[lo], %[" #a1 "]\n\t"                                                                                      \
    "adoxq %[hi], %[" #a2 "]\n\t"                                                                                      \
    "mulxq 16(%[x]), %[lo], %[hi]\n\t"                                                                                 \
    "adcxq %[lo], %[" #a2 "]\n\t"                                                                                      \
    "adoxq %[hi], %[" #a3 "]\n\t"                                                                                      \
    "mulxq 24(%[x]), %[lo], %[hi]\n\t"                                                                                 \
    "adcxq %[lo], %[" #a3 "]\n\t"                                                                                      \
    "adoxq %[hi], %[" #a4 "]\n\t"                                                                                      \
    "adcxq %[" #a5 "], %[" #a4 "]\n\t" /* a5 is still 0: CF into a4, then both carries into a5 */                      \
    "movl $0, %k[hi]\n\t"                                                                                              \
    "adoxq %[hi], %[" #a5 "]\n\t"                                                                                      \
    "adcxq %[hi], %[" #a5 "]\n\t"                                                                                      \
    "movq %[" #a0 "], %%rdx\n\t"                                                                                       \
    "imulq %[qinv], %%rdx\n\t"                                                                                         \
    "xorl %k[hi], %k[hi]\n\t" /* CF = OF = 0 */                                                                        \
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
    "adoxq %[hi], %[" #a4 "]\n\t"                                                                                      \
    "movl $0, %k[" #a0 "]\n\t" /* a0 is 0 but for the carry in CF; it becomes the zero to fold in */                   \
    "adcxq %[" #a0 "], %[" #a4 "]\n\t"                                                                                 \
    "adoxq %[" #a0 "], %[" #a5 "]\n\t"                                                                                 \
    "adcxq %[" #a0 "], %[" #a5 "]\n\t"

// Only for a processor with BMI2 and ADX (g_montgomery.mulxAdx). x and y are read under a "memory" clobber,
// as in the mulq form.
inline void MontgomeryMulAdx(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    std::uint64_t r0 = 0, r1 = 0, r2 = 0, r3 = 0, r4 = 0, r5 = 0, lo, hi;
    asm(QV_ADX_ROW(0, r0, r1, r2, r3, r4, r5) QV_ADX_ROW(1, r1, r2, r3, r4, r5, r0)
            QV_ADX_ROW(2, r2, r3, r4, r5, r0, r1) QV_ADX_ROW(3, r3, r4, r5, r0, r1, r2)
        : [r0] "+&r"(r0), [r1] "+&r"(r1), [r2] "+&r"(r2), [r3] "+&r"(r3), [r4] "+&r"(r4), [r5] "+&r"(r5),
          [lo] "=&r"(lo), [hi] "=&r"(hi)
        : [x] "r"(x), [y] "r"(y), [q0] "m"(g_montgomery.q[0]), [q1] "m"(g_montgomery.q[1]), [q2] "m"(g_montgomery.q[2]),
          [q3] "m"(g_montgomery.q[3]), [qinv] "m"(g_montgomery.qInv)
        : "rdx", "cc", "memory");
    // After four rows the value is r4, r5, r0, r1 with its carry word in r2.
    MontgomeryFinalSubtract(z, r4, r5, r0, r1, r2);
}
#undef QV_ADX_ROW

// The product and square: the mulx form where the processor has it (the square is then a product: faster
// than the dedicated mulq square), else the mulq forms. The branch goes the same way every time.
inline void MontgomeryMul(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    if (g_montgomery.mulxAdx) {
        MontgomeryMulAdx(z, x, y);
    } else {
        MontgomeryMulMulq(z, x, y);
    }
}

inline void MontgomerySqr(std::uint64_t z[4], const std::uint64_t x[4]) {
    if (g_montgomery.mulxAdx) {
        MontgomeryMulAdx(z, x, x);
    } else {
        MontgomerySqrMulq(z, x);
    }
}
#else
inline void MontgomeryMul(std::uint64_t z[4], const std::uint64_t x[4], const std::uint64_t y[4]) {
    MontgomeryMulPortable(z, x, y);
}

inline void MontgomerySqr(std::uint64_t z[4], const std::uint64_t x[4]) {
    MontgomeryMulPortable(z, x, x);
}
#endif

} // namespace arith::detail
