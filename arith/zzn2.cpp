// ZZn2: Fp2 = Fp[i]/(i^2 + 2). The arithmetic is inline in zzn2.h; the inverse and powers are here.
#include "arith/zzn2.h"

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
