#pragma once
// ZZn2: element a + b*i of Fp2 = Fp[i]/(i^2 + 2); a is the real part, b the i-coefficient.
#include "arith/zzn.h"

class ZZn2 {
public:
    ZZn2() = default;
    ZZn2(const ZZn& a, const ZZn& b) : m_a(a), m_b(b) {}
    ZZn2(const Big& a, const Big& b) : m_a(a), m_b(b) {}
    explicit ZZn2(const ZZn& a) : m_a(a) {}

    const ZZn& real() const { return m_a; }
    const ZZn& imag() const { return m_b; }
    ZZn& real() { return m_a; }
    ZZn& imag() { return m_b; }
    void Get(Big& a, Big& b) const {
        a = m_a.ToBig();
        b = m_b.ToBig();
    }

    bool IsZero() const { return m_a.IsZero() && m_b.IsZero(); }
    bool IsOne() const { return m_a.IsOne() && m_b.IsZero(); }
    static ZZn2 One() { return ZZn2(ZZn::One(), ZZn()); }

    // Output-first core; z may alias x or y.
    static void Add(ZZn2& z, const ZZn2& x, const ZZn2& y);
    static void Sub(ZZn2& z, const ZZn2& x, const ZZn2& y);
    static void Neg(ZZn2& z, const ZZn2& x);
    static void Dbl(ZZn2& z, const ZZn2& x);
    // (a + bi)(c + di) = (ac - 2bd) + ((a + b)(c + d) - ac - bd) i: three Fp products.
    static void Mul(ZZn2& z, const ZZn2& x, const ZZn2& y);
    // (a + bi)^2 = ((a + b)(a - 2b) + ab) + 2ab i: two Fp products.
    static void Sqr(ZZn2& z, const ZZn2& x);
    static void MulFp(ZZn2& z, const ZZn2& x, const ZZn& s);
    // x * i = -2b + a i
    static void MulI(ZZn2& z, const ZZn2& x);
    // z = x + y i = (x.a - 2 y.b) + (x.b + y.a) i and z = x - y i, without forming y i: three Fp
    // operations instead of five. z may alias x but not y.
    static void AddMulI(ZZn2& z, const ZZn2& x, const ZZn2& y);
    static void SubMulI(ZZn2& z, const ZZn2& x, const ZZn2& y);
    // z = conj(x) = a - b i
    static void Conj(ZZn2& z, const ZZn2& x);

    ZZn2& operator+=(const ZZn2& o) {
        Add(*this, *this, o);
        return *this;
    }
    ZZn2& operator-=(const ZZn2& o) {
        Sub(*this, *this, o);
        return *this;
    }
    ZZn2& operator*=(const ZZn2& o) {
        Mul(*this, *this, o);
        return *this;
    }
    friend ZZn2 operator+(const ZZn2& x, const ZZn2& y) {
        ZZn2 z;
        Add(z, x, y);
        return z;
    }
    friend ZZn2 operator-(const ZZn2& x, const ZZn2& y) {
        ZZn2 z;
        Sub(z, x, y);
        return z;
    }
    friend ZZn2 operator*(const ZZn2& x, const ZZn2& y) {
        ZZn2 z;
        Mul(z, x, y);
        return z;
    }
    friend ZZn2 operator*(const ZZn2& x, const ZZn& s) {
        ZZn2 z;
        MulFp(z, x, s);
        return z;
    }
    ZZn2 operator-() const {
        ZZn2 z;
        Neg(z, *this);
        return z;
    }
    friend bool operator==(const ZZn2& x, const ZZn2& y) { return x.m_a == y.m_a && x.m_b == y.m_b; }

    ZZn2 Square() const {
        ZZn2 z;
        Sqr(z, *this);
        return z;
    }
    ZZn2 Dbl() const {
        ZZn2 z;
        Dbl(z, *this);
        return z;
    }
    ZZn2 MulI() const {
        ZZn2 z;
        MulI(z, *this);
        return z;
    }
    ZZn2 Conj() const {
        ZZn2 z;
        Conj(z, *this);
        return z;
    }
    ZZn2 Inverse() const;         // (a - b i) / (a^2 + 2 b^2); 0 for 0
    ZZn2 Pow(const Big& e) const; // e >= 0
    void Wipe() {
        m_a.Wipe();
        m_b.Wipe();
    }
    // z <- x where mask is all ones (ZZn::Select).
    static void Select(ZZn2& z, const ZZn2& x, std::uint64_t mask) {
        ZZn::Select(z.m_a, x.m_a, mask);
        ZZn::Select(z.m_b, x.m_b, mask);
    }

private:
    ZZn m_a;
    ZZn m_b;
};

// The arithmetic inline, so that it merges into the Fp4 and Fp12 code.
inline void ZZn2::Add(ZZn2& z, const ZZn2& x, const ZZn2& y) {
    ZZn::Add(z.m_a, x.m_a, y.m_a);
    ZZn::Add(z.m_b, x.m_b, y.m_b);
}

inline void ZZn2::Sub(ZZn2& z, const ZZn2& x, const ZZn2& y) {
    ZZn::Sub(z.m_a, x.m_a, y.m_a);
    ZZn::Sub(z.m_b, x.m_b, y.m_b);
}

inline void ZZn2::Neg(ZZn2& z, const ZZn2& x) {
    ZZn::Neg(z.m_a, x.m_a);
    ZZn::Neg(z.m_b, x.m_b);
}

inline void ZZn2::Dbl(ZZn2& z, const ZZn2& x) {
    ZZn::Dbl(z.m_a, x.m_a);
    ZZn::Dbl(z.m_b, x.m_b);
}

inline void ZZn2::Conj(ZZn2& z, const ZZn2& x) {
    z.m_a = x.m_a;
    ZZn::Neg(z.m_b, x.m_b);
}

// (a + bi)(c + di) = (ac - 2bd) + ((a + b)(c + d) - ac - bd) i
inline void ZZn2::Mul(ZZn2& z, const ZZn2& x, const ZZn2& y) {
    ZZn ac, bd, s, t;
    ZZn::Mul(ac, x.m_a, y.m_a);
    ZZn::Mul(bd, x.m_b, y.m_b);
    ZZn::Add(s, x.m_a, x.m_b);
    ZZn::Add(t, y.m_a, y.m_b);
    ZZn::Mul(s, s, t);
    ZZn::Sub(s, s, ac);
    ZZn::Sub(z.m_b, s, bd);
    ZZn::Dbl(bd, bd);
    ZZn::Sub(z.m_a, ac, bd);
}

// (a + bi)^2 = ((a + b)(a - 2b) + ab) + 2ab i
inline void ZZn2::Sqr(ZZn2& z, const ZZn2& x) {
    ZZn ab, s, t;
    ZZn::Mul(ab, x.m_a, x.m_b);
    ZZn::Add(s, x.m_a, x.m_b);
    ZZn::Sub(t, x.m_a, x.m_b);
    ZZn::Sub(t, t, x.m_b);
    ZZn::Mul(s, s, t);
    ZZn::Add(z.m_a, s, ab);
    ZZn::Dbl(z.m_b, ab);
}

inline void ZZn2::MulFp(ZZn2& z, const ZZn2& x, const ZZn& s) {
    ZZn::Mul(z.m_a, x.m_a, s);
    ZZn::Mul(z.m_b, x.m_b, s);
}

// (a + bi) i = -2b + a i
inline void ZZn2::MulI(ZZn2& z, const ZZn2& x) {
    ZZn minusTwoB;
    ZZn::Dbl(minusTwoB, x.m_b);
    ZZn::Neg(minusTwoB, minusTwoB);
    z.m_b = x.m_a;
    z.m_a = minusTwoB;
}

inline void ZZn2::AddMulI(ZZn2& z, const ZZn2& x, const ZZn2& y) {
    ZZn twoB;
    ZZn::Dbl(twoB, y.m_b);
    ZZn::Sub(z.m_a, x.m_a, twoB);
    ZZn::Add(z.m_b, x.m_b, y.m_a);
}

inline void ZZn2::SubMulI(ZZn2& z, const ZZn2& x, const ZZn2& y) {
    ZZn twoB;
    ZZn::Dbl(twoB, y.m_b);
    ZZn::Add(z.m_a, x.m_a, twoB);
    ZZn::Sub(z.m_b, x.m_b, y.m_a);
}
