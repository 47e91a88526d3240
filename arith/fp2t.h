// SPDX-License-Identifier: Apache-2.0
#pragma once
// Fp2T<P>: element a + b*i of Fp2 = Fp[i]/(i^2 + 2) over the field of the parameter type P; a is the real
// part, b the i-coefficient. i^2 + 2 is irreducible exactly when -2 is not a square, which holds for
// q = 5 (mod 8): the type checks it at compile time.
// Timing: as for FpT, names without a suffix take a time that does not depend on the values (arithmetic,
// Inverse); a name ending in Public is variable-time, for public values only (InversePublic, PowPublic).
#include "arith/fpt.h"

namespace quorvane {

namespace arith {

template <class P> class Fp2T {
    static_assert(IsFp2Modulus(P::kModulus), "Fp2 = Fp[i]/(i^2 + 2) needs q = 5 (mod 8), where -2 is not a square");

public:
    using Fp = FpT<P>;

    Fp2T() = default;
    constexpr Fp2T(const Fp& a, const Fp& b) : m_a(a), m_b(b) {}
    Fp2T(const Big& a, const Big& b) : m_a(a), m_b(b) {}
    constexpr explicit Fp2T(const Fp& a) : m_a(a), m_b(Fp::Zero()) {}

    constexpr const Fp& real() const { return m_a; }
    constexpr const Fp& imag() const { return m_b; }
    Fp& real() { return m_a; }
    Fp& imag() { return m_b; }
    void Get(Big& a, Big& b) const {
        a = m_a.ToBig();
        b = m_b.ToBig();
    }

    bool IsZero() const { return m_a.IsZero() && m_b.IsZero(); }
    bool IsOne() const { return m_a.IsOne() && m_b.IsZero(); }
    static Fp2T One() { return Fp2T(Fp::One(), Fp()); }

    // Output-first core; z may alias x or y.
    [[gnu::always_inline]] static void Add(Fp2T& z, const Fp2T& x, const Fp2T& y);
    [[gnu::always_inline]] static void Sub(Fp2T& z, const Fp2T& x, const Fp2T& y);
    [[gnu::always_inline]] static void Neg(Fp2T& z, const Fp2T& x);
    [[gnu::always_inline]] static void Dbl(Fp2T& z, const Fp2T& x);
    // The product and square stay out of line (one copy, in zzn2.cpp): inlined into the Fp4, Fp12 and pairing
    // code they would grow those functions past the point where GCC still inlines the Fp products inside.
    // (a + bi)(c + di) = (ac - 2bd) + ((a + b)(c + d) - ac - bd) i: three Fp products. MulLazy where the
    // double-width kernels run, else MulPlain.
    [[gnu::noinline]] static void Mul(Fp2T& z, const Fp2T& x, const Fp2T& y);
    // The same product with three Montgomery products (three reductions).
    static void MulPlain(Fp2T& z, const Fp2T& x, const Fp2T& y);
    // The same product with lazy reduction: ac, bd and (a + b)(c + d) as 512-bit products, both coefficients
    // formed in double width (modulo q R), then one Montgomery reduction each: two reductions instead of three.
    static void MulLazy(Fp2T& z, const Fp2T& x, const Fp2T& y);
#if defined(__x86_64__)
    // The same product as two fused kernels, for a processor with mulx and adcx/adox (the product where it
    // runs): ac - 2bd = ac + b (-2d) and ad + bc, each a sum of two products under one Montgomery reduction
    // interleaved with them, all in registers, corrected by cmov only (arith/detail/montgomery_x86_adx.h).
    // Four word-by-word products against the three of MulLazy, but no double-width value stored and
    // reloaded and no double-width correction.
    static void MulFused(Fp2T& z, const Fp2T& x, const Fp2T& y);
#endif
    // The two coefficients of x y in double width, unreduced: z.re = ac - 2bd, z.im = ad + bc (each in [0, q R)
    // and equal to those modulo q), for products of sums in Fp4 and Fp12 that reduce once per coefficient.
    // MulWideFused where the double-width kernels run, else MulWideKaratsuba.
    struct Wide {
        typename Fp::Wide re, im;
    };
    static void MulWide(Wide& z, const Fp2T& x, const Fp2T& y);
    // ac, bd and (a + b)(c + d) as 512-bit products, the coefficients as their differences modulo q R: three
    // word-by-word products and four double-width corrections.
    static void MulWideKaratsuba(Wide& z, const Fp2T& x, const Fp2T& y);
#if defined(__x86_64__)
    // ac + b (-2d) and ad + bc, each a sum of two products in one kernel (arith/detail/montgomery_wide.h) with
    // one correction held in registers: four word-by-word products, but no double-width value stored and
    // reloaded for the differences and two corrections instead of four.
    static void MulWideFused(Wide& z, const Fp2T& x, const Fp2T& y);
#endif
    static void Reduce(Fp2T& z, const Wide& t) {
        Fp::Reduce(z.m_a, t.re);
        Fp::Reduce(z.m_b, t.im);
    }
    // (a + bi)^2 = ((a + b)(a - 2b) + ab) + 2ab i: two Fp products.
    [[gnu::noinline]] static void Sqr(Fp2T& z, const Fp2T& x);
    static void MulFp(Fp2T& z, const Fp2T& x, const Fp& s);
    // x * i = -2b + a i
    static void MulI(Fp2T& z, const Fp2T& x);
    // z = x + y i = (x.a - 2 y.b) + (x.b + y.a) i and z = x - y i, without forming y i: three Fp
    // operations instead of five. z may alias x but not y.
    static void AddMulI(Fp2T& z, const Fp2T& x, const Fp2T& y);
    static void SubMulI(Fp2T& z, const Fp2T& x, const Fp2T& y);
    // z = conj(x) = a - b i
    [[gnu::always_inline]] static void Conj(Fp2T& z, const Fp2T& x);

    Fp2T& operator+=(const Fp2T& o) {
        Add(*this, *this, o);
        return *this;
    }
    Fp2T& operator-=(const Fp2T& o) {
        Sub(*this, *this, o);
        return *this;
    }
    Fp2T& operator*=(const Fp2T& o) {
        Mul(*this, *this, o);
        return *this;
    }
    friend Fp2T operator+(const Fp2T& x, const Fp2T& y) {
        Fp2T z;
        Add(z, x, y);
        return z;
    }
    friend Fp2T operator-(const Fp2T& x, const Fp2T& y) {
        Fp2T z;
        Sub(z, x, y);
        return z;
    }
    friend Fp2T operator*(const Fp2T& x, const Fp2T& y) {
        Fp2T z;
        Mul(z, x, y);
        return z;
    }
    friend Fp2T operator*(const Fp2T& x, const Fp& s) {
        Fp2T z;
        MulFp(z, x, s);
        return z;
    }
    Fp2T operator-() const {
        Fp2T z;
        Neg(z, *this);
        return z;
    }
    friend bool operator==(const Fp2T& x, const Fp2T& y) { return x.m_a == y.m_a && x.m_b == y.m_b; }

    Fp2T Square() const {
        Fp2T z;
        Sqr(z, *this);
        return z;
    }
    Fp2T Dbl() const {
        Fp2T z;
        Dbl(z, *this);
        return z;
    }
    Fp2T MulI() const {
        Fp2T z;
        MulI(z, *this);
        return z;
    }
    Fp2T Conj() const {
        Fp2T z;
        Conj(z, *this);
        return z;
    }
    // (a - b i) / (a^2 + 2 b^2), 0 for 0, the norm inverted by FpT::Inverse: the value may be secret.
    Fp2T Inverse() const;
    // The same with the norm inverted by FpT::InversePublic, in variable time, for public values.
    Fp2T InversePublic() const;
    Fp2T PowPublic(const Big& e) const; // e >= 0, square and multiply in a time that depends on e
    void Wipe() {
        m_a.Wipe();
        m_b.Wipe();
    }
    // z <- x where mask is all ones (FpT::Select).
    static void Select(Fp2T& z, const Fp2T& x, std::uint64_t mask) {
        Fp::Select(z.m_a, x.m_a, mask);
        Fp::Select(z.m_b, x.m_b, mask);
    }

private:
    // t = (c, -2d) for y = c + d i: the second operand of the fused kernels' real part, ac + b (-2d).
    static void RealAndMinusTwoImag(Fp t[2], const Fp2T& y) {
        t[0] = y.m_a;
        Fp::NegDbl(t[1], y.m_b);
    }

    Fp m_a;
    Fp m_b;
};

// The arithmetic inline, so that it merges into the Fp4 and Fp12 code.
template <class P> inline void Fp2T<P>::Add(Fp2T& z, const Fp2T& x, const Fp2T& y) {
    Fp::Add(z.m_a, x.m_a, y.m_a);
    Fp::Add(z.m_b, x.m_b, y.m_b);
}

template <class P> inline void Fp2T<P>::Sub(Fp2T& z, const Fp2T& x, const Fp2T& y) {
    Fp::Sub(z.m_a, x.m_a, y.m_a);
    Fp::Sub(z.m_b, x.m_b, y.m_b);
}

template <class P> inline void Fp2T<P>::Neg(Fp2T& z, const Fp2T& x) {
    Fp::Neg(z.m_a, x.m_a);
    Fp::Neg(z.m_b, x.m_b);
}

template <class P> inline void Fp2T<P>::Dbl(Fp2T& z, const Fp2T& x) {
    Fp::Dbl(z.m_a, x.m_a);
    Fp::Dbl(z.m_b, x.m_b);
}

template <class P> inline void Fp2T<P>::Conj(Fp2T& z, const Fp2T& x) {
    z.m_a = x.m_a;
    Fp::Neg(z.m_b, x.m_b);
}

template <class P> void Fp2T<P>::Mul(Fp2T& z, const Fp2T& x, const Fp2T& y) {
#if defined(__x86_64__)
    if (detail::kMulxAdx) {
        MulFused(z, x, y);
        return;
    }
#endif
    MulPlain(z, x, y);
}

#if defined(__x86_64__)
// The kernel reads the two coefficients of an element as eight consecutive words.
template <class P> inline void Fp2T<P>::MulFused(Fp2T& z, const Fp2T& x, const Fp2T& y) {
    static_assert(sizeof(Fp) == 32 && sizeof(Fp2T) == 64, "an Fp2 element is two consecutive Fp elements");
    Fp t[2];
    RealAndMinusTwoImag(t, y);
    std::uint64_t re[4], im[4];
    detail::MontgomeryMulSumAdx<P, 0, 4>(re, x.m_a.Limbs(), t[0].Limbs()); // a c + b (-2d)
    detail::MontgomeryMulSumAdx<P, 4, 0>(im, x.m_a.Limbs(), y.m_a.Limbs()); // a d + b c
    z.m_a = Fp::FromMontgomeryLimbs(re);
    z.m_b = Fp::FromMontgomeryLimbs(im);
}
#endif

template <class P> inline void Fp2T<P>::MulWide(Wide& z, const Fp2T& x, const Fp2T& y) {
#if defined(__x86_64__)
    if (detail::kMulxAdx) {
        MulWideFused(z, x, y);
        return;
    }
#endif
    MulWideKaratsuba(z, x, y);
}

#if defined(__x86_64__)
// The kernel reads the two coefficients of an element as eight consecutive words, as in MulFused.
template <class P> inline void Fp2T<P>::MulWideFused(Wide& z, const Fp2T& x, const Fp2T& y) {
    Fp t[2];
    RealAndMinusTwoImag(t, y);
    detail::MulSumWideAdx<P, 0, 4>(z.re.v, x.m_a.Limbs(), t[0].Limbs()); // a c + b (-2d)
    detail::MulSumWideAdx<P, 4, 0>(z.im.v, x.m_a.Limbs(), y.m_a.Limbs()); // a d + b c
}
#endif

// ac, bd, (a + b)(c + d) unreduced; ad + bc = (a + b)(c + d) - ac - bd and ac - 2bd modulo q R.
template <class P> inline void Fp2T<P>::MulWideKaratsuba(Wide& z, const Fp2T& x, const Fp2T& y) {
    typename Fp::Wide bd;
    Fp s, t;
    Fp::MulWide(z.re, x.m_a, y.m_a);
    Fp::MulWide(bd, x.m_b, y.m_b);
    Fp::Add(s, x.m_a, x.m_b);
    Fp::Add(t, y.m_a, y.m_b);
    Fp::MulWide(z.im, s, t);
    Fp::WideSub(z.im, z.im, z.re);
    Fp::WideSub(z.im, z.im, bd);
    Fp::WideSub(z.re, z.re, bd);
    Fp::WideSub(z.re, z.re, bd);
}

template <class P> inline void Fp2T<P>::MulLazy(Fp2T& z, const Fp2T& x, const Fp2T& y) {
    Wide t;
    MulWide(t, x, y);
    Reduce(z, t);
}

// (a + bi)(c + di) = (ac - 2bd) + ((a + b)(c + d) - ac - bd) i
template <class P> inline void Fp2T<P>::MulPlain(Fp2T& z, const Fp2T& x, const Fp2T& y) {
    Fp ac, bd, s, t;
    Fp::Mul(ac, x.m_a, y.m_a);
    Fp::Mul(bd, x.m_b, y.m_b);
    Fp::Add(s, x.m_a, x.m_b);
    Fp::Add(t, y.m_a, y.m_b);
    Fp::Mul(s, s, t);
    Fp::Sub(s, s, ac);
    Fp::Sub(z.m_b, s, bd);
    Fp::Dbl(bd, bd);
    Fp::Sub(z.m_a, ac, bd);
}

// (a + bi)^2 = ((a + b)(a - 2b) + ab) + 2ab i
template <class P> void Fp2T<P>::Sqr(Fp2T& z, const Fp2T& x) {
    Fp ab, s, t;
    Fp::Mul(ab, x.m_a, x.m_b);
    Fp::Add(s, x.m_a, x.m_b);
    Fp::Sub(t, x.m_a, x.m_b);
    Fp::Sub(t, t, x.m_b);
    Fp::Mul(s, s, t);
    Fp::Add(z.m_a, s, ab);
    Fp::Dbl(z.m_b, ab);
}

template <class P> inline void Fp2T<P>::MulFp(Fp2T& z, const Fp2T& x, const Fp& s) {
    Fp::Mul(z.m_a, x.m_a, s);
    Fp::Mul(z.m_b, x.m_b, s);
}

// (a + bi) i = -2b + a i
template <class P> inline void Fp2T<P>::MulI(Fp2T& z, const Fp2T& x) {
    Fp minusTwoB;
    Fp::NegDbl(minusTwoB, x.m_b);
    z.m_b = x.m_a;
    z.m_a = minusTwoB;
}

template <class P> inline void Fp2T<P>::AddMulI(Fp2T& z, const Fp2T& x, const Fp2T& y) {
    Fp twoB;
    Fp::Dbl(twoB, y.m_b);
    Fp::Sub(z.m_a, x.m_a, twoB);
    Fp::Add(z.m_b, x.m_b, y.m_a);
}

template <class P> inline void Fp2T<P>::SubMulI(Fp2T& z, const Fp2T& x, const Fp2T& y) {
    Fp twoB;
    Fp::Dbl(twoB, y.m_b);
    Fp::Add(z.m_a, x.m_a, twoB);
    Fp::Sub(z.m_b, x.m_b, y.m_a);
}

// 1 / (a + bi) = (a - bi) / (a^2 + 2b^2)
template <class P> Fp2T<P> Fp2T<P>::InversePublic() const {
    Fp norm = m_a.Square();
    const Fp b2 = m_b.Square();
    norm += b2;
    norm += b2;
    const Fp inv = norm.InversePublic();
    return Fp2T(m_a * inv, -(m_b * inv));
}

template <class P> Fp2T<P> Fp2T<P>::Inverse() const {
    Fp norm = m_a.Square();
    const Fp b2 = m_b.Square();
    norm += b2;
    norm += b2;
    const Fp inv = norm.Inverse();
    return Fp2T(m_a * inv, -(m_b * inv));
}

template <class P> Fp2T<P> Fp2T<P>::PowPublic(const Big& e) const {
    Fp2T result = One();
    for (int i = e.Bits() - 1; i >= 0; --i) {
        Sqr(result, result);
        if (e.Bit(i)) {
            Mul(result, result, *this);
        }
    }
    return result;
}

} // namespace arith

} // namespace quorvane
