// Fp4 = Fp2[v]/(v^2 - i). The arithmetic is inline in fp4.h; the inverse is here.
#include "arith/fp4.h"

// 1 / (a + bv) = (a - bv) / (a^2 - b^2 i)
Fp4 Fp4::Inverse() const {
    ZZn2 norm = m_a.Square() - m_b.Square().MulI();
    const ZZn2 inv = norm.Inverse();
    return Fp4(m_a * inv, -(m_b * inv));
}
