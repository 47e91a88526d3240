// SPDX-License-Identifier: Apache-2.0
// Public-key encryption: the ciphertext of a chosen r against a reference, the rejected ciphertexts, the
// cross-mode case of 16-byte key-stream messages and the limits of block-mode decryption.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "base/error.h"
#include "common/hex.h"
#include "core/testing/random_override.h"
#include "core/text_form.h"
#include "encryption_reference.h"
#include "objects/fixed_width.h"
#include "primitives/sm3.h"
#include "primitives/sm4.h"
#include "scheme_world.h"
#include "schemes/encryption.h"
#include "core/testing/test_context.h"

using namespace quorvane;

namespace schemetest {
namespace {

using testsupport::ToHex;

// An arbitrary fixed r in [1, N - 1] for the known-construction cases.
const char* const kR = "5D3A8A1E0B9C7F4E21D6B8A3F0E9C7D5B4A3928170F6E5D4C3B2A19087F6E5D4";
const Bytes kMessage = Text("Chinese IBE standard");

int Encrypt(const Bytes& identity, const Bytes& message, SM9ProxyCipher_SW& ct, int mode) {
    SchemeWorld& w = World();
    return SM9EncryptMessage(SM9TestContext(), identity.data(), message.data(), w.params, w.mpk, static_cast<int>(identity.size()),
                             static_cast<int>(message.size()), ct, mode);
}

int Decrypt(const SM9ProxySK_SW& key, const Bytes& identity, const SM9ProxyCipher_SW& ct, int mode,
            SM9ProxyDATA_SW& out) {
    return SM9DecryptMessage(SM9TestContext(), out, World().params, key, identity.data(), static_cast<int>(identity.size()), ct, mode);
}

Bytes C3Bytes(const SM9ProxyCipher_SW& ct) {
    return Bytes(ct.C3.begin(), ct.C3.end());
}

// C3 as the trace writes u, the digest it matched: the number's hexadecimal text.
std::string C3Text(const SM9ProxyCipher_SW& ct) {
    return SM9Text(Big::FromBytes(ct.C3.data(), ct.C3.size()));
}

// The SM4 encryption of whole blocks, without padding (for building block-mode C2 values by hand).
Bytes Sm4Blocks(const Bytes& key, const Bytes& blocks) {
    SM4Context ctx;
    SM4SetEncryptKey(&ctx, key.data());
    Bytes out(blocks.size());
    for (std::size_t i = 0; i + kSM4BlockSize <= blocks.size(); i += kSM4BlockSize) {
        SM4CryptBlock(ctx.m_rk, blocks.data() + i, out.data() + i);
    }
    return out;
}

class EncryptionModeTest : public ::testing::TestWithParam<int> {};

TEST_P(EncryptionModeTest, CiphertextOfAChosenRFollowsTheConstruction) {
    const int mode = GetParam();
    const bool block = mode != kSM9KeyStreamMode;
    SchemeWorld& world = World();
    const Big r = HexBig(kR);
    const std::size_t k1Length = block ? kSM4KeySize : kMessage.size();
    const ReferenceKey ref = ReferenceKeyFor(r, world.alice, k1Length + 32);
    const Bytes K1(ref.K.begin(), ref.K.begin() + static_cast<long>(k1Length));
    const Bytes K2(ref.K.begin() + static_cast<long>(k1Length), ref.K.end());

    Bytes expectedC2(block ? SM4PaddedLength(kMessage.size()) : kMessage.size());
    if (block) {
        ASSERT_EQ(SM4EncryptPadded(K1.data(), kMessage.data(), kMessage.size(), expectedC2.data()), 0);
    } else {
        for (std::size_t i = 0; i < kMessage.size(); ++i) {
            expectedC2[i] = kMessage[i] ^ K1[i];
        }
    }

    SM9ProxyCipher_SW ct;
    TraceCapture trace;
    {
        SM9ScopedRandomOverride random({r});
        ASSERT_EQ(Encrypt(world.alice, kMessage, ct, mode), 1);
    }
    EXPECT_EQ(ToHex(G1Bytes(ct.C1)), ToHex(G1Bytes(ref.C)));
    EXPECT_EQ(ToHex(DataBytes(ct.C2)), ToHex(expectedC2));
    EXPECT_EQ(ToHex(C3Bytes(ct)), ToHex(Sm3(Concat(expectedC2, K2))));

    // H1's lines, then "QB:" and "C1:"; nothing of r, w or K.
    EXPECT_EQ(trace.Labels(), (std::vector<std::string>{"Ha:", "h1:", "QB:", "C1:"}));
    EXPECT_EQ(trace.Value("QB:"), SM9Text(ReferenceIdentityPoint(world.alice, 0x03)));
    EXPECT_EQ(trace.Value("C1:"), SM9Text(ref.C));
    EXPECT_EQ(trace.All().find(SM9Text(r)), std::string::npos);
    EXPECT_EQ(trace.All().find(ToHex(K1).substr(0, 16)), std::string::npos);

    SM9ProxyDATA_SW plain;
    TraceCapture decryptTrace;
    EXPECT_EQ(Decrypt(world.aliceKey, world.alice, ct, mode, plain), 1);
    EXPECT_EQ(DataBytes(plain), kMessage);
    EXPECT_EQ(decryptTrace.Labels(), (std::vector<std::string>{"u:"}));
    EXPECT_EQ(decryptTrace.Value("u:"), C3Text(ct));
}

TEST_P(EncryptionModeTest, ACiphertextWithC1AtInfinityIsRefused) {
    // With C1 = O, w' = e(O, de) = 1 for every key, so anyone can build a ciphertext whose integrity value
    // matches: K from Z = 64 zero bytes || the form of 1 || ID.
    const int mode = GetParam();
    const bool block = mode != kSM9KeyStreamMode;
    SchemeWorld& world = World();
    const std::size_t k1Length = block ? kSM4KeySize : kMessage.size();
    const Bytes z = Concat(Concat(Bytes(kSM9G1Bytes, 0), Fp12Bytes(Fp12::One())), world.alice);
    Bytes K(k1Length + 32);
    ASSERT_EQ(SM3KDF(z.data(), z.size(), K.data(), static_cast<std::int32_t>(K.size())), 0);
    Bytes c2(block ? SM4PaddedLength(kMessage.size()) : kMessage.size());
    if (block) {
        ASSERT_EQ(SM4EncryptPadded(K.data(), kMessage.data(), kMessage.size(), c2.data()), 0);
    } else {
        for (std::size_t i = 0; i < kMessage.size(); ++i) {
            c2[i] = kMessage[i] ^ K[i];
        }
    }
    const Bytes c3 = Sm3(Concat(c2, Bytes(K.begin() + static_cast<long>(k1Length), K.end())));
    SM9ProxyCipher_SW forged;
    forged.C2.Set(static_cast<int>(c2.size()), c2.data());
    std::copy(c3.begin(), c3.end(), forged.C3.begin());
    SM9ProxyDATA_SW plain;
    EXPECT_EQ(Decrypt(world.aliceKey, world.alice, forged, mode, plain), 0);
    EXPECT_EQ(plain.bytes.Length(), 0);
}

TEST_P(EncryptionModeTest, PpubeAtInfinityIsRefused) {
    // With Ppub-e = O, w = 1 and K follows from C1 and the identity alone.
    SchemeWorld& world = World();
    SM9ProxyMPK_SW noKey;
    SM9ProxyCipher_SW ct;
    TraceCapture trace;
    EXPECT_EQ(SM9EncryptMessage(SM9TestContext(), world.alice.data(), kMessage.data(), world.params, noKey,
                                static_cast<int>(world.alice.size()), static_cast<int>(kMessage.size()), ct,
                                GetParam()),
              0);
    EXPECT_TRUE(ct.C1.IsInfinity());
    EXPECT_EQ(ct.C2.Length(), 0);
    EXPECT_TRUE(trace.Lines().empty());
}

TEST_P(EncryptionModeTest, NegativeLengthsAreRefused) {
    SchemeWorld& world = World();
    SM9ProxyCipher_SW ct;
    EXPECT_EQ(SM9EncryptMessage(SM9TestContext(), world.alice.data(), kMessage.data(), world.params, world.mpk, -1,
                                static_cast<int>(kMessage.size()), ct, GetParam()),
              0);
    EXPECT_EQ(SM9EncryptMessage(SM9TestContext(), world.alice.data(), kMessage.data(), world.params, world.mpk,
                                static_cast<int>(world.alice.size()), -1, ct, GetParam()),
              0);
    EXPECT_TRUE(ct.C1.IsInfinity());
    SM9ProxyDATA_SW plain;
    EXPECT_EQ(SM9DecryptMessage(SM9TestContext(), plain, world.params, world.aliceKey, world.alice.data(), -1, ct, GetParam()), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, EncryptionModeTest, ::testing::Values(kSM9KeyStreamMode, kSM9BlockCipherMode),
                         [](const auto& info) { return info.param == 0 ? "KeyStream" : "BlockCipher"; });

// Each case decrypts a ciphertext of kMessage for Alice after one change; all must return 0 and leave the
// plaintext object as it was.
struct RejectCase {
    const char* name;
    int encryptMode;
    int decryptMode;
    bool bobsKey;      // decrypt with Bob's key
    bool bobsIdentity; // decrypt with the identity string "Bob"
    void (*alter)(SM9ProxyCipher_SW& ct);
};

void PrintTo(const RejectCase& c, std::ostream* os) {
    *os << c.name;
}

void NoChange(SM9ProxyCipher_SW&) {}
void AddP1ToC1(SM9ProxyCipher_SW& ct) {
    ct.C1 += World().params.P1;
}
void NegateC1(SM9ProxyCipher_SW& ct) {
    ct.C1 = -ct.C1;
}
void C1AtInfinity(SM9ProxyCipher_SW& ct) {
    ct.C1 = ECn();
}
void FlipC2Bit(SM9ProxyCipher_SW& ct) {
    Bytes c2 = DataBytes(ct.C2);
    c2[c2.size() / 2] ^= 0x04;
    ct.C2.Set(static_cast<int>(c2.size()), c2.data());
}
void FlipC3Bit(SM9ProxyCipher_SW& ct) {
    ct.C3[31] ^= 0x01;
}

const RejectCase kRejectCases[] = {
    {"OtherIdentityKeyStream", 0, 0, true, true, NoChange},
    {"OtherKeyKeyStream", 0, 0, true, false, NoChange},
    {"OtherIdentityStringBlock", 1, 1, false, true, NoChange},
    {"OtherKeyBlock", 1, 1, true, false, NoChange},
    {"KeyStreamDecryptedAsBlock", 0, 1, false, false, NoChange},
    {"BlockDecryptedAsKeyStream", 1, 0, false, false, NoChange},
    {"C1PlusP1KeyStream", 0, 0, false, false, AddP1ToC1},
    {"C1NegatedBlock", 1, 1, false, false, NegateC1},
    {"C1AtInfinity", 0, 0, false, false, C1AtInfinity},
    {"C2BitKeyStream", 0, 0, false, false, FlipC2Bit},
    {"C2BitBlock", 1, 1, false, false, FlipC2Bit},
    {"C3BitKeyStream", 0, 0, false, false, FlipC3Bit},
    {"C3BitBlock", 1, 1, false, false, FlipC3Bit},
};

class DecryptionRejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(DecryptionRejectTest, ReturnsZeroAndLeavesThePlaintext) {
    const RejectCase& c = GetParam();
    SchemeWorld& world = World();
    SM9ProxyCipher_SW ct;
    ASSERT_EQ(Encrypt(world.alice, kMessage, ct, c.encryptMode), 1);
    c.alter(ct);
    const Bytes untouched = Text("untouched");
    SM9ProxyDATA_SW plain;
    plain.bytes.Set(static_cast<int>(untouched.size()), untouched.data());
    EXPECT_EQ(Decrypt(c.bobsKey ? world.bobKey : world.aliceKey, c.bobsIdentity ? world.bob : world.alice, ct,
                      c.decryptMode, plain),
              0);
    EXPECT_EQ(DataBytes(plain), untouched);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecryptionRejectTest, ::testing::ValuesIn(kRejectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ct with its C3 replaced.
void WithC3(const SM9ProxyCipher_SW& ct, const Big& c3, SM9ProxyCipher_SW& out) {
    const Bytes c2 = DataBytes(ct.C2);
    out.C1 = ct.C1;
    EncodeBig32(c3, out.C3.data());
    out.C2.Set(static_cast<int>(c2.size()), c2.data());
}

// The runs of hexadecimal digits in the values of trace lines (the text after each label).
std::vector<std::string> TracedNumbers(const std::vector<std::string>& lines) {
    std::vector<std::string> numbers;
    for (const std::string& line : lines) {
        const std::size_t colon = line.find(':');
        const std::string value = line.substr(colon == std::string::npos ? 2 : colon + 1); // "tv" has no colon
        std::string run;
        for (const char c : value + " ") {
            if (std::isxdigit(static_cast<unsigned char>(c)) != 0) {
                run += c;
            } else if (!run.empty()) {
                numbers.push_back(run);
                run.clear();
            }
        }
    }
    return numbers;
}

// A changed C2 needs C3 = SM3(C2 || K2) to pass, which only the holder of K2 can compute. Decryption of the
// changed ciphertext must not give it away: no trace line carries it, and no traced number put in place of
// C3 makes the ciphertext decrypt.
class EncryptionTraceTest : public ::testing::TestWithParam<int> {};

TEST_P(EncryptionTraceTest, AFailedDecryptionTracesNothingThatForgesTheCiphertext) {
    const int mode = GetParam();
    const bool block = mode != kSM9KeyStreamMode;
    SchemeWorld& world = World();
    const Big r = HexBig(kR);
    const std::size_t k1Length = block ? kSM4KeySize : kMessage.size();
    const ReferenceKey ref = ReferenceKeyFor(r, world.alice, k1Length + 32);
    const Bytes K2(ref.K.begin() + static_cast<long>(k1Length), ref.K.end());

    SM9ProxyCipher_SW ct;
    {
        SM9ScopedRandomOverride random({r});
        ASSERT_EQ(Encrypt(world.alice, kMessage, ct, mode), 1);
    }
    // A bit of the first block: in block mode the last block, and so the padding, stays as it was.
    Bytes c2 = DataBytes(ct.C2);
    c2[0] ^= 0x04;
    ct.C2.Set(static_cast<int>(c2.size()), c2.data());
    const Bytes forging = Sm3(Concat(DataBytes(ct.C2), K2));

    // The reference is right: with the forging C3 the changed ciphertext does decrypt.
    SM9ProxyCipher_SW forged;
    WithC3(ct, Big::FromBytes(forging.data(), forging.size()), forged);
    SM9ProxyDATA_SW forgedPlain;
    ASSERT_EQ(Decrypt(world.aliceKey, world.alice, forged, mode, forgedPlain), 1);

    std::vector<std::string> lines;
    {
        TraceCapture trace;
        SM9ProxyDATA_SW plain;
        EXPECT_EQ(Decrypt(world.aliceKey, world.alice, ct, mode, plain), 0);
        lines = trace.Lines();
    }
    const std::string full = ToHex(forging);
    const std::string stripped = SM9Text(Big::FromBytes(forging.data(), forging.size()));
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(full), std::string::npos) << line;
        EXPECT_EQ(line.find(stripped), std::string::npos) << line;
    }
    for (const std::string& number : TracedNumbers(lines)) {
        Big c3;
        if (!Big::FromHex(number, c3) || c3.ByteLength() > kSM9Big32Bytes) {
            continue;
        }
        SM9ProxyCipher_SW attempt;
        WithC3(ct, c3, attempt);
        SM9ProxyDATA_SW plain;
        EXPECT_EQ(Decrypt(world.aliceKey, world.alice, attempt, mode, plain), 0) << "C3 = " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EncryptionTraceTest, ::testing::Values(kSM9KeyStreamMode, kSM9BlockCipherMode),
                         [](const auto& info) { return info.param == kSM9KeyStreamMode ? "KeyStream" : "Block"; });

// With a 16-byte message, key-stream mode derives 16 + 32 bytes like block mode, so the integrity check
// passes in block mode; the bytes then go through SM4 decryption and its padding limits.
TEST(EncryptionCrossModeTest, SixteenByteKeyStreamCiphertextPassesTheIntegrityCheckInBlockMode) {
    SchemeWorld& world = World();
    const Bytes message = Text("sixteen bytes!!!");
    ASSERT_EQ(message.size(), 16u);
    // The block-mode outcome is decided by the last byte of SM4^-1(K1, M xor K1). Find an r for which it
    // lies in 1..16 and one for which it does not, from w = g^r with one pairing for all candidates.
    const Fp12 g = ReferencePairing(world.params.P2, world.mpk.ppube);
    const ECn QB = ReferenceIdentityPoint(world.alice, 0x03);
    struct Found {
        Big r;
        Bytes expected; // the block-mode plaintext when the padding is within limits
        bool valid = false;
        bool set = false;
    } within, outside;
    for (long candidate = 1; candidate < 400 && !(within.set && outside.set); ++candidate) {
        const Big r(candidate);
        const Bytes z = Concat(Concat(G1Bytes(r * QB), Fp12Bytes(Pow(g, r))), world.alice);
        Bytes K(48);
        ASSERT_EQ(SM3KDF(z.data(), z.size(), K.data(), 48), 0);
        Bytes c2(16);
        for (int i = 0; i < 16; ++i) {
            c2[i] = message[i] ^ K[i];
        }
        Bytes out(16);
        std::size_t m = 0;
        const bool valid = SM4DecryptPadded(K.data(), c2.data(), 16, out.data(), &m) == 0;
        Found& slot = valid ? within : outside;
        if (!slot.set) {
            slot = {r, Bytes(out.begin(), out.begin() + static_cast<long>(m)), valid, true};
        }
    }
    ASSERT_TRUE(within.set && outside.set);

    for (const Found* f : {&within, &outside}) {
        SCOPED_TRACE(f->valid ? "padding within limits" : "padding outside limits");
        SM9ProxyCipher_SW ct;
        {
            SM9ScopedRandomOverride random({f->r});
            ASSERT_EQ(Encrypt(world.alice, message, ct, kSM9KeyStreamMode), 1);
        }
        SM9ProxyDATA_SW plain;
        TraceCapture trace;
        EXPECT_EQ(Decrypt(world.aliceKey, world.alice, ct, kSM9BlockCipherMode, plain), f->valid ? 1 : 0);
        EXPECT_EQ(trace.Value("u:"), C3Text(ct)); // the integrity value matched either way
        EXPECT_EQ(DataBytes(plain), f->valid ? f->expected : Bytes{});
    }
}

TEST(EncryptionCrossModeTest, SixteenByteBlockCiphertextDecryptsToMeaninglessBytesInKeyStreamMode) {
    // The converse: an empty block-mode message gives a 16-byte C2, which key-stream mode also reads with
    // 16 + 32 bytes of key material.
    SchemeWorld& world = World();
    const Big r = HexBig(kR);
    SM9ProxyCipher_SW ct;
    {
        SM9ScopedRandomOverride random({r});
        ASSERT_EQ(Encrypt(world.alice, Bytes{}, ct, kSM9BlockCipherMode), 1);
    }
    ASSERT_EQ(ct.C2.Length(), 16);
    const ReferenceKey ref = ReferenceKeyFor(r, world.alice, 48);
    Bytes expected = DataBytes(ct.C2);
    for (int i = 0; i < 16; ++i) {
        expected[i] ^= ref.K[i];
    }
    SM9ProxyDATA_SW plain;
    EXPECT_EQ(Decrypt(world.aliceKey, world.alice, ct, kSM9KeyStreamMode, plain), 1);
    EXPECT_EQ(DataBytes(plain), expected);
}

// Block-mode ciphertexts outside the decryption limits, each with a correct integrity value (built from the
// reference key material), so that only the limits can reject them.
struct LimitCase {
    const char* name;
    Bytes lastBlocks; // plaintext blocks before SM4 (empty or partial for the length cases)
    bool encryptBlocks;
    int expected;
    std::size_t messageLength;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

Bytes Block(std::uint8_t fill, std::uint8_t last) {
    Bytes b(16, fill);
    b[15] = last;
    return b;
}

class BlockLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(BlockLimitTest, DecryptionHonoursTheLimits) {
    const LimitCase& c = GetParam();
    SchemeWorld& world = World();
    const Big r = HexBig(kR);
    const ReferenceKey ref = ReferenceKeyFor(r, world.alice, 48);
    const Bytes K1(ref.K.begin(), ref.K.begin() + 16);
    const Bytes K2(ref.K.begin() + 16, ref.K.end());
    SM9ProxyCipher_SW ct;
    ct.C1 = ref.C;
    const Bytes c2 = c.encryptBlocks ? Sm4Blocks(K1, c.lastBlocks) : c.lastBlocks;
    ct.C2.Set(static_cast<int>(c2.size()), c2.data());
    const Bytes c3 = Sm3(Concat(c2, K2));
    std::copy(c3.begin(), c3.end(), ct.C3.begin());

    SM9ProxyDATA_SW plain;
    TraceCapture trace;
    EXPECT_EQ(Decrypt(world.aliceKey, world.alice, ct, kSM9BlockCipherMode, plain), c.expected);
    EXPECT_EQ(trace.Value("u:"), C3Text(ct));
    EXPECT_EQ(static_cast<std::size_t>(plain.bytes.Length()), c.messageLength);
    if (c.expected == 1) {
        EXPECT_EQ(DataBytes(plain),
                  Bytes(c.lastBlocks.begin(), c.lastBlocks.begin() + static_cast<long>(c.messageLength)));
    }
}

const LimitCase kLimitCases[] = {
    {"EmptyC2", Bytes{}, false, 0, 0},
    {"PartialBlock", Bytes(15, 0x11), false, 0, 0},
    {"BlockAndAHalf", Bytes(24, 0x22), false, 0, 0},
    {"LastByteZero", Block(0x33, 0x00), true, 0, 0},
    {"LastByteSeventeen", Block(0x44, 0x11), true, 0, 0},
    {"LastByteFF", Block(0x55, 0xFF), true, 0, 0},
    {"LastByteSixteen", Block(0x10, 0x10), true, 1, 0},
    {"LastByteOne", Block(0x66, 0x01), true, 1, 15},
};

INSTANTIATE_TEST_SUITE_P(Cases, BlockLimitTest, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace schemetest

namespace schemetest {
namespace {

// The key-stream mode draws r again when K1 is all zero (C2 would be the message itself). With a 1-byte
// message that happens for about one r in 256: find such an r by feeding single values (the scheme asks for a
// second one exactly then), then check that the ciphertext is that of the next value and not a copy of M.
TEST(EncryptionRedrawTest, AZeroKeyStreamDrawsRAgain) {
    SchemeWorld& world = World();
    const Bytes message = {0x5A};
    Big zeroKeyR;
    for (long candidate = 1; candidate < 4096 && zeroKeyR.IsZero(); ++candidate) {
        SM9ScopedRandomOverride random({Big(candidate)});
        SM9ProxyCipher_SW ct;
        try {
            (void)Encrypt(world.alice, message, ct, kSM9KeyStreamMode);
        } catch (const SM9Failure&) {
            zeroKeyR = Big(candidate); // it asked for another r
        }
    }
    ASSERT_FALSE(zeroKeyR.IsZero()) << "no r below 4096 gives K1 = 0";
    const Big nextR = HexBig(kR);
    SM9ProxyCipher_SW redrawn, direct;
    {
        SM9ScopedRandomOverride random({zeroKeyR, nextR});
        ASSERT_EQ(Encrypt(world.alice, message, redrawn, kSM9KeyStreamMode), 1);
        EXPECT_EQ(random.Remaining(), 0u) << "both values were drawn";
    }
    {
        SM9ScopedRandomOverride random({nextR});
        ASSERT_EQ(Encrypt(world.alice, message, direct, kSM9KeyStreamMode), 1);
    }
    EXPECT_EQ(G1Bytes(redrawn.C1), G1Bytes(direct.C1));
    EXPECT_EQ(DataBytes(redrawn.C2), DataBytes(direct.C2));
    EXPECT_NE(DataBytes(redrawn.C2), message);
    SM9ProxyDATA_SW plain;
    ASSERT_EQ(Decrypt(world.aliceKey, world.alice, redrawn, kSM9KeyStreamMode, plain), 1);
    EXPECT_EQ(DataBytes(plain), message);
}

} // namespace
} // namespace schemetest
