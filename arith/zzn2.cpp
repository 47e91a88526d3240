// ZZn2: Fp2 = Fp[i]/(i^2 + 2).
#include "arith/zzn2.h"

void ZZn2::Add(ZZn2& z, const ZZn2& x, const ZZn2& y) {
    ZZn::Add(z.m_a, x.m_a, y.m_a);
    ZZn::Add(z.m_b, x.m_b, y.m_b);
}

void ZZn2::Sub(ZZn2& z, const ZZn2& x, const ZZn2& y) {
    ZZn::Sub(z.m_a, x.m_a, y.m_a);
    ZZn::Sub(z.m_b, x.m_b, y.m_b);
}

void ZZn2::Neg(ZZn2& z, const ZZn2& x) {
    ZZn::Neg(z.m_a, x.m_a);
    ZZn::Neg(z.m_b, x.m_b);
}

// (a + bi)(c + di) = (ac - 2bd) + ((a + b)(c + d) - ac - bd) i
void ZZn2::Mul(ZZn2& z, const ZZn2& x, const ZZn2& y) {
    ZZn ac, bd, s, t;
    ZZn::Mul(ac, x.m_a, y.m_a);
    ZZn::Mul(bd, x.m_b, y.m_b);
    ZZn::Add(s, x.m_a, x.m_b);
    ZZn::Add(t, y.m_a, y.m_b);
    ZZn::Mul(s, s, t);
    ZZn::Sub(s, s, ac);
    ZZn::Sub(z.m_b, s, bd);
    ZZn::Add(bd, bd, bd);
    ZZn::Sub(z.m_a, ac, bd);
}

// (a + bi)^2 = ((a + b)(a - 2b) + ab) + 2ab i
void ZZn2::Sqr(ZZn2& z, const ZZn2& x) {
    ZZn ab, s, t;
    ZZn::Mul(ab, x.m_a, x.m_b);
    ZZn::Add(s, x.m_a, x.m_b);
    ZZn::Sub(t, x.m_a, x.m_b);
    ZZn::Sub(t, t, x.m_b);
    ZZn::Mul(s, s, t);
    ZZn::Add(z.m_a, s, ab);
    ZZn::Add(z.m_b, ab, ab);
}

void ZZn2::MulFp(ZZn2& z, const ZZn2& x, const ZZn& s) {
    ZZn::Mul(z.m_a, x.m_a, s);
    ZZn::Mul(z.m_b, x.m_b, s);
}

// (a + bi) i = -2b + a i
void ZZn2::MulI(ZZn2& z, const ZZn2& x) {
    ZZn minusTwoB;
    ZZn::Add(minusTwoB, x.m_b, x.m_b);
    ZZn::Neg(minusTwoB, minusTwoB);
    z.m_b = x.m_a;
    z.m_a = minusTwoB;
}

// 1 / (a + bi) = (a - bi) / (a^2 + 2b^2)
ZZn2 ZZn2::Inverse() const {
    ZZn norm = m_a.Square();
    const ZZn b2 = m_b.Square();
    norm += b2;
    norm += b2;
    const ZZn inv = norm.Inverse();
    return ZZn2(m_a * inv, -(m_b * inv));
}

ZZn2 ZZn2::Pow(const Big& e) const {
    ZZn2 result = One();
    for (int i = e.Bits() - 1; i >= 0; --i) {
        Sqr(result, result);
        if (e.Bit(i)) {
            Mul(result, result, *this);
        }
    }
    return result;
}
