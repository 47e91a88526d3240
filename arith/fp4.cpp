// Fp4 = Fp2[v]/(v^2 - i).
#include "arith/fp4.h"

void Fp4::Add(Fp4& z, const Fp4& x, const Fp4& y) {
    ZZn2::Add(z.m_a, x.m_a, y.m_a);
    ZZn2::Add(z.m_b, x.m_b, y.m_b);
}

void Fp4::Sub(Fp4& z, const Fp4& x, const Fp4& y) {
    ZZn2::Sub(z.m_a, x.m_a, y.m_a);
    ZZn2::Sub(z.m_b, x.m_b, y.m_b);
}

void Fp4::Neg(Fp4& z, const Fp4& x) {
    ZZn2::Neg(z.m_a, x.m_a);
    ZZn2::Neg(z.m_b, x.m_b);
}

// (a + bv)(c + dv) = (ac + bd i) + ((a + b)(c + d) - ac - bd) v
void Fp4::Mul(Fp4& z, const Fp4& x, const Fp4& y) {
    ZZn2 ac, bd, s, t;
    ZZn2::Mul(ac, x.m_a, y.m_a);
    ZZn2::Mul(bd, x.m_b, y.m_b);
    ZZn2::Add(s, x.m_a, x.m_b);
    ZZn2::Add(t, y.m_a, y.m_b);
    ZZn2::Mul(s, s, t);
    ZZn2::Sub(s, s, ac);
    ZZn2::Sub(z.m_b, s, bd);
    ZZn2::MulI(bd, bd);
    ZZn2::Add(z.m_a, ac, bd);
}

// (a + bv)^2 = (a^2 + b^2 i) + 2ab v, where a^2 + b^2 i = (a + b)(a + b i) - ab - ab i:
// two Fp2 products instead of three.
void Fp4::Sqr(Fp4& z, const Fp4& x) {
    ZZn2 ab, s, t, abI;
    ZZn2::Mul(ab, x.m_a, x.m_b);
    ZZn2::Add(s, x.m_a, x.m_b);
    ZZn2::MulI(t, x.m_b);
    ZZn2::Add(t, t, x.m_a);
    ZZn2::Mul(s, s, t);
    ZZn2::MulI(abI, ab);
    ZZn2::Sub(s, s, ab);
    ZZn2::Sub(z.m_a, s, abI);
    ZZn2::Add(z.m_b, ab, ab);
}

void Fp4::MulFp2(Fp4& z, const Fp4& x, const ZZn2& s) {
    ZZn2::Mul(z.m_a, x.m_a, s);
    ZZn2::Mul(z.m_b, x.m_b, s);
}

// (a + bv) v = b i + a v
void Fp4::Tx(Fp4& z, const Fp4& x) {
    ZZn2 bi;
    ZZn2::MulI(bi, x.m_b);
    z.m_b = x.m_a;
    z.m_a = bi;
}

// 1 / (a + bv) = (a - bv) / (a^2 - b^2 i)
Fp4 Fp4::Inverse() const {
    ZZn2 norm = m_a.Square() - m_b.Square().MulI();
    const ZZn2 inv = norm.Inverse();
    return Fp4(m_a * inv, -(m_b * inv));
}
