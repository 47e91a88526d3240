#pragma once
// ZZn: element of Fp for the registered modulus q (arith/context.h), held in Montgomery form x*R mod q,
// R = 2^256, on four fixed 64-bit limbs. Arithmetic allocates nothing.
#include <cstdint>

#include "arith/big.h"
#include "arith/detail/montgomery.h"

class ZZn {
public:
    ZZn() : m_v{0, 0, 0, 0} {}
    explicit ZZn(const Big& value); // reduced modulo q (negative values too)
    explicit ZZn(long value);

    static ZZn Zero() { return ZZn(); }
    static ZZn One();

    Big ToBig() const; // the ordinary value in [0, q - 1]
    bool IsZero() const { return (m_v[0] | m_v[1] | m_v[2] | m_v[3]) == 0; }
    bool IsOne() const;

    // Output-first core; z may alias x or y.
    static void Add(ZZn& z, const ZZn& x, const ZZn& y);
    static void Sub(ZZn& z, const ZZn& x, const ZZn& y);
    static void Neg(ZZn& z, const ZZn& x);
    static void Dbl(ZZn& z, const ZZn& x);
    static void Mul(ZZn& z, const ZZn& x, const ZZn& y);
    static void Sqr(ZZn& z, const ZZn& x);

    ZZn& operator+=(const ZZn& o) {
        Add(*this, *this, o);
        return *this;
    }
    ZZn& operator-=(const ZZn& o) {
        Sub(*this, *this, o);
        return *this;
    }
    ZZn& operator*=(const ZZn& o) {
        Mul(*this, *this, o);
        return *this;
    }
    friend ZZn operator+(const ZZn& a, const ZZn& b) {
        ZZn z;
        Add(z, a, b);
        return z;
    }
    friend ZZn operator-(const ZZn& a, const ZZn& b) {
        ZZn z;
        Sub(z, a, b);
        return z;
    }
    friend ZZn operator*(const ZZn& a, const ZZn& b) {
        ZZn z;
        Mul(z, a, b);
        return z;
    }
    ZZn operator-() const {
        ZZn z;
        Neg(z, *this);
        return z;
    }
    friend bool operator==(const ZZn& a, const ZZn& b) {
        return a.m_v[0] == b.m_v[0] && a.m_v[1] == b.m_v[1] && a.m_v[2] == b.m_v[2] && a.m_v[3] == b.m_v[3];
    }

    ZZn Square() const {
        ZZn z;
        Sqr(z, *this);
        return z;
    }
    ZZn Dbl() const {
        ZZn z;
        Dbl(z, *this);
        return z;
    }
    ZZn Inverse() const;         // 0 for 0
    ZZn Pow(const Big& e) const; // e >= 0
    // A square root when one exists (q = 5 mod 8); false otherwise.
    [[nodiscard]] bool Sqrt(ZZn& root) const;

    // Montgomery limbs, little-endian (for tests and the arith layer).
    const std::uint64_t* Limbs() const { return m_v; }
    static ZZn FromMontgomeryLimbs(const std::uint64_t limbs[4]); // limbs of a value below q
    // Zeroes the limbs (for values that held secrets).
    void Wipe();
    // z <- x where mask is all ones, z unchanged where it is zero; the same instructions either way.
    static void Select(ZZn& z, const ZZn& x, std::uint64_t mask) {
        for (int i = 0; i < 4; ++i) {
            z.m_v[i] ^= (z.m_v[i] ^ x.m_v[i]) & mask;
        }
    }

private:
    std::uint64_t m_v[4];
};

// The fixed-limb kernels inline (arith/detail/montgomery.h); the rest of ZZn lives in zzn.cpp.
inline void ZZn::Add(ZZn& z, const ZZn& x, const ZZn& y) {
    arith::detail::ModAdd(z.m_v, x.m_v, y.m_v);
}
inline void ZZn::Sub(ZZn& z, const ZZn& x, const ZZn& y) {
    arith::detail::ModSub(z.m_v, x.m_v, y.m_v);
}
inline void ZZn::Neg(ZZn& z, const ZZn& x) {
    arith::detail::ModNeg(z.m_v, x.m_v);
}
inline void ZZn::Dbl(ZZn& z, const ZZn& x) {
    arith::detail::ModDbl(z.m_v, x.m_v);
}
inline void ZZn::Mul(ZZn& z, const ZZn& x, const ZZn& y) {
    arith::detail::MontgomeryMul(z.m_v, x.m_v, y.m_v);
}
inline void ZZn::Sqr(ZZn& z, const ZZn& x) {
    arith::detail::MontgomerySqr(z.m_v, x.m_v);
}
