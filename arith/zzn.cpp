// ZZn: Fp in Montgomery form on four fixed limbs. The product, square, addition, subtraction, negation and
// doubling are inline in zzn.h; conversions, inverse and powers are here.
#include "arith/zzn.h"

#include "arith/detail/state.h"

namespace {

using arith::detail::State;

} // namespace

ZZn::ZZn(const Big& value) {
    const Big reduced = Big::Mod(value, State().q);
    reduced.ToLimbs4(m_v);
    // x R = (x)(R^2) R^-1
    arith::detail::MontgomeryMul(m_v, m_v, State().r2);
}

ZZn::ZZn(long value) : ZZn(Big(value)) {}

ZZn ZZn::One() {
    return FromMontgomeryLimbs(State().r1);
}

Big ZZn::ToBig() const {
    static const std::uint64_t kOne[4] = {1, 0, 0, 0};
    std::uint64_t plain[4];
    // (x R)(1) R^-1 = x
    arith::detail::MontgomeryMul(plain, m_v, kOne);
    Big value = Big::FromLimbs4(plain);
    plain[0] = plain[1] = plain[2] = plain[3] = 0;
    return value;
}

bool ZZn::IsOne() const {
    const std::uint64_t* one = State().r1;
    return m_v[0] == one[0] && m_v[1] == one[1] && m_v[2] == one[2] && m_v[3] == one[3];
}

ZZn ZZn::Inverse() const {
    if (IsZero()) {
        return ZZn();
    }
    Big inverse;
    if (!Big::InverseMod(ToBig(), State().q, inverse)) {
        return ZZn();
    }
    return ZZn(inverse);
}

ZZn ZZn::Pow(const Big& e) const {
    ZZn result = One();
    for (int i = e.Bits() - 1; i >= 0; --i) {
        Sqr(result, result);
        if (e.Bit(i)) {
            Mul(result, result, *this);
        }
    }
    return result;
}

// Atkin's square root for q = 5 (mod 8): v = (2x)^((q - 5)/8), j = 2x v^2 (a square root of -1),
// root = x v (j - 1). The result is checked, so a non-residue (or another modulus) gives false.
bool ZZn::Sqrt(ZZn& root) const {
    if (IsZero()) {
        root = ZZn();
        return true;
    }
    const Big& q = State().q;
    const ZZn twoX = Dbl();
    const ZZn v = twoX.Pow((q - Big(5)) / Big(8));
    const ZZn j = twoX * v.Square();
    const ZZn candidate = *this * v * (j - One());
    if (!(candidate.Square() == *this)) {
        return false;
    }
    root = candidate;
    return true;
}

ZZn ZZn::FromMontgomeryLimbs(const std::uint64_t limbs[4]) {
    ZZn z;
    for (int i = 0; i < 4; ++i) {
        z.m_v[i] = limbs[i];
    }
    return z;
}

void ZZn::Wipe() {
    volatile std::uint64_t* p = m_v;
    for (int i = 0; i < 4; ++i) {
        p[i] = 0;
    }
}
