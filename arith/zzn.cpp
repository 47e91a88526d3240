// ZZn: Fp in Montgomery form on four fixed limbs. The product and square are inline in zzn.h; addition and
// subtraction use GMP's mpn routines on the fixed limbs, so nothing here allocates.
#include "arith/zzn.h"

#include <gmp.h>

#include "arith/detail/state.h"

static_assert(sizeof(mp_limb_t) == sizeof(std::uint64_t), "ZZn's limbs are GMP limbs");

namespace {

using arith::detail::g_montgomery;
using arith::detail::State;

mp_limb_t* L(std::uint64_t* v) {
    return reinterpret_cast<mp_limb_t*>(v);
}
const mp_limb_t* L(const std::uint64_t* v) {
    return reinterpret_cast<const mp_limb_t*>(v);
}

// z = mask ? a : b, limb by limb (mask all ones or zero). Kept to 64-bit operations: the limbs were just
// stored one by one by mpn code, and 128-bit vector loads of them would miss store forwarding (about 3 ns).
void Select(std::uint64_t z[4], std::uint64_t mask, const std::uint64_t a[4], const std::uint64_t b[4]) {
    std::uint64_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
    std::uint64_t b0 = b[0], b1 = b[1], b2 = b[2], b3 = b[3];
    // The empty asm keeps the values in general registers, so the compiler cannot merge the loads.
    asm("" : "+r"(a0), "+r"(a1), "+r"(a2), "+r"(a3));
    asm("" : "+r"(b0), "+r"(b1), "+r"(b2), "+r"(b3));
    z[0] = (a0 & mask) | (b0 & ~mask);
    z[1] = (a1 & mask) | (b1 & ~mask);
    z[2] = (a2 & mask) | (b2 & ~mask);
    z[3] = (a3 & mask) | (b3 & ~mask);
}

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

void ZZn::Add(ZZn& z, const ZZn& x, const ZZn& y) {
    std::uint64_t sum[4];
    std::uint64_t reduced[4];
    const mp_limb_t carry = mpn_add_n(L(sum), L(x.m_v), L(y.m_v), 4);
    const mp_limb_t borrow = mpn_sub_n(L(reduced), L(sum), L(g_montgomery.q), 4);
    // The sum (carry : sum) is below 2q; take sum - q unless the subtraction borrowed without the carry.
    const std::uint64_t keepSum = 0 - static_cast<std::uint64_t>(borrow & (carry ^ 1));
    Select(z.m_v, keepSum, sum, reduced);
}

void ZZn::Sub(ZZn& z, const ZZn& x, const ZZn& y) {
    std::uint64_t correction[4];
    const mp_limb_t borrow = mpn_sub_n(L(z.m_v), L(x.m_v), L(y.m_v), 4);
    // Add q back exactly when x < y.
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(borrow);
    for (int i = 0; i < 4; ++i) {
        correction[i] = g_montgomery.q[i] & mask;
    }
    mpn_add_n(L(z.m_v), L(z.m_v), L(correction), 4);
}

// -x = q - x for x != 0, and 0 - 0 for x = 0.
void ZZn::Neg(ZZn& z, const ZZn& x) {
    std::uint64_t maskedQ[4];
    const std::uint64_t nonZero = 0 - static_cast<std::uint64_t>(!x.IsZero());
    for (int i = 0; i < 4; ++i) {
        maskedQ[i] = g_montgomery.q[i] & nonZero;
    }
    mpn_sub_n(L(z.m_v), L(maskedQ), L(x.m_v), 4);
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
