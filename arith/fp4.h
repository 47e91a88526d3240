#pragma once
// Fp4: element a + b*v of Fp4 = Fp2[v]/(v^2 - i); a is the low half, b the high half.
#include "arith/zzn2.h"

class Fp4 {
public:
    Fp4() = default;
    Fp4(const ZZn2& a, const ZZn2& b) : m_a(a), m_b(b) {}
    explicit Fp4(const ZZn2& a) : m_a(a) {}
    explicit Fp4(const ZZn& a) : m_a(a) {}

    static Fp4 One() { return Fp4(ZZn2::One()); }
    void Set(const ZZn2& a, const ZZn2& b) {
        m_a = a;
        m_b = b;
    }
    void SetH(const ZZn2& b) {
        m_a = ZZn2();
        m_b = b;
    } // a = 0, b = y
    const ZZn2& a() const { return m_a; }
    const ZZn2& b() const { return m_b; }
    ZZn2& a() { return m_a; }
    ZZn2& b() { return m_b; }

    bool IsZero() const { return m_a.IsZero() && m_b.IsZero(); }
    bool IsOne() const { return m_a.IsOne() && m_b.IsZero(); }

    // Output-first core; z may alias x or y.
    static void Add(Fp4& z, const Fp4& x, const Fp4& y);
    static void Sub(Fp4& z, const Fp4& x, const Fp4& y);
    static void Neg(Fp4& z, const Fp4& x);
    // (a + bv)(c + dv) = (ac + bd i) + ((a + b)(c + d) - ac - bd) v: three Fp2 products.
    static void Mul(Fp4& z, const Fp4& x, const Fp4& y);
    // (a + bv)^2 with two Fp2 products and one Fp2 squaring-free combination; equal to Mul(z, x, x).
    static void Sqr(Fp4& z, const Fp4& x);
    static void MulFp2(Fp4& z, const Fp4& x, const ZZn2& s); // smul
    // tx: (a + bv) v = b i + a v
    static void Tx(Fp4& z, const Fp4& x);
    // z = x + tx(y) and z = x - tx(y), without forming tx(y). z may alias x but not y.
    static void AddTx(Fp4& z, const Fp4& x, const Fp4& y);
    static void SubTx(Fp4& z, const Fp4& x, const Fp4& y);
    static void Dbl(Fp4& z, const Fp4& x);
    static void Conj(Fp4& z, const Fp4& x); // a - b v
    // z = conj(a) + conj(b) f v (conj of Fp2), the Frobenius step of PowQ.
    static void PowQ(Fp4& z, const Fp4& x, const ZZn2& f);

    Fp4& operator+=(const Fp4& o) {
        Add(*this, *this, o);
        return *this;
    }
    Fp4& operator-=(const Fp4& o) {
        Sub(*this, *this, o);
        return *this;
    }
    Fp4& operator*=(const Fp4& o) {
        Mul(*this, *this, o);
        return *this;
    }
    friend Fp4 operator+(const Fp4& x, const Fp4& y) {
        Fp4 z;
        Add(z, x, y);
        return z;
    }
    friend Fp4 operator-(const Fp4& x, const Fp4& y) {
        Fp4 z;
        Sub(z, x, y);
        return z;
    }
    friend Fp4 operator*(const Fp4& x, const Fp4& y) {
        Fp4 z;
        Mul(z, x, y);
        return z;
    }
    friend Fp4 operator*(const Fp4& x, const ZZn2& s) {
        Fp4 z;
        MulFp2(z, x, s);
        return z;
    }
    Fp4 operator-() const {
        Fp4 z;
        Neg(z, *this);
        return z;
    }
    friend bool operator==(const Fp4& x, const Fp4& y) { return x.m_a == y.m_a && x.m_b == y.m_b; }

    Fp4 Square() const {
        Fp4 z;
        Sqr(z, *this);
        return z;
    }
    Fp4 Tx() const {
        Fp4 z;
        Tx(z, *this);
        return z;
    }
    Fp4 Conj() const {
        Fp4 z;
        Conj(z, *this);
        return z;
    }
    Fp4 Inverse() const; // (a - b v) / (a^2 - b^2 i); 0 for 0
    // Frobenius step: a -> conj(a), b -> conj(b) * f (conj of Fp2).
    Fp4 PowQ(const ZZn2& f) const {
        Fp4 z;
        PowQ(z, *this, f);
        return z;
    }
    void Wipe() {
        m_a.Wipe();
        m_b.Wipe();
    }
    // z <- x where mask is all ones (ZZn::Select).
    static void Select(Fp4& z, const Fp4& x, std::uint64_t mask) {
        ZZn2::Select(z.m_a, x.m_a, mask);
        ZZn2::Select(z.m_b, x.m_b, mask);
    }

private:
    ZZn2 m_a;
    ZZn2 m_b;
};

// The arithmetic inline, so that it merges into the Fp12 code.
inline void Fp4::Add(Fp4& z, const Fp4& x, const Fp4& y) {
    ZZn2::Add(z.m_a, x.m_a, y.m_a);
    ZZn2::Add(z.m_b, x.m_b, y.m_b);
}

inline void Fp4::Sub(Fp4& z, const Fp4& x, const Fp4& y) {
    ZZn2::Sub(z.m_a, x.m_a, y.m_a);
    ZZn2::Sub(z.m_b, x.m_b, y.m_b);
}

inline void Fp4::Neg(Fp4& z, const Fp4& x) {
    ZZn2::Neg(z.m_a, x.m_a);
    ZZn2::Neg(z.m_b, x.m_b);
}

inline void Fp4::Dbl(Fp4& z, const Fp4& x) {
    ZZn2::Dbl(z.m_a, x.m_a);
    ZZn2::Dbl(z.m_b, x.m_b);
}

inline void Fp4::Conj(Fp4& z, const Fp4& x) {
    z.m_a = x.m_a;
    ZZn2::Neg(z.m_b, x.m_b);
}

// (a + bv)(c + dv) = (ac + bd i) + ((a + b)(c + d) - ac - bd) v
inline void Fp4::Mul(Fp4& z, const Fp4& x, const Fp4& y) {
    ZZn2 ac, bd, s, t;
    ZZn2::Mul(ac, x.m_a, y.m_a);
    ZZn2::Mul(bd, x.m_b, y.m_b);
    ZZn2::Add(s, x.m_a, x.m_b);
    ZZn2::Add(t, y.m_a, y.m_b);
    ZZn2::Mul(s, s, t);
    ZZn2::Sub(s, s, ac);
    ZZn2::Sub(z.m_b, s, bd);
    ZZn2::AddMulI(z.m_a, ac, bd);
}

// (a + bv)^2 = (a^2 + b^2 i) + 2ab v, where a^2 + b^2 i = (a + b)(a + b i) - ab - ab i:
// two Fp2 products instead of three.
inline void Fp4::Sqr(Fp4& z, const Fp4& x) {
    ZZn2 ab, s, t;
    ZZn2::Mul(ab, x.m_a, x.m_b);
    ZZn2::Add(s, x.m_a, x.m_b);
    ZZn2::AddMulI(t, x.m_a, x.m_b);
    ZZn2::Mul(s, s, t);
    ZZn2::Sub(s, s, ab);
    ZZn2::SubMulI(z.m_a, s, ab);
    ZZn2::Dbl(z.m_b, ab);
}

inline void Fp4::MulFp2(Fp4& z, const Fp4& x, const ZZn2& s) {
    ZZn2::Mul(z.m_a, x.m_a, s);
    ZZn2::Mul(z.m_b, x.m_b, s);
}

// (a + bv) v = b i + a v
inline void Fp4::Tx(Fp4& z, const Fp4& x) {
    ZZn2 bi;
    ZZn2::MulI(bi, x.m_b);
    z.m_b = x.m_a;
    z.m_a = bi;
}

inline void Fp4::AddTx(Fp4& z, const Fp4& x, const Fp4& y) {
    ZZn2::AddMulI(z.m_a, x.m_a, y.m_b);
    ZZn2::Add(z.m_b, x.m_b, y.m_a);
}

inline void Fp4::SubTx(Fp4& z, const Fp4& x, const Fp4& y) {
    ZZn2::SubMulI(z.m_a, x.m_a, y.m_b);
    ZZn2::Sub(z.m_b, x.m_b, y.m_a);
}

inline void Fp4::PowQ(Fp4& z, const Fp4& x, const ZZn2& f) {
    ZZn2::Conj(z.m_a, x.m_a);
    ZZn2::Conj(z.m_b, x.m_b);
    ZZn2::Mul(z.m_b, z.m_b, f);
}
