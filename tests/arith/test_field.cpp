// SPDX-License-Identifier: Apache-2.0
// FpT against mpz arithmetic for six moduli, each a field parameter type of its own (the same template as
// ZZn), its compile-time constants, the moduli the types refuse, and the algebra of ZZn2 and Fp4.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <gmp.h>
#include <gtest/gtest.h>

#include "arith/detail/montgomery.h"
#include "arith/ecn.h"
#include "arith/ecn2.h"
#include "arith/fp4.h"
#include "arith/fpt.h"
#include "arith/zzn.h"
#include "arith/zzn2.h"
#include "arith_test_util.h"
#include "common/vector_file.h"

using namespace quorvane;

namespace {

using arithtest::HexBig;
using arithtest::Mpz;
using arithtest::Random;

// Reference arithmetic modulo q with mpz.
Big RefMod(const Big& a, const Big& q) {
    Big r;
    mpz_mod(Mpz(r), Mpz(a), Mpz(q));
    return r;
}

Big RefMul(const Big& a, const Big& b, const Big& q) {
    Big r;
    mpz_mul(Mpz(r), Mpz(a), Mpz(b));
    mpz_mod(Mpz(r), Mpz(r), Mpz(q));
    return r;
}

Big R256() {
    return Big::Pow(Big(2), 256);
}

// The limbs of an element must be the Montgomery form x R mod q.
template <class P> Big MontgomeryValue(const arith::FpT<P>& z) {
    return Big::FromLimbs4(z.Limbs());
}

// The system's q; the largest prime below 2^256 that is 5 mod 8 (every limb full, so the product's carry
// word is exercised); primes of 130 and 193 bits; and the two smallest primes that are 5 mod 8. Each names its
// modulus twice: as the limbs the type is built from and as the hexadecimal text the test checks them by.
struct SystemModulus {
    static constexpr arith::Limbs4 kModulus = arith::SM9Fq::kModulus;
    static constexpr const char* kHex = "B640000002A3A6F1D603AB4FF58EC74521F2934B1A7AEEDBE56F9B27E351457D";
};
struct Full256 {
    static constexpr arith::Limbs4 kModulus = {0xFFFFFFFFFFFFFE4Dull, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull,
                                               0xFFFFFFFFFFFFFFFFull};
    static constexpr const char* kHex = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFE4D";
};
struct P130 {
    static constexpr arith::Limbs4 kModulus = {0xFFFFFFFFFFFFFFE5ull, 0xFFFFFFFFFFFFFFFFull, 3, 0};
    static constexpr const char* kHex = "3FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFE5";
};
struct P193 {
    static constexpr arith::Limbs4 kModulus = {0x85, 0, 0, 1};
    static constexpr const char* kHex = "1000000000000000000000000000000000000000000000085";
};
struct Five {
    static constexpr arith::Limbs4 kModulus = {5, 0, 0, 0};
    static constexpr const char* kHex = "5";
};
struct Thirteen {
    static constexpr arith::Limbs4 kModulus = {13, 0, 0, 0};
    static constexpr const char* kHex = "D";
};

using Moduli = ::testing::Types<SystemModulus, Full256, P130, P193, Five, Thirteen>;

class ModulusNames {
public:
    template <class P> static std::string GetName(int) {
        if constexpr (std::is_same_v<P, SystemModulus>) {
            return "system";
        }
        if constexpr (std::is_same_v<P, Full256>) {
            return "full256";
        }
        if constexpr (std::is_same_v<P, P130>) {
            return "p130";
        }
        if constexpr (std::is_same_v<P, P193>) {
            return "p193";
        }
        if constexpr (std::is_same_v<P, Five>) {
            return "five";
        }
        return "thirteen";
    }
};

template <class P> class ZZnModulus : public ::testing::Test {
protected:
    using F = arith::FpT<P>;

    void SetUp() override {
        m_q = HexBig(P::kHex);
        ASSERT_NE(mpz_probab_prime_p(Mpz(m_q), 30), 0);
        ASSERT_EQ(F::Modulus(), m_q);
    }

    // Edge inputs: 0, 1, 2, q-2, q-1, q, q+1, 2q-1, 2^256-1, and negative values.
    std::vector<Big> EdgeValues() const {
        return {Big(0),          Big(1),  Big(2),          m_q - Big(2),
                m_q - Big(1),    m_q,     m_q + Big(1),    m_q + m_q - Big(1),
                R256() - Big(1), Big(-1), -(m_q + Big(3)), R256() - m_q};
    }

    Big m_q;
};

TYPED_TEST_SUITE(ZZnModulus, Moduli, ModulusNames);

TYPED_TEST(ZZnModulus, CompileTimeConstantsMatchMpz) {
    using C = arith::FieldConstants<TypeParam>;
    const Big& q = this->m_q;
    EXPECT_EQ(Big::FromLimbs4(C::kQ.data()), q);
    EXPECT_EQ(Big::FromLimbs4(C::kR1.data()), RefMod(R256(), q));
    EXPECT_EQ(Big::FromLimbs4(C::kR2.data()), RefMul(R256(), R256(), q));
    // q (-q^-1) = -1 mod 2^64
    EXPECT_EQ(C::kQ[0] * C::kQInv, ~std::uint64_t{0});
    EXPECT_EQ(Big::FromLimbs4(C::kR3.data()), RefMod(R256() * R256() * R256(), q));
    EXPECT_EQ(Big::FromLimbs4(C::kAtkinExponent.data()), (q - Big(5)) / Big(8));
    // The compile-time conversion agrees with the run-time one.
    constexpr typename TestFixture::F seven = TestFixture::F::FromPlainLimbs(arith::Limbs4{7, 0, 0, 0});
    EXPECT_EQ(seven, typename TestFixture::F(7));
    constexpr typename TestFixture::F top = TestFixture::F::FromPlainLimbs(arith::Limbs4{~0ull, ~0ull, ~0ull, ~0ull});
    EXPECT_EQ(top, typename TestFixture::F(R256() - Big(1)));
}

TYPED_TEST(ZZnModulus, ConversionReducesAndHoldsTheMontgomeryForm) {
    using F = typename TestFixture::F;
    Random rng(0x5EED0001);
    std::vector<Big> values = this->EdgeValues();
    for (int i = 0; i < 50; ++i) {
        values.push_back(rng.Bits(256));
    }
    for (const Big& v : values) {
        const F z(v);
        EXPECT_EQ(z.ToBig(), RefMod(v, this->m_q)) << v.ToHex();
        EXPECT_EQ(MontgomeryValue(z), RefMul(RefMod(v, this->m_q), R256(), this->m_q)) << v.ToHex();
    }
    EXPECT_TRUE(F(this->m_q).IsZero());
    EXPECT_TRUE(F(this->m_q + Big(1)).IsOne());
    EXPECT_TRUE(F::One().IsOne());
    EXPECT_EQ(F::One().ToBig(), Big(1));
    EXPECT_EQ(F(-1L).ToBig(), this->m_q - Big(1));
}

TYPED_TEST(ZZnModulus, ProductAndSquareMatchMpz) {
    using F = typename TestFixture::F;
    Random rng(0x5EED0002);
    std::vector<Big> values = this->EdgeValues();
    for (int i = 0; i < 40; ++i) {
        values.push_back(rng.Bits(256));
    }
    for (const Big& a : values) {
        for (const Big& b : values) {
            const F x(a), y(b);
            const Big expected = RefMul(a, b, this->m_q);
            ASSERT_EQ((x * y).ToBig(), expected) << a.ToHex() << " * " << b.ToHex();
        }
        const F x(a);
        ASSERT_EQ(x.Square().ToBig(), RefMul(a, a, this->m_q)) << a.ToHex();
        // Aliased outputs.
        F z = x;
        F::Mul(z, z, z);
        ASSERT_EQ(z, x.Square());
        z = x;
        F::Sqr(z, z);
        ASSERT_EQ(z, x * x);
    }
}

TYPED_TEST(ZZnModulus, MontgomeryKernelOnRawLimbs) {
    using F = typename TestFixture::F;
    // On limbs a, b < q the product is a b R^-1 mod q, including the extreme limbs q - 1; squares too.
    Big rInv;
    ASSERT_TRUE(Big::InverseMod(R256(), this->m_q, rInv));
    Random rng(0x5EED0003);
    std::vector<Big> raw = {Big(0), Big(1), this->m_q - Big(1), this->m_q - Big(2)};
    for (int i = 0; i < 30; ++i) {
        raw.push_back(rng.Below(this->m_q));
    }
    for (const Big& a : raw) {
        for (const Big& b : raw) {
            std::uint64_t la[4], lb[4];
            a.ToLimbs4(la);
            b.ToLimbs4(lb);
            const F product = F::FromMontgomeryLimbs(la) * F::FromMontgomeryLimbs(lb);
            const Big expected = RefMul(RefMul(a, b, this->m_q), rInv, this->m_q);
            ASSERT_EQ(MontgomeryValue(product), expected) << a.ToHex() << " * " << b.ToHex();
            // The portable form of the kernel (the product on other architectures) agrees.
            std::uint64_t portable[4];
            arith::detail::MontgomeryMulPortable<TypeParam>(portable, la, lb);
            ASSERT_EQ(Big::FromLimbs4(portable), expected) << a.ToHex() << " * " << b.ToHex();
#if defined(__x86_64__)
            // Both x86-64 forms, whichever the processor selects.
            std::uint64_t form[4];
            arith::detail::MontgomeryMulMulq<TypeParam>(form, la, lb);
            ASSERT_EQ(Big::FromLimbs4(form), expected) << a.ToHex() << " * " << b.ToHex();
            if (arith::detail::kMulxAdx) {
                arith::detail::MontgomeryMulAdx<TypeParam>(form, la, lb);
                ASSERT_EQ(Big::FromLimbs4(form), expected) << a.ToHex() << " * " << b.ToHex();
            }
#endif
        }
        std::uint64_t la[4];
        a.ToLimbs4(la);
        const Big expectedSquare = RefMul(RefMul(a, a, this->m_q), rInv, this->m_q);
        ASSERT_EQ(MontgomeryValue(F::FromMontgomeryLimbs(la).Square()), expectedSquare) << a.ToHex();
#if defined(__x86_64__)
        std::uint64_t form[4];
        arith::detail::MontgomerySqrMulq<TypeParam>(form, la);
        ASSERT_EQ(Big::FromLimbs4(form), expectedSquare) << a.ToHex();
#endif
    }
}

// A 512-bit value as 8 limbs and back.
void ToLimbs8(const Big& v, std::uint64_t z[8]) {
    Big::Mod(v, R256()).ToLimbs4(z);
    (v / R256()).ToLimbs4(z + 4);
}

Big FromLimbs8(const std::uint64_t z[8]) {
    return Big::FromLimbs4(z + 4) * R256() + Big::FromLimbs4(z);
}

#if defined(__x86_64__)
// Operands of the fused kernels, all below q: 0, 1, the largest limbs, random ones and random ones near the top.
std::vector<Big> FusedKernelOperands(const Big& q, std::uint64_t seed) {
    Random rng(seed);
    std::vector<Big> raw = {Big(0), Big(1), q - Big(1), q - Big(2), q - Big(3)};
    for (int i = 0; i < 12; ++i) {
        raw.push_back(rng.Below(q));
        raw.push_back(q - Big(1) - rng.Below(RefMod(rng.Bits(250), q) + Big(1))); // near the top
    }
    return raw;
}

// The fused kernel of the Fp2 product, (x0 y0 + x1 y1) R^-1 mod q with one reduction, against mpz on raw
// limbs below q: 0, 1, the largest limbs, and random ones, with both word offsets of y. Its value before the
// two cmov subtractions, (x0 y0 + x1 y1 + M q) / R, lies in [0, 3q); for a modulus of 256 bits every range
// (no subtraction, one, two) must occur among the cases, so that each correction is seen to fire.
TYPED_TEST(ZZnModulus, FusedSumOfProductsKernelMatchesMpz) {
    if (!arith::detail::kMulxAdx) {
        GTEST_SKIP() << "the fused kernel runs only with mulx and adcx/adox";
    }
    const Big& q = this->m_q;
    const Big R = R256();
    Big rInv, qInv;
    ASSERT_TRUE(Big::InverseMod(RefMod(R, q), q, rInv));
    ASSERT_TRUE(Big::InverseMod(q, R, qInv));
    const Big minusQInv = RefMod(-qInv, R);
    const std::vector<Big> raw = FusedKernelOperands(q, 0x5EED000B);
    bool seen[3] = {false, false, false};
    const std::size_t n = raw.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const Big& x0 = raw[i];
            const Big& x1 = raw[j];
            const Big& y0 = raw[(i + 3 * j) % n];
            const Big& y1 = raw[(5 * i + j + 1) % n];
            std::uint64_t x[8], y[8], swapped[8], z[4];
            x0.ToLimbs4(x);
            x1.ToLimbs4(x + 4);
            y0.ToLimbs4(y);
            y1.ToLimbs4(y + 4);
            y1.ToLimbs4(swapped);
            y0.ToLimbs4(swapped + 4);
            const Big t = x0 * y0 + x1 * y1;
            const Big expected = RefMul(RefMod(t, q), rInv, q);
            const Big before = (t + RefMul(t, minusQInv, R) * q) / R;
            ASSERT_LT(before, q * Big(3));
            seen[before < q ? 0 : before < q + q ? 1 : 2] = true;
            arith::detail::MontgomeryMulSumAdx<TypeParam, 0, 4>(z, x, y);
            ASSERT_EQ(Big::FromLimbs4(z), expected) << x0.ToHex() << " " << x1.ToHex() << " " << y0.ToHex();
            arith::detail::MontgomeryMulSumAdx<TypeParam, 4, 0>(z, x, swapped);
            ASSERT_EQ(Big::FromLimbs4(z), expected) << x0.ToHex() << " " << x1.ToHex() << " " << y0.ToHex();
        }
    }
    if (q.Bits() == 256) {
        EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    }
}
#endif

#if defined(__x86_64__)
// The fused kernel of the double-width Fp2 product, x0 y0 + x1 y1 mod q R with one correction, against mpz
// on the same operands, with both word offsets of y. The sum before the correction lies in [0, 2 q R); both
// sides of q R must occur among the cases for a modulus of 256 bits, so that the correction is seen to fire
// and to hold back.
TYPED_TEST(ZZnModulus, FusedWideSumOfProductsKernelMatchesMpz) {
    if (!arith::detail::kMulxAdx) {
        GTEST_SKIP() << "the fused kernel runs only with mulx and adcx/adox";
    }
    const Big& q = this->m_q;
    const Big qR = q * R256();
    const std::vector<Big> raw = FusedKernelOperands(q, 0x5EED000C);
    bool seen[2] = {false, false};
    const std::size_t n = raw.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const Big& x0 = raw[i];
            const Big& x1 = raw[j];
            const Big& y0 = raw[(i + 3 * j) % n];
            const Big& y1 = raw[(5 * i + j + 1) % n];
            std::uint64_t x[8], y[8], swapped[8], z[8];
            x0.ToLimbs4(x);
            x1.ToLimbs4(x + 4);
            y0.ToLimbs4(y);
            y1.ToLimbs4(y + 4);
            y1.ToLimbs4(swapped);
            y0.ToLimbs4(swapped + 4);
            const Big t = x0 * y0 + x1 * y1;
            ASSERT_LT(t, qR + qR);
            seen[t < qR ? 0 : 1] = true;
            const Big expected = RefMod(t, qR);
            arith::detail::MulSumWideAdx<TypeParam, 0, 4>(z, x, y);
            ASSERT_EQ(FromLimbs8(z), expected) << x0.ToHex() << " " << x1.ToHex() << " " << y0.ToHex();
            arith::detail::MulSumWideAdx<TypeParam, 4, 0>(z, x, swapped);
            ASSERT_EQ(FromLimbs8(z), expected) << x0.ToHex() << " " << x1.ToHex() << " " << y0.ToHex();
        }
    }
    if (q.Bits() == 256) {
        EXPECT_TRUE(seen[0] && seen[1]);
    }
}
#endif

// The slow reference of the modular addition kernels: GMP's mpn routines with a compare, as the field
// operations were first written.
void RefModAdd(mp_limb_t z[4], const mp_limb_t x[4], const mp_limb_t y[4], const mp_limb_t q[4]) {
    const mp_limb_t carry = mpn_add_n(z, x, y, 4);
    if (carry != 0 || mpn_cmp(z, q, 4) >= 0) {
        mpn_sub_n(z, z, q, 4);
    }
}

void RefModSub(mp_limb_t z[4], const mp_limb_t x[4], const mp_limb_t y[4], const mp_limb_t q[4]) {
    if (mpn_sub_n(z, x, y, 4) != 0) {
        mpn_add_n(z, z, q, 4);
    }
}

TYPED_TEST(ZZnModulus, AdditionKernelsOnRawLimbsMatchMpn) {
    // Operands below q, with the extremes where the sum carries out of 256 bits (q - 1 + q - 1 for a full
    // modulus), where it lands exactly on q, and where the difference borrows.
    Random rng(0x5EED0007);
    std::vector<Big> raw = {Big(0), Big(1), Big(2), this->m_q - Big(1), this->m_q - Big(2)};
    if (this->m_q > Big(3)) {
        raw.push_back((this->m_q - Big(1)) / Big(2));
        raw.push_back((this->m_q + Big(1)) / Big(2));
    }
    for (int i = 0; i < 40; ++i) {
        raw.push_back(rng.Below(this->m_q));
    }
    mp_limb_t q[4];
    this->m_q.ToLimbs4(reinterpret_cast<std::uint64_t*>(q));
    for (const Big& a : raw) {
        std::uint64_t x[4], z[4], portable[4];
        a.ToLimbs4(x);
        mp_limb_t expected[4];
        const mp_limb_t zero[4] = {0, 0, 0, 0};
        RefModSub(expected, zero, reinterpret_cast<const mp_limb_t*>(x), q);
        arith::detail::ModNeg<TypeParam>(z, x);
        arith::detail::ModNegPortable<TypeParam>(portable, x);
        ASSERT_EQ(Big::FromLimbs4(z), Big::FromLimbs4(reinterpret_cast<std::uint64_t*>(expected))) << a.ToHex();
        ASSERT_EQ(Big::FromLimbs4(portable), Big::FromLimbs4(z)) << a.ToHex();
        RefModAdd(expected, reinterpret_cast<const mp_limb_t*>(x), reinterpret_cast<const mp_limb_t*>(x), q);
        arith::detail::ModDbl<TypeParam>(z, x);
        ASSERT_EQ(Big::FromLimbs4(z), Big::FromLimbs4(reinterpret_cast<std::uint64_t*>(expected))) << a.ToHex();
        // -2x: the negation of that doubling, in one kernel.
        RefModSub(expected, zero, expected, q);
        arith::detail::ModNegDbl<TypeParam>(z, x);
        ASSERT_EQ(Big::FromLimbs4(z), Big::FromLimbs4(reinterpret_cast<std::uint64_t*>(expected))) << a.ToHex();
        for (const Big& b : raw) {
            std::uint64_t y[4];
            b.ToLimbs4(y);
            RefModAdd(expected, reinterpret_cast<const mp_limb_t*>(x), reinterpret_cast<const mp_limb_t*>(y), q);
            arith::detail::ModAdd<TypeParam>(z, x, y);
            arith::detail::ModAddPortable<TypeParam>(portable, x, y);
            ASSERT_EQ(Big::FromLimbs4(z), Big::FromLimbs4(reinterpret_cast<std::uint64_t*>(expected)))
                << a.ToHex() << " + " << b.ToHex();
            ASSERT_EQ(Big::FromLimbs4(portable), Big::FromLimbs4(z)) << a.ToHex() << " + " << b.ToHex();
            RefModSub(expected, reinterpret_cast<const mp_limb_t*>(x), reinterpret_cast<const mp_limb_t*>(y), q);
            arith::detail::ModSub<TypeParam>(z, x, y);
            arith::detail::ModSubPortable<TypeParam>(portable, x, y);
            ASSERT_EQ(Big::FromLimbs4(z), Big::FromLimbs4(reinterpret_cast<std::uint64_t*>(expected)))
                << a.ToHex() << " - " << b.ToHex();
            ASSERT_EQ(Big::FromLimbs4(portable), Big::FromLimbs4(z)) << a.ToHex() << " - " << b.ToHex();
        }
        // Aliased outputs.
        std::uint64_t w[4] = {x[0], x[1], x[2], x[3]};
        arith::detail::ModAdd<TypeParam>(w, w, w);
        arith::detail::ModDbl<TypeParam>(z, x);
        ASSERT_EQ(Big::FromLimbs4(w), Big::FromLimbs4(z)) << a.ToHex();
        arith::detail::ModSub<TypeParam>(w, w, w);
        ASSERT_TRUE(Big::FromLimbs4(w).IsZero()) << a.ToHex();
    }
}

// The double-width kernels of lazy reduction (arith/detail/montgomery_wide.h), the dispatched form and the
// portable reference, against mpz: the 512-bit product, the reduction t R^-1 mod q of t < q R, and sums and
// differences modulo q R, on random values and the extremes (0, 1, q - 1, q R - 1, (q - 1)^2).
TYPED_TEST(ZZnModulus, DoubleWidthKernelsMatchMpz) {
    Random rng(0x5EED000A);
    const Big& q = this->m_q;
    const Big qR = q * R256();
    std::vector<Big> narrow = {Big(0), Big(1), q - Big(1), q - Big(2), (q + Big(1)) / Big(2)};
    std::vector<Big> wide = {Big(0), Big(1), qR - Big(1), (q - Big(1)) * (q - Big(1)), R256() - Big(1), R256(),
                             qR - R256(), qR / Big(2)};
    for (int i = 0; i < 30; ++i) {
        narrow.push_back(rng.Below(q));
        wide.push_back(RefMod(rng.Bits(256) * R256() + rng.Bits(256), qR));
    }
    Big rInverse;
    ASSERT_TRUE(Big::InverseMod(RefMod(R256(), q), q, rInverse));
    for (const Big& a : narrow) {
        for (const Big& b : narrow) {
            std::uint64_t x[4], y[4], z[8], portable[8];
            a.ToLimbs4(x);
            b.ToLimbs4(y);
            arith::detail::MulWide<TypeParam>(z, x, y);
            arith::detail::MulWidePortable(portable, x, y);
            ASSERT_EQ(FromLimbs8(z), a * b) << a.ToHex() << " * " << b.ToHex();
            ASSERT_EQ(FromLimbs8(portable), a * b) << a.ToHex() << " * " << b.ToHex();
        }
    }
    for (const Big& a : wide) {
        std::uint64_t t[8], z[4], portable[4];
        ToLimbs8(a, t);
        ASSERT_EQ(FromLimbs8(t), a);
        arith::detail::Reduce<TypeParam>(z, t);
        arith::detail::ReducePortable<TypeParam>(portable, t);
        ASSERT_EQ(Big::FromLimbs4(z), RefMul(a, rInverse, q)) << a.ToHex();
        ASSERT_EQ(Big::FromLimbs4(portable), Big::FromLimbs4(z)) << a.ToHex();
        for (const Big& b : wide) {
            std::uint64_t u[8], sum[8], difference[8], reference[8];
            ToLimbs8(b, u);
            arith::detail::WideAdd<TypeParam>(sum, t, u);
            arith::detail::WideAddPortable<TypeParam>(reference, t, u);
            ASSERT_EQ(FromLimbs8(sum), RefMod(a + b, qR)) << a.ToHex() << " + " << b.ToHex();
            ASSERT_EQ(FromLimbs8(reference), FromLimbs8(sum)) << a.ToHex() << " + " << b.ToHex();
            arith::detail::WideSub<TypeParam>(difference, t, u);
            arith::detail::WideSubPortable<TypeParam>(reference, t, u);
            ASSERT_EQ(FromLimbs8(difference), RefMod(a - b, qR)) << a.ToHex() << " - " << b.ToHex();
            ASSERT_EQ(FromLimbs8(reference), FromLimbs8(difference)) << a.ToHex() << " - " << b.ToHex();
        }
        // In place.
        std::uint64_t w[8];
        ToLimbs8(a, w);
        arith::detail::WideAdd<TypeParam>(w, w, t);
        ASSERT_EQ(FromLimbs8(w), RefMod(a + a, qR)) << a.ToHex();
        arith::detail::WideSub<TypeParam>(w, w, w);
        ASSERT_TRUE(FromLimbs8(w).IsZero()) << a.ToHex();
    }
}

TYPED_TEST(ZZnModulus, AdditionSubtractionNegationMatchMpz) {
    using F = typename TestFixture::F;
    Random rng(0x5EED0004);
    std::vector<Big> values = this->EdgeValues();
    for (int i = 0; i < 30; ++i) {
        values.push_back(rng.Bits(256));
    }
    for (const Big& a : values) {
        const F x(a);
        EXPECT_EQ((-x).ToBig(), RefMod(-a, this->m_q)) << a.ToHex();
        EXPECT_EQ(x.Dbl().ToBig(), RefMod(a + a, this->m_q)) << a.ToHex();
        for (const Big& b : values) {
            const F y(b);
            ASSERT_EQ((x + y).ToBig(), RefMod(a + b, this->m_q)) << a.ToHex() << " + " << b.ToHex();
            ASSERT_EQ((x - y).ToBig(), RefMod(a - b, this->m_q)) << a.ToHex() << " - " << b.ToHex();
        }
    }
    EXPECT_TRUE((-F()).IsZero());
}

// The constant-time inverse (divsteps) against GMP's, at the values whose bit patterns stress its batches (the
// powers of two around its 62-bit limbs, all ones, q - 1) and at random ones; 0 has the inverse 0.
TYPED_TEST(ZZnModulus, ConstantTimeInverseMatchesGmp) {
    using F = typename TestFixture::F;
    const Big& q = this->m_q;
    EXPECT_TRUE(F().Inverse().IsZero());
    std::vector<Big> values = {
        Big(1), Big(2), Big(3), q - Big(1), q - Big(2), (q - Big(1)) / Big(2), RefMod(R256() - Big(1), q)};
    for (int bits : {61, 62, 63, 64, 124, 186, 248, 255}) {
        values.push_back(RefMod(Big::Pow(Big(2), static_cast<unsigned long>(bits)), q));
        values.push_back(RefMod(Big::Pow(Big(2), static_cast<unsigned long>(bits)) - Big(1), q));
    }
    Random rng(0x5EED0009);
    for (int i = 0; i < 200; ++i) {
        values.push_back(rng.Below(q));
    }
    for (const Big& a : values) {
        if (a.IsZero()) {
            continue;
        }
        Big expected;
        ASSERT_TRUE(Big::InverseMod(a, q, expected)) << a.ToHex();
        EXPECT_EQ(F(a).Inverse().ToBig(), expected) << a.ToHex();
    }
}

// The number of divsteps from (delta, f, g) = (1, m, x) until g = 0, step by step with mpz (the definition the
// batches of arith/detail/safegcd.h follow).
int DivstepsToZero(const Big& m, const Big& x) {
    mpz_t f, g, h;
    mpz_init_set(f, Mpz(m));
    mpz_init_set(g, Mpz(x));
    mpz_init(h);
    long delta = 1;
    int steps = 0;
    for (; mpz_sgn(g) != 0; ++steps) {
        const bool odd = mpz_odd_p(g) != 0;
        if (delta > 0 && odd) {
            mpz_sub(h, g, f);
            mpz_swap(f, g);
            mpz_fdiv_q_2exp(g, h, 1);
            delta = 1 - delta;
        } else {
            if (odd) {
                mpz_add(g, g, f);
            }
            mpz_fdiv_q_2exp(g, g, 1);
            delta = 1 + delta;
        }
    }
    mpz_clears(f, g, h, nullptr);
    return steps;
}

// The inverse runs 12 batches of 62 divsteps, 744, for every input. It relies on the bound of Bernstein and
// Yang (Theorem 11.2 of "Fast constant-time gcd computation and modular inversion"): for 0 <= x < m < 2^256,
// m odd, floor((49 * 256 + 57) / 17) = 741 divsteps reach g = 0; arith/detail/safegcd.h fails to build with
// fewer batches. The inputs below are the ones needing the most steps that a search found for the system's q, as
// Montgomery forms (what the divsteps see): the most by forcing the first 242 steps of g's bits into the 14-step
// cycle that shrinks (f, g) slowest (2.83 steps a bit, against about 2.1 for random inputs), and the best of a
// hill climb over bit flips. None needs more than the 682 steps of 11 batches, and likely none exists: over all
// x < m for moduli of 16 to 32 bits the maximum grows by about 2.5 steps a bit (40 steps at 16 bits, 81 at 32),
// which leads to about 640 at 256 bits; the convex-hull bound of 724 holds for real numbers, whose steps can
// follow the slowest cycle throughout. The builds with assertions check g = 0 after the last batch.
TEST(DivstepsInverse, InputsNeedingTheMostStepsInvert) {
    using F = arith::FpT<SystemModulus>;
    const Big q = HexBig(SystemModulus::kHex);
    const struct {
        const char* hex;
        int steps;
    } cases[] = {
        {"439CCA45FA245CBFB1E0E3BA4CA7FCDF2E45BD8172A97FD253C6590D03D9BE79", 615}, // the forced cycle
        {"7C402A2AFBE99C7886BE75D7DEC9DDEFC8000D45FEBD921516558CC59F963FB3", 569}, // the hill climb
        {"3968D888BA3F0278D11CBF65884FBEA045410844AB49A80066A1EEF1DF9BA2D4", 569},
    };
    // The divsteps run on the Montgomery form w = x R mod q of the element x: the element is w R^-1.
    Big rInverse;
    ASSERT_TRUE(Big::InverseMod(RefMod(R256(), q), q, rInverse));
    for (const auto& c : cases) {
        const Big w = HexBig(c.hex);
        ASSERT_LT(w, q);
        EXPECT_EQ(DivstepsToZero(q, w), c.steps) << c.hex;
        EXPECT_LE(c.steps, 741) << c.hex;
        const Big x = RefMul(w, rInverse, q);
        ASSERT_EQ(MontgomeryValue(F(x)), w) << c.hex;
        Big expected;
        ASSERT_TRUE(Big::InverseMod(x, q, expected)) << c.hex;
        EXPECT_EQ(F(x).Inverse().ToBig(), expected) << c.hex;
    }
}

TYPED_TEST(ZZnModulus, InversePowerAndSquareRoot) {
    using F = typename TestFixture::F;
    Random rng(0x5EED0005);
    EXPECT_TRUE(F().InversePublic().IsZero());
    for (int i = 0; i < 20; ++i) {
        const Big a = rng.Below(this->m_q);
        const F x(a);
        if (!x.IsZero()) {
            EXPECT_TRUE((x * x.InversePublic()).IsOne()) << a.ToHex();
        }
        const Big e = rng.Bits(200);
        Big expected;
        mpz_powm(Mpz(expected), Mpz(a), Mpz(e), Mpz(this->m_q));
        EXPECT_EQ(x.PowPublic(e).ToBig(), expected) << a.ToHex() << " ^ " << e.ToHex();

        F root;
        const bool isSquare = x.IsZero() || mpz_legendre(Mpz(a), Mpz(this->m_q)) == 1;
        ASSERT_EQ(x.Sqrt(root), isSquare) << a.ToHex();
        if (isSquare) {
            EXPECT_EQ(root.Square(), x) << a.ToHex();
        }
        const F square = x.Square();
        ASSERT_TRUE(square.Sqrt(root));
        EXPECT_EQ(root.Square(), square);
    }
    EXPECT_TRUE(F(7).PowPublic(Big(0)).IsOne());
    // -2 defines Fp2, so it has no square root.
    F root;
    EXPECT_FALSE(F(-2L).Sqrt(root));
}

// What the run-time registration refused is refused at compile time now: FieldConstants static_asserts an odd
// modulus of at least 3 and Fp2T a modulus that is 5 mod 8, so a field or tower of another modulus does not
// compile (checked below on the predicates themselves, which the static_asserts call), and a modulus above
// 256 bits has no four-limb form to write.
static_assert(arith::IsFp2Modulus(arith::SM9Fq::kModulus));
static_assert(!arith::IsFp2Modulus(arith::Limbs4{0x11, 0, 0, 0}), "17 = 1 mod 8");
static_assert(!arith::IsFp2Modulus(arith::Limbs4{0x13, 0, 0, 0}), "19 = 3 mod 8");
static_assert(!arith::IsMontgomeryModulus(arith::Limbs4{4, 0, 0, 0}), "even");

TEST(FieldParameters, RejectsModuliTheTypesCannotServe) {
    const char* rejected[] = {
        "0",  "1", "3", "4",
        "17", // too small, even, 7 mod 8
        "11", // 1 mod 8
        "13", // 3 mod 8
    };
    for (const char* hex : rejected) {
        arith::Limbs4 limbs{};
        HexBig(hex).ToLimbs4(limbs.data());
        EXPECT_FALSE(arith::IsFp2Modulus(limbs)) << hex;
    }
    // Neither a negative modulus nor one of 257 bits has a four-limb form.
    EXPECT_LT(HexBig("-B").Sign(), 0);
    EXPECT_GT(HexBig("1B640000002A3A6F1D603AB4FF58EC74521F2934B1A7AEEDBE56F9B27E351457D").Bits(), 256);
    EXPECT_TRUE(arith::IsFp2Modulus(arith::Limbs4{5, 0, 0, 0}));
    EXPECT_TRUE(arith::IsFp2Modulus(arith::Limbs4{0x1D, 0, 0, 0}));
    EXPECT_TRUE(arith::IsMontgomeryModulus(arith::Limbs4{3, 0, 0, 0}));
    EXPECT_FALSE(arith::IsMontgomeryModulus(arith::Limbs4{1, 0, 0, 0}));
}

// Fields and curves of other parameter types live beside the system's without touching it: the system's
// modulus, coefficients and twist are those of its types whatever else is built.
struct Modulus29 {
    static constexpr arith::Limbs4 kModulus = {0x1D, 0, 0, 0};
};
struct Curve29 {
    using Field = Modulus29;
    static constexpr arith::Limbs4 kA = {3, 0, 0, 0};
    static constexpr arith::Limbs4 kB = {7, 0, 0, 0};
    static constexpr arith::Twist kTwist = arith::Twist::SexticD;
};

TEST(FieldParameters, OtherFieldsAndCurvesLeaveTheSystemTypesAlone) {
    const ZZn before(12345);
    const arith::FpT<Five> five(12345);
    const arith::FpT<Modulus29> small(12345);
    EXPECT_EQ(five.ToBig(), Big(12345 % 5));
    EXPECT_EQ(small.ToBig(), Big(12345 % 29));
    EXPECT_EQ(before.ToBig(), Big(12345));
    EXPECT_EQ(ZZn(12345), before);
    EXPECT_EQ(arith::FpT<Five>::Modulus(), Big(5));
    EXPECT_EQ(arith::ECnT<Curve29>::CurveA(), Big(3));
    EXPECT_EQ(arith::ECnT<Curve29>::CurveB(), Big(7));
    EXPECT_EQ(arith::ECn2T<Curve29>::kTwist, arith::Twist::SexticD);
    EXPECT_EQ(ECn2::kTwist, arith::Twist::SexticM);
    EXPECT_EQ(ZZn::Modulus(), arithtest::Q());
    EXPECT_EQ(ECn::CurveA(), Big(0));
    EXPECT_EQ(ECn::CurveB(), Big(5));
}

class FieldTower : public ::testing::Test {
protected:
    ZZn2 RandomFp2() {
        const ZZn a(m_rng.Bits(256));
        const ZZn b(m_rng.Bits(256));
        return ZZn2(a, b);
    }
    Fp4 RandomFp4() {
        const ZZn2 a = RandomFp2();
        const ZZn2 b = RandomFp2();
        return Fp4(a, b);
    }

    Random m_rng{0x5EED0006};
};

ZZn2 I() {
    return ZZn2(ZZn(), ZZn::One());
}

TEST_F(FieldTower, Fp2ProductMatchesTheSchoolbookFormula) {
    const Big q = arithtest::Q();
    for (int n = 0; n < 40; ++n) {
        const ZZn2 x = RandomFp2();
        const ZZn2 y = RandomFp2();
        const Big a = x.real().ToBig(), b = x.imag().ToBig(), c = y.real().ToBig(), d = y.imag().ToBig();
        // (a + bi)(c + di) = (ac - 2bd) + (ad + bc) i
        Big re, im;
        (x * y).Get(re, im);
        EXPECT_EQ(re, RefMod(a * c - Big(2) * b * d, q));
        EXPECT_EQ(im, RefMod(a * d + b * c, q));
        EXPECT_EQ(x.Square(), x * ZZn2(x));
        ZZn2 z = x;
        ZZn2::Mul(z, z, y);
        EXPECT_EQ(z, x * y);
        z = x;
        ZZn2::Sqr(z, z);
        EXPECT_EQ(z, x * x);
        EXPECT_EQ(x * y.real(), x * ZZn2(y.real()));
        EXPECT_EQ(x + y - y, x);
        EXPECT_TRUE((x + (-x)).IsZero());
        EXPECT_EQ(x.Dbl(), x + x);
        // x + y i and x - y i without forming y i, also in place.
        ZZn2::AddMulI(z, x, y);
        EXPECT_EQ(z, x + y * I());
        ZZn2::SubMulI(z, x, y);
        EXPECT_EQ(z, x - y * I());
        z = x;
        ZZn2::AddMulI(z, z, y);
        EXPECT_EQ(z, x + y * I());
    }
}

// The lazy Fp2 product (two reductions) and the fused one (where it runs) against the plain one (three
// Montgomery products), on random values, values with zero, one and q - 1 coefficients, and in place.
TEST_F(FieldTower, LazyFp2ProductMatchesThePlainProduct) {
    const ZZn minusOne = -ZZn::One();
    std::vector<ZZn2> values = {ZZn2(),
                                ZZn2::One(),
                                I(),
                                ZZn2(minusOne, minusOne),
                                ZZn2(minusOne, ZZn()),
                                ZZn2(ZZn(), minusOne),
                                ZZn2(minusOne, ZZn::One())};
    for (int n = 0; n < 30; ++n) {
        values.push_back(RandomFp2());
    }
    for (const ZZn2& x : values) {
        for (const ZZn2& y : values) {
            ZZn2 lazy, plain;
            ZZn2::MulLazy(lazy, x, y);
            ZZn2::MulPlain(plain, x, y);
            ASSERT_EQ(lazy, plain);
            // Both double-width forms, whichever MulLazy takes here.
            ZZn2::Wide wide;
            ZZn2::MulWideKaratsuba(wide, x, y);
            ZZn2::Reduce(lazy, wide);
            ASSERT_EQ(lazy, plain);
#if defined(__x86_64__)
            if (arith::detail::kMulxAdx) {
                ZZn2::MulWideFused(wide, x, y);
                ZZn2::Reduce(lazy, wide);
                ASSERT_EQ(lazy, plain);
            }
#endif
#if defined(__x86_64__)
            if (arith::detail::kMulxAdx) {
                ZZn2 fused;
                ZZn2::MulFused(fused, x, y);
                ASSERT_EQ(fused, plain);
                fused = x;
                ZZn2::MulFused(fused, fused, y);
                ASSERT_EQ(fused, plain);
                fused = y;
                ZZn2::MulFused(fused, x, fused);
                ASSERT_EQ(fused, plain);
            }
#endif
            ASSERT_EQ(x * y, plain);
            ZZn2 z = x;
            ZZn2::MulLazy(z, z, y);
            ASSERT_EQ(z, plain);
            z = y;
            ZZn2::MulLazy(z, x, z);
            ASSERT_EQ(z, plain);
        }
        ZZn2 z = x, square;
        ZZn2::MulLazy(z, z, z);
        ZZn2::MulPlain(square, x, x);
        ASSERT_EQ(z, square);
    }
}

TEST_F(FieldTower, Fp2InverseConjugateAndMultiplicationByI) {
    EXPECT_EQ(I() * I(), ZZn2(ZZn(-2L), ZZn()));
    EXPECT_TRUE(ZZn2().InversePublic().IsZero());
    EXPECT_TRUE(ZZn2::One().IsOne());
    for (int n = 0; n < 20; ++n) {
        const ZZn2 x = RandomFp2();
        EXPECT_TRUE((x * x.InversePublic()).IsOne());
        EXPECT_EQ(x.MulI(), x * I());
        EXPECT_EQ(x.Conj().Conj(), x);
        // x conj(x) = a^2 + 2 b^2 lies in Fp.
        const ZZn2 norm = x * x.Conj();
        EXPECT_TRUE(norm.imag().IsZero());
        EXPECT_EQ(norm.real(), x.real().Square() + x.imag().Square().Dbl());
    }
}

TEST_F(FieldTower, Fp2PowerAndFrobenius) {
    const Big q = arithtest::Q();
    for (int n = 0; n < 4; ++n) {
        const ZZn2 x = RandomFp2();
        // The q-power Frobenius of Fp2 is the conjugation.
        EXPECT_EQ(x.PowPublic(q), x.Conj());
        EXPECT_EQ(x.PowPublic(Big(5)), x * x * x * x * x);
        EXPECT_TRUE(x.PowPublic(Big(0)).IsOne());
    }
    // i^((q - 1)/6), the Frobenius constant of the pairing.
    const testsupport::VectorRecord params = testsupport::LoadVectorRecord("sm9_params.vec", "Params");
    const std::string fx = params.at("FrobeniusX");
    const ZZn2 X = I().PowPublic((q - Big(1)) / Big(6));
    EXPECT_EQ(X.imag().ToBig(), HexBig(fx.substr(0, 64)));
    EXPECT_EQ(X.real().ToBig(), HexBig(fx.substr(64, 64)));
    EXPECT_EQ(X.real().ToBig().ToHex(), "3F23EA58E5720BDB843C6CFA9C08674947C5C86E0DDD04EDA91D8354377B698B");
    EXPECT_EQ(X.PowPublic(Big(6)), -ZZn2::One());
}

// (a + bv)(c + dv) = (ac + bd i) + (ad + bc) v, from the Fp2 operations alone.
Fp4 SchoolbookFp4(const Fp4& x, const Fp4& y) {
    return Fp4(x.a() * y.a() + (x.b() * y.b()).MulI(), x.a() * y.b() + x.b() * y.a());
}

Fp4 PowFp4(const Fp4& x, const Big& e) {
    Fp4 r = Fp4::One();
    for (int i = e.Bits() - 1; i >= 0; --i) {
        r = r * r;
        if (e.Bit(i)) {
            r = r * x;
        }
    }
    return r;
}

TEST_F(FieldTower, Fp4ProductSquareAndTx) {
    const Fp4 v(ZZn2(), ZZn2::One());
    EXPECT_EQ(v * v, Fp4(I()));
    EXPECT_EQ(Fp4::One().Tx(), v);
    for (int n = 0; n < 30; ++n) {
        const Fp4 x = RandomFp4();
        const Fp4 y = RandomFp4();
        EXPECT_EQ(x * y, SchoolbookFp4(x, y));
        EXPECT_EQ(x.Square(), x * x);
        EXPECT_EQ(x.Square(), SchoolbookFp4(x, x));
        Fp4 z = x;
        Fp4::Sqr(z, z);
        EXPECT_EQ(z, x * x);
        z = x;
        Fp4::Mul(z, z, y);
        EXPECT_EQ(z, x * y);
        EXPECT_EQ(x.Tx(), x * v);
        z = x;
        Fp4::Tx(z, z);
        EXPECT_EQ(z, x * v);
        EXPECT_EQ(x * y.a(), x * Fp4(y.a()));
        // x + tx(y) and x - tx(y) without forming tx(y), also in place.
        Fp4::AddTx(z, x, y);
        EXPECT_EQ(z, x + y * v);
        Fp4::SubTx(z, x, y);
        EXPECT_EQ(z, x - y * v);
        z = x;
        Fp4::AddTx(z, z, y);
        EXPECT_EQ(z, x + y * v);
        EXPECT_EQ(x - y + y, x);
        EXPECT_TRUE((x + (-x)).IsZero());
        EXPECT_EQ(Fp4(x.a().real()), Fp4(ZZn2(x.a().real())));
    }
}

// The lazy Fp4 product (four reductions) against the plain one (three reduced Fp2 products), on random
// values, values with zero halves and q - 1 coefficients, and in place.
TEST_F(FieldTower, LazyFp4ProductMatchesThePlainProduct) {
    const ZZn minusOne = -ZZn::One();
    const ZZn2 full(minusOne, minusOne);
    std::vector<Fp4> values = {Fp4(), Fp4::One(), Fp4(full, full), Fp4(ZZn2(), full), Fp4(full, ZZn2()),
                               Fp4(ZZn2::One(), I())};
    for (int n = 0; n < 20; ++n) {
        values.push_back(RandomFp4());
    }
    for (const Fp4& x : values) {
        for (const Fp4& y : values) {
            Fp4 lazy, plain;
            Fp4::MulLazy(lazy, x, y);
            Fp4::MulPlain(plain, x, y);
            ASSERT_EQ(lazy, plain);
            ASSERT_EQ(x * y, plain);
            Fp4 z = x;
            Fp4::MulLazy(z, z, y);
            ASSERT_EQ(z, plain);
            z = y;
            Fp4::MulLazy(z, x, z);
            ASSERT_EQ(z, plain);
        }
    }
}

TEST_F(FieldTower, Fp4InverseConjugateAndFrobenius) {
    const Big q = arithtest::Q();
    EXPECT_TRUE(Fp4().InversePublic().IsZero());
    EXPECT_TRUE(Fp4::One().IsOne());
    // v^q = v (v^2)^((q - 1)/2) = v i^((q - 1)/2), so x^q = PowQ(i^((q - 1)/2)).
    const ZZn2 f = I().PowPublic((q - Big(1)) / Big(2));
    for (int n = 0; n < 10; ++n) {
        const Fp4 x = RandomFp4();
        EXPECT_TRUE((x * x.InversePublic()).IsOne());
        EXPECT_EQ(x.Conj().Conj(), x);
        EXPECT_EQ(x.Conj(), Fp4(x.a(), -x.b()));
        const ZZn2 g = RandomFp2();
        EXPECT_EQ(x.PowQ(g), Fp4(x.a().Conj(), x.b().Conj() * g));
    }
    const Fp4 x = RandomFp4();
    EXPECT_EQ(PowFp4(x, q), x.PowQ(f));
    Fp4 y = x;
    for (int k = 0; k < 4; ++k) {
        y = y.PowQ(f);
    }
    EXPECT_EQ(y, x);
}

} // namespace
