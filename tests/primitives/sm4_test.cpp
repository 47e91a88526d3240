// SM4: the standard's examples, the key schedules, ECB, and the block mode with its pad count, including
// decryption of ciphertexts outside the limits.
#include "primitives/sm4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "common/hex.h"
#include "common/vector_file.h"

namespace {

using testsupport::Bytes;
using testsupport::FromHex;
using testsupport::ToHex;

constexpr std::uint32_t kSeed = 0x5A4B10C2;
const Bytes kStandardKey = FromHex("0123456789ABCDEFFEDCBA9876543210");

Bytes EncryptBlock(const Bytes& key, const Bytes& block) {
    SM4Context ctx;
    SM4SetEncryptKey(&ctx, key.data());
    Bytes out(16);
    SM4CryptBlock(ctx.m_rk, block.data(), out.data());
    return out;
}

Bytes Slice(const Bytes& b, std::size_t from, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + n));
}

Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
    Bytes b(n);
    for (auto& x : b) {
        x = static_cast<std::uint8_t>(rng());
    }
    return b;
}

TEST(SM4, StandardExamples) {
    const auto sections = testsupport::LoadVectorFile("sm4.vec");
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_EQ(sections[0].records.size(), 2u);
    for (const auto& record : sections[0].records) {
        const Bytes key = FromHex(record.at("Key"));
        const Bytes in = FromHex(record.at("In"));
        const long iterations = std::strtol(record.at("Iterations").c_str(), nullptr, 10);
        SCOPED_TRACE("Iterations = " + record.at("Iterations"));
        SM4Context enc, dec;
        SM4SetEncryptKey(&enc, key.data());
        SM4SetDecryptKey(&dec, key.data());
        Bytes block = in;
        for (long i = 0; i < iterations; ++i) {
            SM4CryptBlock(enc.m_rk, block.data(), block.data());
        }
        EXPECT_EQ(ToHex(block), record.at("Out"));
        if (iterations == 1) {
            Bytes back(16);
            SM4CryptBlock(dec.m_rk, block.data(), back.data());
            EXPECT_EQ(ToHex(back), ToHex(in));
        }
    }
}

TEST(SM4, DecryptionKeysAreTheEncryptionKeysReversed) {
    SM4Context enc, dec;
    SM4SetEncryptKey(&enc, kStandardKey.data());
    SM4SetDecryptKey(&dec, kStandardKey.data());
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(dec.m_rk[i], enc.m_rk[31 - i]) << i;
    }
    // rk(0) and rk(31) of the standard's example key.
    EXPECT_EQ(enc.m_rk[0], 0xF12186F9u);
    EXPECT_EQ(enc.m_rk[31], 0x9124A012u);
}

TEST(SM4, EcbEncryptsEachBlockOnItsOwn) {
    std::mt19937 rng(kSeed);
    std::cout << "seed " << kSeed << '\n';
    const Bytes key = RandomBytes(rng, 16);
    Bytes in = RandomBytes(rng, 80);
    std::memcpy(in.data() + 48, in.data() + 16, 16); // blocks 1 and 3 equal
    SM4Context ctx;
    SM4SetEncryptKey(&ctx, key.data());
    Bytes out(80);
    ASSERT_EQ(SM4CryptECB(&ctx, in.size(), in.data(), out.data()), 0);
    for (std::size_t pos = 0; pos < in.size(); pos += 16) {
        EXPECT_EQ(ToHex(Slice(out, pos, 16)), ToHex(EncryptBlock(key, Slice(in, pos, 16)))) << pos;
    }
    EXPECT_EQ(Slice(out, 16, 16), Slice(out, 48, 16)); // no chaining

    Bytes inPlace = in;
    ASSERT_EQ(SM4CryptECB(&ctx, inPlace.size(), inPlace.data(), inPlace.data()), 0);
    EXPECT_EQ(inPlace, out);

    SM4Context dec;
    SM4SetDecryptKey(&dec, key.data());
    Bytes back(80);
    ASSERT_EQ(SM4CryptECB(&dec, out.size(), out.data(), back.data()), 0);
    EXPECT_EQ(back, in);
}

TEST(SM4, EcbRefusesPartialBlocks) {
    SM4Context ctx;
    SM4SetEncryptKey(&ctx, kStandardKey.data());
    const Bytes in(48, 0x11);
    for (std::size_t length : {1u, 15u, 17u, 47u}) {
        Bytes out(48, 0xA5);
        EXPECT_EQ(SM4CryptECB(&ctx, length, in.data(), out.data()), -1) << length;
        EXPECT_EQ(out, Bytes(48, 0xA5)) << length;
    }
    Bytes out(16, 0xA5);
    EXPECT_EQ(SM4CryptECB(&ctx, 0, in.data(), out.data()), 0);
    EXPECT_EQ(SM4CryptECB(&ctx, 0, nullptr, nullptr), 0);
    EXPECT_EQ(out, Bytes(16, 0xA5));
    EXPECT_EQ(SM4CryptECB(nullptr, 16, in.data(), out.data()), -1);
    EXPECT_EQ(SM4CryptECB(&ctx, 16, nullptr, out.data()), -1);
    EXPECT_EQ(SM4CryptECB(&ctx, 16, in.data(), nullptr), -1);
}

TEST(SM4BlockMode, PadCountAndLength) {
    const struct {
        std::size_t m, pad, padded;
    } cases[] = {{0, 16, 16}, {1, 15, 16}, {15, 1, 16}, {16, 16, 32}, {17, 15, 32}, {31, 1, 32}, {100, 12, 112}};
    for (const auto& c : cases) {
        EXPECT_EQ(SM4PadCount(c.m), c.pad) << c.m;
        EXPECT_EQ(SM4PaddedLength(c.m), c.padded) << c.m;
    }
}

TEST(SM4BlockMode, CiphertextIsTheMessageAndItsPadEncryptedBlockByBlock) {
    // Messages built from the standard's plaintext, so the first block of C2 is the standard's ciphertext.
    const Bytes standardIn = FromHex("0123456789ABCDEFFEDCBA9876543210");
    const Bytes sixteenPads(16, 0x10);
    struct Case {
        std::size_t m;
        Bytes lastPlainBlock; // the last 16 bytes before encryption
    };
    std::vector<Case> cases;
    cases.push_back({0, sixteenPads});
    Bytes fifteen = standardIn;
    fifteen[15] = 0x01;
    cases.push_back({15, fifteen});
    cases.push_back({16, sixteenPads});
    for (const Case& c : cases) {
        SCOPED_TRACE("m = " + std::to_string(c.m));
        const Bytes msg = Slice(standardIn, 0, c.m);
        Bytes c2(SM4PaddedLength(c.m) + 8, 0xA5);
        ASSERT_EQ(SM4EncryptPadded(kStandardKey.data(), msg.data(), msg.size(), c2.data()), 0);
        const std::size_t n = SM4PaddedLength(c.m);
        EXPECT_EQ(Slice(c2, n, 8), Bytes(8, 0xA5)); // nothing past the padded length
        EXPECT_EQ(ToHex(Slice(c2, n - 16, 16)), ToHex(EncryptBlock(kStandardKey, c.lastPlainBlock)));
        if (c.m == 16) {
            EXPECT_EQ(ToHex(Slice(c2, 0, 16)), "681EDF34D206965E86B3E94F536E4246");
        }
        Bytes plain(n, 0xEE);
        std::size_t m = 999;
        ASSERT_EQ(SM4DecryptPadded(kStandardKey.data(), c2.data(), n, plain.data(), &m), 0);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(Slice(plain, 0, m), msg);
        EXPECT_EQ(Slice(plain, m, n - m), Bytes(n - m, 0)); // the pad bytes are cleared
    }
}

TEST(SM4BlockMode, RoundTripOverManyLengths) {
    std::mt19937 rng(kSeed + 1);
    std::cout << "seed " << kSeed + 1 << '\n';
    for (std::size_t len = 0; len <= 100; ++len) {
        const Bytes key = RandomBytes(rng, 16);
        const Bytes msg = RandomBytes(rng, len);
        Bytes c2(SM4PaddedLength(len));
        ASSERT_EQ(SM4EncryptPadded(key.data(), msg.data(), msg.size(), c2.data()), 0);
        Bytes plain(c2.size());
        std::size_t m = 0;
        ASSERT_EQ(SM4DecryptPadded(key.data(), c2.data(), c2.size(), plain.data(), &m), 0) << len;
        ASSERT_EQ(m, len);
        ASSERT_EQ(Slice(plain, 0, m), msg);
    }
}

TEST(SM4BlockMode, EqualMessageBlocksGiveEqualCiphertextBlocks) {
    const Bytes msg = FromHex("000102030405060708090A0B0C0D0E0F000102030405060708090A0B0C0D0E0F");
    Bytes c2(48);
    ASSERT_EQ(SM4EncryptPadded(kStandardKey.data(), msg.data(), msg.size(), c2.data()), 0);
    EXPECT_EQ(Slice(c2, 0, 16), Slice(c2, 16, 16));
}

// Builds C2 by encrypting chosen plaintext blocks, so the last decrypted byte can be set at will.
Bytes EncryptRaw(const Bytes& plain) {
    SM4Context ctx;
    SM4SetEncryptKey(&ctx, kStandardKey.data());
    Bytes c2(plain.size());
    EXPECT_EQ(SM4CryptECB(&ctx, plain.size(), plain.data(), c2.data()), 0);
    return c2;
}

Bytes PlainEndingIn(std::size_t length, std::uint8_t last) {
    Bytes p(length, 0x33);
    p.back() = last;
    return p;
}

TEST(SM4BlockMode, DecryptionOutsideTheLimitsFails) {
    // Each C2 sits in a buffer of exactly its length (AddressSanitizer catches any read past it), and the
    // output buffer is exactly c bytes too.
    struct Case {
        const char* name;
        Bytes c2;
    };
    std::mt19937 rng(kSeed + 2);
    const Case cases[] = {
        {"empty C2", {}},
        {"1 byte", RandomBytes(rng, 1)},
        {"15 bytes", RandomBytes(rng, 15)},
        {"17 bytes", RandomBytes(rng, 17)},
        {"33 bytes", RandomBytes(rng, 33)},
        {"last byte 0", EncryptRaw(PlainEndingIn(16, 0x00))},
        {"last byte 0, two blocks", EncryptRaw(PlainEndingIn(32, 0x00))},
        {"last byte 17", EncryptRaw(PlainEndingIn(32, 0x11))},
        {"last byte 32", EncryptRaw(PlainEndingIn(32, 0x20))},
        {"last byte 255", EncryptRaw(PlainEndingIn(16, 0xFF))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the empty C2, real (non-null) one-byte buffers, so only the length decides.
        const std::size_t n = c.c2.size();
        std::uint8_t emptyInput[1] = {0x10};
        Bytes out(std::max<std::size_t>(n, 1), 0xEE);
        std::size_t m = 999;
        EXPECT_EQ(SM4DecryptPadded(kStandardKey.data(), n == 0 ? emptyInput : c.c2.data(), n, out.data(), &m), -1);
        EXPECT_EQ(m, 0u);
        EXPECT_EQ(Slice(out, 0, n), Bytes(n, 0)); // nothing decrypted is handed back
        if (n == 0) {
            EXPECT_EQ(out[0], 0xEE); // and nothing written past c
        }
    }
}

TEST(SM4BlockMode, DecryptionAtTheEdgesOfTheLimits) {
    // The pad bytes before the last are not examined; a count of 16 in a one-block C2 leaves nothing.
    const struct {
        const char* name;
        Bytes plain;
        std::size_t m;
    } cases[] = {
        {"count 16 in one block", PlainEndingIn(16, 16), 0},
        {"count 1", PlainEndingIn(16, 1), 15},
        {"count 3, other pad bytes arbitrary", PlainEndingIn(32, 3), 29},
        {"count 16 in two blocks", PlainEndingIn(32, 16), 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes c2 = EncryptRaw(c.plain);
        Bytes out(c2.size());
        std::size_t m = 999;
        ASSERT_EQ(SM4DecryptPadded(kStandardKey.data(), c2.data(), c2.size(), out.data(), &m), 0);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(Slice(out, 0, m), Slice(c.plain, 0, m));
    }
}

TEST(SM4BlockMode, NullArguments) {
    const Bytes msg(5, 0x42);
    Bytes c2(16);
    EXPECT_EQ(SM4EncryptPadded(nullptr, msg.data(), msg.size(), c2.data()), -1);
    EXPECT_EQ(SM4EncryptPadded(kStandardKey.data(), nullptr, 5, c2.data()), -1);
    EXPECT_EQ(SM4EncryptPadded(kStandardKey.data(), msg.data(), msg.size(), nullptr), -1);
    ASSERT_EQ(SM4EncryptPadded(kStandardKey.data(), nullptr, 0, c2.data()), 0); // the empty message
    EXPECT_EQ(ToHex(c2), ToHex(EncryptBlock(kStandardKey, Bytes(16, 0x10))));

    Bytes out(16, 0xEE);
    std::size_t m = 999;
    EXPECT_EQ(SM4DecryptPadded(nullptr, c2.data(), 16, out.data(), &m), -1);
    EXPECT_EQ(m, 0u);
    EXPECT_EQ(out, Bytes(16, 0));
    EXPECT_EQ(SM4DecryptPadded(kStandardKey.data(), nullptr, 16, out.data(), &m), -1);
    EXPECT_EQ(SM4DecryptPadded(kStandardKey.data(), c2.data(), 16, nullptr, &m), -1);
    EXPECT_EQ(SM4DecryptPadded(kStandardKey.data(), c2.data(), 16, out.data(), nullptr), -1);
    EXPECT_EQ(out, Bytes(16, 0));
}

} // namespace
