// SPDX-License-Identifier: Apache-2.0
#pragma once
// Inversion modulo an odd M < 2^256 in constant time by the divsteps of Bernstein and Yang ("Fast
// constant-time gcd computation and modular inversion", 2019). From delta = 1, f = M, g = x, one divstep is
//   delta > 0 and g odd:  (delta, f, g) <- (1 - delta, g, (g - f) / 2)
//   g odd:                (delta, f, g) <- (1 + delta, f, (g + f) / 2)
//   g even:               (delta, f, g) <- (1 + delta, f, g / 2)
// and for inputs below 2^256 at most 741 divsteps bring g to 0 with f = +-gcd(M, x). The steps run in batches
// of 62 on the low 64 bits of f and g alone (their decisions read nothing else), each batch giving a matrix
// T with 2^62 (f', g') = T (f, g), which is then applied to the full f and g and to d and e, kept with
// d x = f and e x = g (mod M) from d = 0, e = 1: 12 batches, 744 divsteps, for every input. At the end
// x^-1 = d f (mod M). The numbers are signed, in five limbs of 62 bits (the last one signed); no branch and no
// memory address depends on x.
#include <cassert>
#include <cstdint>

#include "arith/field_params.h"
#include "base/wipe.h"

namespace quorvane {

namespace arith::detail {

struct Signed62 {
    std::int64_t v[5];
};

inline constexpr std::uint64_t kMask62 = (std::uint64_t{1} << 62) - 1;
using I128 = __int128;

// The number of divsteps that is proven to bring g to 0 for every 0 <= x < M < 2^256, M odd: Bernstein and
// Yang's Theorem 11.2, floor((49 * 256 + 57) / 17) = 741. A convex-hull computation over the real numbers gives
// 724 without proof, and the most any known input of the system's q needs is 615 (tests/arith/test_field.cpp):
// neither is a bound to rely on, so the batches cover 741, and this fails to build with fewer.
inline constexpr int kDivstepsBound = 741;
inline constexpr int kDivstepsPerBatch = 62; // one divstep for each bit of the 62-bit limbs
inline constexpr int kDivstepsBatches = 12;
static_assert(kDivstepsBatches * kDivstepsPerBatch >= kDivstepsBound,
              "the batches of divsteps must cover the proven bound of 741");

constexpr Signed62 ToSigned62(const Limbs4& a) {
    Signed62 r{};
    r.v[0] = static_cast<std::int64_t>(a[0] & kMask62);
    r.v[1] = static_cast<std::int64_t>(((a[0] >> 62) | (a[1] << 2)) & kMask62);
    r.v[2] = static_cast<std::int64_t>(((a[1] >> 60) | (a[2] << 4)) & kMask62);
    r.v[3] = static_cast<std::int64_t>(((a[2] >> 58) | (a[3] << 6)) & kMask62);
    r.v[4] = static_cast<std::int64_t>(a[3] >> 56);
    return r;
}

// The 62-step matrix: 2^62 (f', g') = (u f + v g, q f + r g).
struct Divsteps {
    std::int64_t u, v, q, r;
};

// 62 divsteps on the low 64 bits of f (odd) and g; returns delta after them. With the masks c1 (delta > 0)
// and c2 (g odd), each step adds -f or f (by c1) to g when g is odd, and when both hold (the swap) adds the new
// g to f, which makes f the old g and g the old g - f; then g is halved. The rows of the matrix follow the same
// additions, and (u, v) is doubled where g is halved. |u| + |v| and |q| + |r| stay at most 2^i after i steps.
inline std::int64_t RunDivsteps62(std::int64_t delta, std::uint64_t f, std::uint64_t g, Divsteps& t) {
    std::uint64_t u = 1, v = 0, q = 0, r = 1;
    for (int i = 0; i < kDivstepsPerBatch; ++i) {
        // delta > 0 exactly when -delta is negative (|delta| stays below 800)
        std::uint64_t c1 = static_cast<std::uint64_t>((-delta) >> 63);
        const std::uint64_t c2 = 0 - (g & 1);
        const std::uint64_t x = (f ^ c1) - c1;
        const std::uint64_t y = (u ^ c1) - c1;
        const std::uint64_t z = (v ^ c1) - c1;
        g += x & c2;
        q += y & c2;
        r += z & c2;
        c1 &= c2;
        delta = (delta ^ static_cast<std::int64_t>(c1)) - static_cast<std::int64_t>(c1) + 1;
        f += g & c1;
        u += q & c1;
        v += r & c1;
        g >>= 1;
        u <<= 1;
        v <<= 1;
    }
    t = {static_cast<std::int64_t>(u), static_cast<std::int64_t>(v), static_cast<std::int64_t>(q),
         static_cast<std::int64_t>(r)};
    return delta;
}

inline std::uint64_t Low64(const Signed62& a) {
    return static_cast<std::uint64_t>(a.v[0]) | (static_cast<std::uint64_t>(a.v[1]) << 62);
}

// (a, b) <- (T (a, b) + (ma, mb) M) / 2^62, the sums being divisible by 2^62: the one step of f, g (ma = mb = 0,
// exact) and of d, e. No product overflows: |u| + |v| <= 2^62 and the limbs below the top are below 2^62.
template <bool kWithModulus>
inline void ApplyMatrix(Signed62& a, Signed62& b, const Divsteps& t, std::int64_t ma, std::int64_t mb,
                        const Signed62& m) {
    I128 ca = 0, cb = 0;
    for (int i = 0; i < 5; ++i) {
        ca += static_cast<I128>(t.u) * a.v[i] + static_cast<I128>(t.v) * b.v[i];
        cb += static_cast<I128>(t.q) * a.v[i] + static_cast<I128>(t.r) * b.v[i];
        if constexpr (kWithModulus) {
            ca += static_cast<I128>(ma) * m.v[i];
            cb += static_cast<I128>(mb) * m.v[i];
        }
        if (i > 0) {
            a.v[i - 1] = static_cast<std::int64_t>(static_cast<std::uint64_t>(ca) & kMask62);
            b.v[i - 1] = static_cast<std::int64_t>(static_cast<std::uint64_t>(cb) & kMask62);
        }
        ca >>= 62;
        cb >>= 62;
    }
    a.v[4] = static_cast<std::int64_t>(ca);
    b.v[4] = static_cast<std::int64_t>(cb);
}

// (f, g) <- T (f, g) / 2^62, exact.
inline void ApplyToFG(Signed62& f, Signed62& g, const Divsteps& t) {
    ApplyMatrix<false>(f, g, t, 0, 0, f);
}

// (d, e) <- (T (d, e) + (md, me) M) / 2^62 with md, me in [0, 2^62) chosen to make the sums divisible by 2^62
// (mInv = M^-1 mod 2^62): the same values modulo M as T (d, e) / 2^62. With |u| + |v| <= 2^62 the magnitudes
// grow by at most M per batch, so after the 12 batches |d| < 13 M.
inline void ApplyToDE(Signed62& d, Signed62& e, const Divsteps& t, const Signed62& m, std::uint64_t mInv) {
    const auto u = static_cast<std::uint64_t>(t.u), v = static_cast<std::uint64_t>(t.v);
    const auto q = static_cast<std::uint64_t>(t.q), r = static_cast<std::uint64_t>(t.r);
    const auto d0 = static_cast<std::uint64_t>(d.v[0]), e0 = static_cast<std::uint64_t>(e.v[0]);
    const auto md = static_cast<std::int64_t>(((0 - (u * d0 + v * e0)) * mInv) & kMask62);
    const auto me = static_cast<std::int64_t>(((0 - (q * d0 + r * e0)) * mInv) & kMask62);
    ApplyMatrix<true>(d, e, t, md, me, m);
}

// 2^j M for j = 0 .. 4 in five limbs.
struct ModulusMultiples {
    std::uint64_t limbs[5][5];
};

constexpr ModulusMultiples MultiplesOf(const Limbs4& modulus) {
    ModulusMultiples r{};
    for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 5; ++i) {
            const std::uint64_t lower = i > 0 ? modulus[static_cast<std::size_t>(i - 1)] : 0;
            const std::uint64_t limb = i < 4 ? modulus[static_cast<std::size_t>(i)] : 0;
            r.limbs[j][i] = j == 0 ? limb : (limb << j) | (lower >> (64 - j));
        }
    }
    return r;
}

// z = a mod M for |a| < 16 M, M < 2^256: a as a 320-bit two's complement number, plus 16 M (now in (0, 32 M)),
// then 16 M, 8 M, 4 M, 2 M and M each taken off unless that borrows, chosen by masks.
inline void ReduceSigned62(std::uint64_t z[4], const Signed62& a, const ModulusMultiples& m) {
    std::int64_t v[5] = {a.v[0], a.v[1], a.v[2], a.v[3], a.v[4]};
    for (int i = 0; i < 4; ++i) {
        v[i + 1] += v[i] >> 62;
        v[i] = static_cast<std::int64_t>(static_cast<std::uint64_t>(v[i]) & kMask62);
    }
    const auto w = [&](int i) { return static_cast<std::uint64_t>(v[i]); };
    std::uint64_t x[5] = {w(0) | (w(1) << 62), (w(1) >> 2) | (w(2) << 60), (w(2) >> 4) | (w(3) << 58),
                          (w(3) >> 6) | (w(4) << 56), static_cast<std::uint64_t>(v[4] >> 8)};
    std::uint64_t carry = 0;
    for (int i = 0; i < 5; ++i) {
        const unsigned __int128 s = static_cast<unsigned __int128>(x[i]) + m.limbs[4][i] + carry;
        x[i] = static_cast<std::uint64_t>(s);
        carry = static_cast<std::uint64_t>(s >> 64);
    }
    for (int j = 4; j >= 0; --j) {
        std::uint64_t t[5];
        std::uint64_t borrow = 0;
        for (int i = 0; i < 5; ++i) {
            const unsigned __int128 d = static_cast<unsigned __int128>(x[i]) - m.limbs[j][i] - borrow;
            t[i] = static_cast<std::uint64_t>(d);
            borrow = static_cast<std::uint64_t>(d >> 64) & 1;
        }
        const std::uint64_t keep = 0 - borrow; // all ones when the subtraction borrowed: x stays
        for (int i = 0; i < 5; ++i) {
            x[i] = (x[i] & keep) | (t[i] & ~keep);
        }
    }
    for (int i = 0; i < 4; ++i) {
        z[i] = x[i];
    }
    SecureWipe(x);
    SecureWipe(v);
}

// z = x^-1 mod M for 0 <= x < M (0 for 0), M the odd modulus of P, in constant time.
template <class P> void InverseByDivsteps(std::uint64_t z[4], const std::uint64_t x[4]) {
    using C = FieldConstants<P>;
    // M^-1 mod 2^62, from -M^-1 mod 2^64
    constexpr std::uint64_t kMInv = (0 - C::kQInv) & kMask62;
    static constexpr ModulusMultiples kMultiples = MultiplesOf(C::kQ);
    static constexpr Signed62 kM = ToSigned62(C::kQ);
    Signed62 f = kM;
    Signed62 g = ToSigned62(Limbs4{x[0], x[1], x[2], x[3]});
    Signed62 d{}, e{};
    e.v[0] = 1;
    std::int64_t delta = 1;
    for (int batch = 0; batch < kDivstepsBatches; ++batch) {
        Divsteps t;
        delta = RunDivsteps62(delta, Low64(f), Low64(g), t);
        ApplyToDE(d, e, t, kM, kMInv);
        ApplyToFG(f, g, t);
    }
    // The batches cover the bound: g has reached zero (checked in builds with assertions).
    assert((g.v[0] | g.v[1] | g.v[2] | g.v[3] | g.v[4]) == 0);
    // f = +-1 (or M for x = 0, where d = 0): x^-1 = d f = +-d.
    const std::int64_t negative = f.v[4] >> 63;
    for (std::int64_t& limb : d.v) {
        limb = (limb ^ negative) - negative;
    }
    ReduceSigned62(z, d, kMultiples);
    SecureWipe(&f, sizeof f);
    SecureWipe(&g, sizeof g);
    SecureWipe(&d, sizeof d);
    SecureWipe(&e, sizeof e);
}

} // namespace arith::detail

} // namespace quorvane
