// SPDX-License-Identifier: Apache-2.0
// The secret scalars modulo N (core/scalar.h) against GMP's arithmetic (Big): the range checks (of a Big and of
// bytes), t1 and t2 of user key extraction and l of signing, for every pair of a table of edge values (0, 1, N - 1, N, N + 1,
// 2^256 - 1, and numbers beyond the fixed limbs) and seeded random numbers below N and below 2^256.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arith/big.h"
#include "arith/fr.h"
#include "core/scalar.h"
#include "core_test_util.h"

using namespace quorvane;

namespace {

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

const Big& N() {
    static const Big n = coretest::HexBig(coretest::kNHex);
    return n;
}

// The edge values, then random numbers below N and below 2^256, from a fixed, printed seed.
std::vector<Big> Values() {
    const Big two256 = Big::Pow(Big(2), 256);
    std::vector<Big> values = {Big(0),          Big(1), Big(2),
                               N() - Big(1),    N(),    N() + Big(1),
                               two256 - Big(1), two256, Big::Pow(Big(2), 300) + Big(7)};
    constexpr std::uint64_t kSeed = 0x5CA1'A2C7'0000'0001;
    std::printf("seed %llX\n", static_cast<unsigned long long>(kSeed));
    std::mt19937_64 rng(kSeed);
    for (int i = 0; i < 24; ++i) {
        std::uint8_t bytes[32];
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(rng());
        }
        const Big v = Big::FromBytes(bytes, sizeof bytes);
        values.push_back(i % 3 == 0 ? v : Big::Mod(v, N()));
    }
    return values;
}

// A value the functions must leave alone when they fail.
const Big kUnset = Big(0x5E7);

TEST(SecretScalar, RangeCheckIsOneToNMinusOne) {
    std::vector<Big> values = Values();
    values.push_back(Big(-1));
    values.push_back(-N());
    for (const Big& k : values) {
        const std::uint64_t expected = k.Sign() > 0 && k < N() ? kAllOnes : 0;
        EXPECT_EQ(SM9ScalarInRangeMask(k), expected) << k.ToHex();
    }
}

// The bytes of every value of the table, at its own length, left-padded to 32 bytes and to 40 bytes (the
// padding a number above 2^256 cannot have), against the number GMP reads from them.
TEST(SecretScalar, ScalarFromBytesIsInRangeOneToNMinusOne) {
    std::vector<Big> values = Values();
    for (const Big& k : values) {
        const std::size_t own = k.ByteLength();
        for (const std::size_t length : {own, std::size_t{32}, std::size_t{40}}) {
            if (length < own) {
                continue;
            }
            std::vector<std::uint8_t> bytes(length);
            if (length > 0) {
                ASSERT_TRUE(k.ToBytes(bytes.data(), length));
            }
            Fr value;
            const std::uint64_t mask = SM9ScalarFromBytes(bytes.data(), length, value);
            const std::string at = k.ToHex() + " in " + std::to_string(length) + " bytes";
            const bool inRange = k.Sign() > 0 && k < N();
            EXPECT_EQ(mask, inRange ? kAllOnes : 0) << at;
            if (inRange) {
                EXPECT_EQ(value.ToBig(), k) << at;
            }
        }
    }
    // No bytes: 0.
    Fr value;
    EXPECT_EQ(SM9ScalarFromBytes(nullptr, 0, value), 0U);
}

TEST(SecretScalar, UserKeyScalarsMatchGmp) {
    const std::vector<Big> values = Values();
    for (const Big& h1 : values) {
        for (const Big& ks : values) {
            const Big t1Ref = Big::Mod(h1 + ks, N());
            Big t1 = kUnset, t2 = kUnset;
            const bool made = SM9UserKeyScalars(h1, ks, t1, t2);
            const std::string at = h1.ToHex() + " + " + ks.ToHex();
            Big inverse;
            if (!Big::InverseMod(t1Ref, N(), inverse)) {
                // t1 = 0: refused, nothing written.
                ASSERT_TRUE(t1Ref.IsZero()) << at;
                EXPECT_FALSE(made) << at;
                EXPECT_EQ(t1, kUnset) << at;
                EXPECT_EQ(t2, kUnset) << at;
                continue;
            }
            ASSERT_TRUE(made) << at;
            EXPECT_EQ(t1, t1Ref) << at;
            EXPECT_EQ(t2, Big::Mod(ks * inverse, N())) << at;
        }
    }
}

// The three at once against GMP: for every ks, three consecutive values as h1 (so that each position meets
// the edge values, and a t1 of 0 in any one position refuses all three and writes nothing).
TEST(SecretScalar, UserKeyScalarsOfThreeMatchGmp) {
    const std::vector<Big> values = Values();
    for (const Big& ks : values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Big h1[3] = {values[i], values[(i + 1) % values.size()], values[(i + 2) % values.size()]};
            Fr t2[3] = {Fr(kUnset), Fr(kUnset), Fr(kUnset)};
            const bool made = SM9UserKeyScalarsOfThree(h1, Fr(ks), t2);
            const std::string at = ks.ToHex() + " at " + std::to_string(i);
            bool anyZero = false;
            for (int j = 0; j < 3; ++j) {
                anyZero = anyZero || Big::Mod(h1[j] + ks, N()).IsZero();
            }
            if (anyZero) {
                EXPECT_FALSE(made) << at;
                for (const Fr& t : t2) {
                    EXPECT_EQ(t.ToBig(), kUnset) << at;
                }
                continue;
            }
            ASSERT_TRUE(made) << at;
            for (int j = 0; j < 3; ++j) {
                Big inverse;
                ASSERT_TRUE(Big::InverseMod(Big::Mod(h1[j] + ks, N()), N(), inverse)) << at;
                EXPECT_EQ(t2[j].ToBig(), Big::Mod(ks * inverse, N())) << at << " key " << j;
            }
        }
    }
}

TEST(SecretScalar, SignatureScalarMatchesGmp) {
    const std::vector<Big> values = Values();
    for (const Big& r : values) {
        for (const Big& h : values) {
            const Big lRef = Big::Mod(r - h, N());
            Fr l(kUnset);
            const bool made = SM9SignatureScalar(Fr(r), h, l);
            const std::string at = r.ToHex() + " - " + h.ToHex();
            EXPECT_EQ(made, !lRef.IsZero()) << at;
            EXPECT_EQ(l.ToBig(), made ? lRef : kUnset) << at;
        }
    }
}

} // namespace
