// ZZn against mpz arithmetic for several moduli, the context's registration rules, and the algebra of
// ZZn2 and Fp4.
#include <cstdint>
#include <string>
#include <vector>

#include <gmp.h>
#include <gtest/gtest.h>

#include "arith/context.h"
#include "arith/detail/montgomery.h"
#include "arith/fp4.h"
#include "arith/zzn.h"
#include "arith/zzn2.h"
#include "arith_test_util.h"
#include "common/vector_file.h"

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

// The limbs of a ZZn must be the Montgomery form x R mod q.
Big MontgomeryValue(const ZZn& z) {
    return Big::FromLimbs4(z.Limbs());
}

struct ModulusCase {
    const char* name;
    const char* hex;
};

// The system's q; the largest prime below 2^256 that is 5 mod 8 (every limb full, so the product's carry
// word is exercised); primes of 130 and 193 bits; and the two smallest primes that are 5 mod 8.
const ModulusCase kModuli[] = {
    {"system", arithtest::kQHex},
    {"full256", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFE4D"},
    {"p130", "3FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFE5"},
    {"p193", "1000000000000000000000000000000000000000000000085"},
    {"five", "5"},
    {"thirteen", "D"},
};

class ZZnModulus : public ::testing::TestWithParam<ModulusCase> {
protected:
    void SetUp() override {
        m_q = HexBig(GetParam().hex);
        ASSERT_NE(mpz_probab_prime_p(Mpz(m_q), 30), 0);
        ASSERT_TRUE(arith::SetModulus(m_q));
    }
    void TearDown() override { arithtest::UseSystemCurve(); }

    // Edge inputs: 0, 1, 2, q-2, q-1, q, q+1, 2q-1, 2^256-1, and negative values.
    std::vector<Big> EdgeValues() const {
        return {Big(0),          Big(1),  Big(2),          m_q - Big(2),
                m_q - Big(1),    m_q,     m_q + Big(1),    m_q + m_q - Big(1),
                R256() - Big(1), Big(-1), -(m_q + Big(3)), R256() - m_q};
    }

    Big m_q;
};

TEST_P(ZZnModulus, ConversionReducesAndHoldsTheMontgomeryForm) {
    Random rng(0x5EED0001);
    std::vector<Big> values = EdgeValues();
    for (int i = 0; i < 50; ++i) {
        values.push_back(rng.Bits(256));
    }
    for (const Big& v : values) {
        const ZZn z(v);
        EXPECT_EQ(z.ToBig(), RefMod(v, m_q)) << v.ToHex();
        EXPECT_EQ(MontgomeryValue(z), RefMul(RefMod(v, m_q), R256(), m_q)) << v.ToHex();
    }
    EXPECT_TRUE(ZZn(m_q).IsZero());
    EXPECT_TRUE(ZZn(m_q + Big(1)).IsOne());
    EXPECT_TRUE(ZZn::One().IsOne());
    EXPECT_EQ(ZZn::One().ToBig(), Big(1));
    EXPECT_EQ(ZZn(-1L).ToBig(), m_q - Big(1));
}

TEST_P(ZZnModulus, ProductAndSquareMatchMpz) {
    Random rng(0x5EED0002);
    std::vector<Big> values = EdgeValues();
    for (int i = 0; i < 40; ++i) {
        values.push_back(rng.Bits(256));
    }
    for (const Big& a : values) {
        for (const Big& b : values) {
            const ZZn x(a), y(b);
            const Big expected = RefMul(a, b, m_q);
            ASSERT_EQ((x * y).ToBig(), expected) << a.ToHex() << " * " << b.ToHex();
        }
        const ZZn x(a);
        ASSERT_EQ(x.Square().ToBig(), RefMul(a, a, m_q)) << a.ToHex();
        // Aliased outputs.
        ZZn z = x;
        ZZn::Mul(z, z, z);
        ASSERT_EQ(z, x.Square());
        z = x;
        ZZn::Sqr(z, z);
        ASSERT_EQ(z, x * x);
    }
}

TEST_P(ZZnModulus, MontgomeryKernelOnRawLimbs) {
    // On limbs a, b < q the product is a b R^-1 mod q, including the extreme limbs q - 1; squares too.
    Big rInv;
    ASSERT_TRUE(Big::InverseMod(R256(), m_q, rInv));
    Random rng(0x5EED0003);
    std::vector<Big> raw = {Big(0), Big(1), m_q - Big(1), m_q - Big(2)};
    for (int i = 0; i < 30; ++i) {
        raw.push_back(rng.Below(m_q));
    }
    for (const Big& a : raw) {
        for (const Big& b : raw) {
            std::uint64_t la[4], lb[4];
            a.ToLimbs4(la);
            b.ToLimbs4(lb);
            const ZZn product = ZZn::FromMontgomeryLimbs(la) * ZZn::FromMontgomeryLimbs(lb);
            const Big expected = RefMul(RefMul(a, b, m_q), rInv, m_q);
            ASSERT_EQ(MontgomeryValue(product), expected) << a.ToHex() << " * " << b.ToHex();
            // The portable form of the kernel (the product on other architectures) agrees.
            std::uint64_t portable[4];
            arith::detail::MontgomeryMulPortable(portable, la, lb);
            ASSERT_EQ(Big::FromLimbs4(portable), expected) << a.ToHex() << " * " << b.ToHex();
#if defined(__x86_64__)
            // Both x86-64 forms, whichever the processor selects.
            std::uint64_t form[4];
            arith::detail::MontgomeryMulMulq(form, la, lb);
            ASSERT_EQ(Big::FromLimbs4(form), expected) << a.ToHex() << " * " << b.ToHex();
            if (arith::detail::g_montgomery.mulxAdx) {
                arith::detail::MontgomeryMulAdx(form, la, lb);
                ASSERT_EQ(Big::FromLimbs4(form), expected) << a.ToHex() << " * " << b.ToHex();
            }
#endif
        }
        std::uint64_t la[4];
        a.ToLimbs4(la);
        const Big expectedSquare = RefMul(RefMul(a, a, m_q), rInv, m_q);
        ASSERT_EQ(MontgomeryValue(ZZn::FromMontgomeryLimbs(la).Square()), expectedSquare) << a.ToHex();
#if defined(__x86_64__)
        std::uint64_t form[4];
        arith::detail::MontgomerySqrMulq(form, la);
        ASSERT_EQ(Big::FromLimbs4(form), expectedSquare) << a.ToHex();
#endif
    }
}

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

TEST_P(ZZnModulus, AdditionKernelsOnRawLimbsMatchMpn) {
    // Operands below q, with the extremes where the sum carries out of 256 bits (q - 1 + q - 1 for a full
    // modulus), where it lands exactly on q, and where the difference borrows.
    Random rng(0x5EED0007);
    std::vector<Big> raw = {Big(0), Big(1), Big(2), m_q - Big(1), m_q - Big(2)};
    if (m_q > Big(3)) {
        raw.push_back((m_q - Big(1)) / Big(2));
        raw.push_back((m_q + Big(1)) / Big(2));
    }
    for (int i = 0; i < 40; ++i) {
        raw.push_back(rng.Below(m_q));
    }
    mp_limb_t q[4];
    m_q.ToLimbs4(reinterpret_cast<std::uint64_t*>(q));
    for (const Big& a : raw) {
        std::uint64_t x[4], z[4], portable[4];
        a.ToLimbs4(x);
        mp_limb_t expected[4];
        const mp_limb_t zero[4] = {0, 0, 0, 0};
        RefModSub(expected, zero, reinterpret_cast<const mp_limb_t*>(x), q);
        arith::detail::ModNeg(z, x);
        arith::detail::ModNegPortable(portable, x);
        ASSERT_EQ(Big::FromLimbs4(z), Big::FromLimbs4(reinterpret_cast<std::uint64_t*>(expected))) << a.ToHex();
        ASSERT_EQ(Big::FromLimbs4(portable), Big::FromLimbs4(z)) << a.ToHex();
        RefModAdd(expected, reinterpret_cast<const mp_limb_t*>(x), reinterpret_cast<const mp_limb_t*>(x), q);
        arith::detail::ModDbl(z, x);
        ASSERT_EQ(Big::FromLimbs4(z), Big::FromLimbs4(reinterpret_cast<std::uint64_t*>(expected))) << a.ToHex();
        for (const Big& b : raw) {
            std::uint64_t y[4];
            b.ToLimbs4(y);
            RefModAdd(expected, reinterpret_cast<const mp_limb_t*>(x), reinterpret_cast<const mp_limb_t*>(y), q);
            arith::detail::ModAdd(z, x, y);
            arith::detail::ModAddPortable(portable, x, y);
            ASSERT_EQ(Big::FromLimbs4(z), Big::FromLimbs4(reinterpret_cast<std::uint64_t*>(expected)))
                << a.ToHex() << " + " << b.ToHex();
            ASSERT_EQ(Big::FromLimbs4(portable), Big::FromLimbs4(z)) << a.ToHex() << " + " << b.ToHex();
            RefModSub(expected, reinterpret_cast<const mp_limb_t*>(x), reinterpret_cast<const mp_limb_t*>(y), q);
            arith::detail::ModSub(z, x, y);
            arith::detail::ModSubPortable(portable, x, y);
            ASSERT_EQ(Big::FromLimbs4(z), Big::FromLimbs4(reinterpret_cast<std::uint64_t*>(expected)))
                << a.ToHex() << " - " << b.ToHex();
            ASSERT_EQ(Big::FromLimbs4(portable), Big::FromLimbs4(z)) << a.ToHex() << " - " << b.ToHex();
        }
        // Aliased outputs.
        std::uint64_t w[4] = {x[0], x[1], x[2], x[3]};
        arith::detail::ModAdd(w, w, w);
        arith::detail::ModDbl(z, x);
        ASSERT_EQ(Big::FromLimbs4(w), Big::FromLimbs4(z)) << a.ToHex();
        arith::detail::ModSub(w, w, w);
        ASSERT_TRUE(Big::FromLimbs4(w).IsZero()) << a.ToHex();
    }
}

TEST_P(ZZnModulus, AdditionSubtractionNegationMatchMpz) {
    Random rng(0x5EED0004);
    std::vector<Big> values = EdgeValues();
    for (int i = 0; i < 30; ++i) {
        values.push_back(rng.Bits(256));
    }
    for (const Big& a : values) {
        const ZZn x(a);
        EXPECT_EQ((-x).ToBig(), RefMod(-a, m_q)) << a.ToHex();
        EXPECT_EQ(x.Dbl().ToBig(), RefMod(a + a, m_q)) << a.ToHex();
        for (const Big& b : values) {
            const ZZn y(b);
            ASSERT_EQ((x + y).ToBig(), RefMod(a + b, m_q)) << a.ToHex() << " + " << b.ToHex();
            ASSERT_EQ((x - y).ToBig(), RefMod(a - b, m_q)) << a.ToHex() << " - " << b.ToHex();
        }
    }
    EXPECT_TRUE((-ZZn()).IsZero());
}

TEST_P(ZZnModulus, InversePowerAndSquareRoot) {
    Random rng(0x5EED0005);
    EXPECT_TRUE(ZZn().Inverse().IsZero());
    for (int i = 0; i < 20; ++i) {
        const Big a = rng.Below(m_q);
        const ZZn x(a);
        if (!x.IsZero()) {
            EXPECT_TRUE((x * x.Inverse()).IsOne()) << a.ToHex();
        }
        const Big e = rng.Bits(200);
        Big expected;
        mpz_powm(Mpz(expected), Mpz(a), Mpz(e), Mpz(m_q));
        EXPECT_EQ(x.Pow(e).ToBig(), expected) << a.ToHex() << " ^ " << e.ToHex();

        ZZn root;
        const bool isSquare = x.IsZero() || mpz_legendre(Mpz(a), Mpz(m_q)) == 1;
        ASSERT_EQ(x.Sqrt(root), isSquare) << a.ToHex();
        if (isSquare) {
            EXPECT_EQ(root.Square(), x) << a.ToHex();
        }
        const ZZn square = x.Square();
        ASSERT_TRUE(square.Sqrt(root));
        EXPECT_EQ(root.Square(), square);
    }
    EXPECT_TRUE(ZZn(7).Pow(Big(0)).IsOne());
    // -2 defines Fp2, so it has no square root.
    ZZn root;
    EXPECT_FALSE(ZZn(-2L).Sqrt(root));
}

INSTANTIATE_TEST_SUITE_P(Moduli, ZZnModulus, ::testing::ValuesIn(kModuli),
                         [](const ::testing::TestParamInfo<ModulusCase>& info) { return info.param.name; });

TEST(ArithContext, RejectsModuliItCannotServeAndKeepsTheState) {
    arithtest::UseSystemCurve();
    const ZZn before(12345);
    const char* rejected[] = {
        "0",
        "-B",
        "1",
        "3",
        "4",
        "17",                                                                // too small, even, 7 mod 8
        "11",                                                                // 1 mod 8
        "13",                                                                // 3 mod 8
        "1B640000002A3A6F1D603AB4FF58EC74521F2934B1A7AEEDBE56F9B27E351457D", // 257 bits
    };
    for (const char* hex : rejected) {
        EXPECT_FALSE(arith::SetModulus(HexBig(hex))) << hex;
        EXPECT_FALSE(arith::SetCurve(Big(0), Big(5), HexBig(hex))) << hex;
        EXPECT_EQ(arith::Modulus(), arithtest::Q()) << hex;
        EXPECT_EQ(arith::CurveB(), Big(5)) << hex;
    }
    EXPECT_EQ(ZZn(12345), before);
    EXPECT_TRUE(arith::SetModulus(Big(5)));
    EXPECT_TRUE(arith::SetCurve(Big(3), Big(7), Big(0x1D)));
    EXPECT_EQ(arith::CurveA(), Big(3));
    EXPECT_EQ(arith::CurveB(), Big(7));
    arith::SetTwist(arith::Twist::SexticD);
    EXPECT_EQ(arith::CurrentTwist(), arith::Twist::SexticD);
    arithtest::UseSystemCurve();
    EXPECT_EQ(arith::CurrentTwist(), arith::Twist::SexticM);
    EXPECT_EQ(arith::Modulus(), arithtest::Q());
}

class FieldTower : public ::testing::Test {
protected:
    void SetUp() override { arithtest::UseSystemCurve(); }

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

TEST_F(FieldTower, Fp2InverseConjugateAndMultiplicationByI) {
    EXPECT_EQ(I() * I(), ZZn2(ZZn(-2L), ZZn()));
    EXPECT_TRUE(ZZn2().Inverse().IsZero());
    EXPECT_TRUE(ZZn2::One().IsOne());
    for (int n = 0; n < 20; ++n) {
        const ZZn2 x = RandomFp2();
        EXPECT_TRUE((x * x.Inverse()).IsOne());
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
        EXPECT_EQ(x.Pow(q), x.Conj());
        EXPECT_EQ(x.Pow(Big(5)), x * x * x * x * x);
        EXPECT_TRUE(x.Pow(Big(0)).IsOne());
    }
    // i^((q - 1)/6), the Frobenius constant of the pairing.
    const testsupport::VectorRecord params = testsupport::LoadVectorRecord("sm9_params.vec", "Params");
    const std::string fx = params.at("FrobeniusX");
    const ZZn2 X = I().Pow((q - Big(1)) / Big(6));
    EXPECT_EQ(X.imag().ToBig(), HexBig(fx.substr(0, 64)));
    EXPECT_EQ(X.real().ToBig(), HexBig(fx.substr(64, 64)));
    EXPECT_EQ(X.real().ToBig().ToHex(), "3F23EA58E5720BDB843C6CFA9C08674947C5C86E0DDD04EDA91D8354377B698B");
    EXPECT_EQ(X.Pow(Big(6)), -ZZn2::One());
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

TEST_F(FieldTower, Fp4InverseConjugateAndFrobenius) {
    const Big q = arithtest::Q();
    EXPECT_TRUE(Fp4().Inverse().IsZero());
    EXPECT_TRUE(Fp4::One().IsOne());
    // v^q = v (v^2)^((q - 1)/2) = v i^((q - 1)/2), so x^q = PowQ(i^((q - 1)/2)).
    const ZZn2 f = I().Pow((q - Big(1)) / Big(2));
    for (int n = 0; n < 10; ++n) {
        const Fp4 x = RandomFp4();
        EXPECT_TRUE((x * x.Inverse()).IsOne());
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
