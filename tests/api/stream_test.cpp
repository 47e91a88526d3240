// SPDX-License-Identifier: Apache-2.0
// The streams of sm9_stream.h against the one-shot calls: the standard's signature and encryption examples with
// their r give the printed values through the streams; on lengths around the SM4 block, the SM3 block and the
// pieces (messages fed in pieces of several sizes), with the same r, the streams over raw keys and over an engine
// give the one-shot results bit for bit in both modes and both integrity profiles, and decrypt them back; a
// changed byte of C2 or C3 fails at Final; the refusals of the length protocol and of wrong totals.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "api/engine_points.h"
#include "api/entry_points.h"
#include "api/stream_points.h"
#include "api_support.h"
#include "arith/big.h"
#include "common/vector_file.h"
#include "core/testing/queued_random.h"
#include "core/testing/test_context.h"
#include "quorvane/sm9_api_profiles.h"
#include "quorvane/sm9_stream.h"

using namespace quorvane;

namespace apitest {
namespace {

using testsupport::FromHex;

constexpr unsigned kSeed = 20261231;

// A context whose random source returns `values` in order.
struct Queued {
    explicit Queued(const std::vector<Big>& values) : random({}) {
        for (const Big& v : values) {
            random.Push(v);
        }
    }
    SM9QueuedRandom random;
    SM9TestContext ctx{random};
};

struct EngineHandle {
    SM9_Engine* engine = nullptr;
    SM9_UserKey* alice = nullptr;
    SM9_UserKey* bob = nullptr;
    EngineHandle() {
        EXPECT_EQ(SM9_EngineNew(SharedMaster().ppubs.data(), SharedMaster().ppube.data(), &engine), SM9_OK);
        EXPECT_EQ(SM9_UserKeyNew(engine, Alice().ds.data(), nullptr, nullptr, &alice), SM9_OK);
        EXPECT_EQ(SM9_UserKeyNew(engine, nullptr, nullptr, Bob().de03.data(), &bob), SM9_OK);
    }
    ~EngineHandle() {
        SM9_UserKeyFree(alice);
        SM9_UserKeyFree(bob);
        SM9_EngineFree(engine);
    }
};

EngineHandle& Shared() {
    static EngineHandle handle;
    return handle;
}

// Cuts a message into pieces of the sizes in `sizes`, over and over (the last piece may be shorter).
std::vector<std::pair<std::size_t, std::size_t>> Pieces(std::size_t length, const std::vector<std::size_t>& sizes) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t at = 0;
    for (std::size_t i = 0; at < length; ++i) {
        const std::size_t n = std::min(sizes[i % sizes.size()], length - at);
        out.emplace_back(at, n);
        at += n;
    }
    return out;
}

// Signs through a stream, the message in pieces.
Bytes SignStreamed(SM9_SignStream* s, const Bytes& msg, const std::vector<std::size_t>& sizes) {
    for (const auto& [at, n] : Pieces(msg.size(), sizes)) {
        EXPECT_EQ(SM9_SignStreamUpdate(s, msg.data() + at, n), SM9_OK);
    }
    Bytes sig(96);
    int sigLen = 96;
    EXPECT_EQ(SM9_SignStreamFinal(s, sig.data(), &sigLen), SM9_OK);
    EXPECT_EQ(sigLen, 96);
    SM9_SignStreamFree(s);
    return sig;
}

int VerifyStreamed(SM9_VerifyStream* s, const Bytes& msg, const Bytes& sig, const std::vector<std::size_t>& sizes) {
    for (const auto& [at, n] : Pieces(msg.size(), sizes)) {
        EXPECT_EQ(SM9_VerifyStreamUpdate(s, msg.data() + at, n), SM9_OK);
    }
    const int status = SM9_VerifyStreamFinal(s, sig.data());
    SM9_VerifyStreamFree(s);
    return status;
}

// C1 || C3 || C2 through an encryption stream, the message in pieces, each piece's output room exactly what the
// stream asks for (a size query with no room first).
Bytes EncryptStreamed(SM9_EncryptStream* s, const Bytes& c1, const Bytes& msg, const std::vector<std::size_t>& sizes) {
    Bytes c2;
    for (const auto& [at, n] : Pieces(msg.size(), sizes)) {
        // A piece that completes no block needs no room and is taken at once; another is answered with its room.
        std::size_t room = 0;
        const int query = SM9_EncryptStreamUpdate(s, msg.data() + at, n, nullptr, &room);
        EXPECT_LE(room, SM9_StreamUpdateBound(n));
        if (query == SM9_OK) {
            EXPECT_EQ(room, 0u);
            continue;
        }
        EXPECT_EQ(query, SM9_BUFFER_TOO_SMALL);
        Bytes out(room + 1);
        std::size_t outLen = room;
        EXPECT_EQ(SM9_EncryptStreamUpdate(s, msg.data() + at, n, out.data(), &outLen), SM9_OK);
        EXPECT_EQ(outLen, room);
        c2.insert(c2.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(outLen));
    }
    Bytes last(16), c3(32);
    std::size_t lastLen = last.size();
    int c3Len = 32;
    EXPECT_EQ(SM9_EncryptStreamFinal(s, last.data(), &lastLen, c3.data(), &c3Len), SM9_OK);
    c2.insert(c2.end(), last.begin(), last.begin() + static_cast<std::ptrdiff_t>(lastLen));
    SM9_EncryptStreamFree(s);
    Bytes ct = c1;
    ct.insert(ct.end(), c3.begin(), c3.end());
    ct.insert(ct.end(), c2.begin(), c2.end());
    return ct;
}

// The plaintext through a decryption stream and its Final status.
int DecryptStreamed(SM9_DecryptStream* s, const Bytes& ct, const std::vector<std::size_t>& sizes, Bytes& plain) {
    plain.clear();
    for (const auto& [at, n] : Pieces(ct.size() - 96, sizes)) {
        Bytes out(SM9_StreamUpdateBound(n));
        std::size_t outLen = out.size();
        EXPECT_EQ(SM9_DecryptStreamUpdate(s, ct.data() + 96 + at, n, out.data(), &outLen), SM9_OK);
        plain.insert(plain.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(outLen));
    }
    Bytes last(16);
    std::size_t lastLen = last.size();
    const int status = SM9_DecryptStreamFinal(s, last.data(), &lastLen);
    plain.insert(plain.end(), last.begin(), last.begin() + static_cast<std::ptrdiff_t>(lastLen));
    SM9_DecryptStreamFree(s);
    return status;
}

SM9_DecryptStream* RawDecryption(int mode, int mac, const Bytes& ct) {
    SM9_DecryptStream* s = nullptr;
    EXPECT_EQ(SM9_DecryptStreamNew(SharedMaster().ppube.data(), Bob().de03.data(), Bob().id.data(), Len(Bob().id), mode,
                                   mac, ct.data(), ct.size() - 96, &s),
              SM9_OK);
    return s;
}

TEST(StreamExamples, SignatureOfTheStandardThroughTheStreams) {
    const auto rec = testsupport::LoadVectorRecord("sm9_sign.vec", "Sign");
    const Bytes ppubs = FromHex(rec.at("MasterPublicKeySign")), ds = FromHex(rec.at("SignPrivateKey"));
    const Bytes id = FromHex(rec.at("Identity")), msg = FromHex(rec.at("Message"));
    Queued q({Big::FromBytes(FromHex(rec.at("R")).data(), 32)});
    SM9_SignStream* s = nullptr;
    ASSERT_EQ(SM9SignStreamNewIn(q.ctx, ppubs.data(), ds.data(), &s), SM9_OK);
    const Bytes sig = SignStreamed(s, msg, {3, 1, 7});
    EXPECT_EQ(testsupport::ToHex(sig), rec.at("Signature"));
    SM9_VerifyStream* v = nullptr;
    ASSERT_EQ(SM9_VerifyStreamNew(ppubs.data(), id.data(), Len(id), &v), SM9_OK);
    EXPECT_EQ(VerifyStreamed(v, msg, sig, {5}), SM9_OK);
}

TEST(StreamExamples, EncryptionOfTheStandardInBothModes) {
    const auto enc = testsupport::LoadVectorRecord("sm9_enc.vec", "Encryption");
    const Bytes ppube = FromHex(enc.at("MasterPublicKeyEnc")), de = FromHex(enc.at("PrivateKey"));
    const Bytes id = FromHex(enc.at("Identity")), msg = FromHex(enc.at("Message"));
    for (const auto& [section, mode] : {std::pair<std::string, int>{"KeyStream", 0}, {"SM4", 1}}) {
        SCOPED_TRACE(section);
        const Bytes expected = FromHex(testsupport::LoadVectorRecord("sm9_enc.vec", section).at("Ciphertext"));
        Queued q({Big::FromBytes(FromHex(enc.at("Random")).data(), 32)});
        SM9_EncryptStream* s = nullptr;
        Bytes c1(64);
        int c1Len = 64;
        ASSERT_EQ(SM9EncryptStreamNewIn(q.ctx, ppube.data(), id.data(), Len(id), mode, SM9_MAC_SM3, msg.size(),
                                        c1.data(), &c1Len, &s),
                  SM9_OK);
        const Bytes ct = EncryptStreamed(s, c1, msg, {7, 16, 1});
        EXPECT_EQ(testsupport::ToHex(ct), testsupport::ToHex(expected));
        SM9_DecryptStream* d = nullptr;
        ASSERT_EQ(SM9_DecryptStreamNew(ppube.data(), de.data(), id.data(), Len(id), mode, SM9_MAC_SM3, expected.data(),
                                       expected.size() - 96, &d),
                  SM9_OK);
        Bytes plain;
        EXPECT_EQ(DecryptStreamed(d, expected, {9}, plain), SM9_OK);
        EXPECT_EQ(plain, msg);
    }
}

// Message lengths around the SM4 block (16), the SM3 block and KDF output (64, 32) and the pieces.
const std::size_t kLengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 4095, 4096, 4097};
// Piece sizes: single bytes, sizes off the block, whole blocks, pieces larger than the message.
const std::vector<std::size_t> kPieceSizes[] = {{1}, {5, 11}, {16}, {17, 15}, {64, 1}, {1000}, {100000}};

class StreamsMatchOneShot : public ::testing::Test {
protected:
    void SetUp() override { std::printf("seed %u\n", kSeed); }
    Bytes Some(std::size_t n) {
        Bytes out(n);
        for (auto& b : out) {
            b = static_cast<std::uint8_t>(m_gen());
        }
        return out;
    }
    Big R() {
        Bytes r = Some(32);
        r[0] = static_cast<std::uint8_t>(r[0] % 0xB6);
        r[31] |= 1;
        return Big::FromBytes(r.data(), r.size());
    }
    const std::vector<std::size_t>& SomePieces() { return kPieceSizes[m_gen() % std::size(kPieceSizes)]; }

    std::mt19937 m_gen{kSeed};
};

TEST_F(StreamsMatchOneShot, SignatureBitForBit) {
    for (std::size_t length : kLengths) {
        SCOPED_TRACE(length);
        const Bytes msg = Some(length);
        const std::vector<Big> r = {R()};
        Bytes expected(96);
        int expectedLen = 96;
        Queued forEntry(r), forRaw(r), forEngine(r);
        ASSERT_EQ(SM9SignIn(forEntry.ctx, SharedMaster().ppubs.data(), Alice().ds.data(), msg.data(), Len(msg),
                            expected.data(), &expectedLen),
                  SM9_OK);
        SM9_SignStream* raw = nullptr;
        SM9_SignStream* engine = nullptr;
        ASSERT_EQ(SM9SignStreamNewIn(forRaw.ctx, SharedMaster().ppubs.data(), Alice().ds.data(), &raw), SM9_OK);
        ASSERT_EQ(SM9EngineSignStreamNewIn(forEngine.ctx, Shared().engine, Shared().alice, &engine), SM9_OK);
        EXPECT_EQ(SignStreamed(raw, msg, SomePieces()), expected);
        EXPECT_EQ(SignStreamed(engine, msg, SomePieces()), expected);

        // Verification by both streams agrees with SM9_Verify on the signature and on a changed message.
        const Bytes other = length == 0 ? Bytes{0} : WithBitFlipped(msg, length / 2, 3);
        for (const Bytes* m : {&msg, &other}) {
            const int oneShot = SM9_Verify(SharedMaster().ppubs.data(), Alice().id.data(), Len(Alice().id), m->data(),
                                           Len(*m), expected.data());
            SM9_VerifyStream* v = nullptr;
            ASSERT_EQ(SM9_VerifyStreamNew(SharedMaster().ppubs.data(), Alice().id.data(), Len(Alice().id), &v), SM9_OK);
            EXPECT_EQ(VerifyStreamed(v, *m, expected, SomePieces()), oneShot);
            ASSERT_EQ(SM9_EngineVerifyStreamNew(Shared().engine, Alice().id.data(), Len(Alice().id), &v), SM9_OK);
            EXPECT_EQ(VerifyStreamed(v, *m, expected, SomePieces()), oneShot);
        }
        EXPECT_EQ(SM9_Verify(SharedMaster().ppubs.data(), Alice().id.data(), Len(Alice().id), msg.data(), Len(msg),
                             expected.data()),
                  SM9_OK);
    }
}

TEST_F(StreamsMatchOneShot, EncryptionBitForBitAndBack) {
    for (std::size_t length : kLengths) {
        for (int mode : {0, 1}) {
            for (int mac : {SM9_MAC_SM3, SM9_MAC_HMAC_SM3}) {
                SCOPED_TRACE(std::to_string(length) + " mode " + std::to_string(mode) + " mac " + std::to_string(mac));
                const Bytes msg = Some(length);
                // A spare r for each path: a short key stream that comes out all zero is drawn again.
                const std::vector<Big> r = {R(), R(), R()};
                Queued forEntry(r), forRaw(r), forEngine(r);
                const int capacity = 96 + Len(msg) + 16;
                Bytes expected(static_cast<std::size_t>(capacity));
                int expectedLen = capacity;
                ASSERT_EQ(SM9EncryptWithMacIn(forEntry.ctx, mode, mac, SharedMaster().ppube.data(), Bob().id.data(),
                                              Len(Bob().id), msg.data(), Len(msg), expected.data(), &expectedLen),
                          SM9_OK);
                expected.resize(static_cast<std::size_t>(expectedLen));
                EXPECT_EQ(SM9_StreamCiphertextLength(mode, length), expected.size());

                Bytes c1(64);
                int c1Len = 64;
                SM9_EncryptStream* s = nullptr;
                ASSERT_EQ(SM9EncryptStreamNewIn(forRaw.ctx, SharedMaster().ppube.data(), Bob().id.data(), Len(Bob().id),
                                                mode, mac, length, c1.data(), &c1Len, &s),
                          SM9_OK);
                EXPECT_EQ(EncryptStreamed(s, c1, msg, SomePieces()), expected);
                // The engine's stream, in both profiles (its one-shot call takes only the standard's C3).
                ASSERT_EQ(SM9EngineEncryptStreamNewIn(forEngine.ctx, Shared().engine, Bob().id.data(), Len(Bob().id),
                                                      mode, mac, length, c1.data(), &c1Len, &s),
                          SM9_OK);
                EXPECT_EQ(EncryptStreamed(s, c1, msg, SomePieces()), expected);

                Bytes plain;
                EXPECT_EQ(DecryptStreamed(RawDecryption(mode, mac, expected), expected, SomePieces(), plain), SM9_OK);
                EXPECT_EQ(plain, msg);
                SM9_DecryptStream* d = nullptr;
                ASSERT_EQ(SM9_EngineDecryptStreamNew(Shared().engine, Shared().bob, Bob().id.data(), Len(Bob().id),
                                                     mode, mac, expected.data(), expected.size() - 96, &d),
                          SM9_OK);
                EXPECT_EQ(DecryptStreamed(d, expected, SomePieces(), plain), SM9_OK);
                EXPECT_EQ(plain, msg);
            }
        }
    }
}

TEST_F(StreamsMatchOneShot, ChangedCiphertextFailsAtFinalAsTheOneShotCallDoes) {
    for (int mode : {0, 1}) {
        for (int mac : {SM9_MAC_SM3, SM9_MAC_HMAC_SM3}) {
            const Bytes msg = Some(100);
            Bytes ct(96 + 100 + 16);
            int ctLen = Len(ct);
            ASSERT_EQ(SM9_EncryptWithMac(SharedMaster().ppube.data(), Bob().id.data(), Len(Bob().id), msg.data(),
                                         Len(msg), mode, mac, ct.data(), &ctLen),
                      SM9_OK);
            ct.resize(static_cast<std::size_t>(ctLen));
            // The first and last byte of C2, a byte of C3, the other mode and the other profile.
            struct Case {
                Bytes ct;
                int mode, mac;
            };
            const Case cases[] = {{WithBitFlipped(ct, 96, 0), mode, mac},
                                  {WithBitFlipped(ct, ct.size() - 1, 7), mode, mac},
                                  {WithBitFlipped(ct, 64, 4), mode, mac},
                                  {ct, 1 - mode, mac},
                                  {ct, mode, 1 - mac}};
            for (const Case& c : cases) {
                Bytes oneShot(c.ct.size());
                int oneShotLen = Len(oneShot);
                const int expected =
                    SM9_DecryptWithMac(SharedMaster().ppube.data(), Bob().de03.data(), Bob().id.data(), Len(Bob().id),
                                       c.ct.data(), Len(c.ct), c.mode, c.mac, oneShot.data(), &oneShotLen);
                ASSERT_EQ(expected, SM9_FAILED);
                Bytes plain;
                SM9_DecryptStream* d = nullptr;
                const int made = SM9_DecryptStreamNew(SharedMaster().ppube.data(), Bob().de03.data(), Bob().id.data(),
                                                      Len(Bob().id), c.mode, c.mac, c.ct.data(), c.ct.size() - 96, &d);
                // An SM4-mode stream with a C2 that is not whole blocks fails when it is made.
                if (made == SM9_OK) {
                    EXPECT_EQ(DecryptStreamed(d, c.ct, {33}, plain), SM9_FAILED);
                } else {
                    EXPECT_EQ(made, SM9_FAILED);
                    EXPECT_EQ(d, nullptr);
                }
            }
        }
    }
}

TEST_F(StreamsMatchOneShot, LengthProtocolAndTotals) {
    const Bytes msg = Some(40);
    Bytes c1(64);
    int c1Len = 63;
    SM9_EncryptStream* s = nullptr;
    // C1's room first, before anything is drawn; a null c1 is a size query.
    EXPECT_EQ(SM9_EncryptStreamNew(SharedMaster().ppube.data(), Bob().id.data(), Len(Bob().id), 1, SM9_MAC_SM3, 40,
                                   c1.data(), &c1Len, &s),
              SM9_BUFFER_TOO_SMALL);
    EXPECT_EQ(c1Len, 64);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(SM9_EncryptStreamNew(SharedMaster().ppube.data(), Bob().id.data(), Len(Bob().id), 1, 7, 40, c1.data(),
                                   &c1Len, &s),
              SM9_BAD_INPUT);
    EXPECT_EQ(SM9_EncryptStreamNew(SharedMaster().ppube.data(), Bob().id.data(), Len(Bob().id), 1, SM9_MAC_SM3,
                                   SM9_STREAM_LONGEST_MESSAGE + 1, c1.data(), &c1Len, &s),
              SM9_BAD_INPUT);
    ASSERT_EQ(SM9_EncryptStreamNew(SharedMaster().ppube.data(), Bob().id.data(), Len(Bob().id), 1, SM9_MAC_SM3, 40,
                                   c1.data(), &c1Len, &s),
              SM9_OK);
    Bytes out(64);
    std::size_t outLen = 31;
    // 40 bytes complete two SM4 blocks: 32 bytes of room, and a short buffer consumes nothing.
    EXPECT_EQ(SM9_EncryptStreamUpdate(s, msg.data(), 40, out.data(), &outLen), SM9_BUFFER_TOO_SMALL);
    EXPECT_EQ(outLen, 32u);
    EXPECT_EQ(SM9_EncryptStreamUpdate(s, msg.data(), 39, out.data(), &outLen), SM9_OK);
    EXPECT_EQ(outLen, 32u);
    Bytes c3(32);
    int c3Len = 32;
    outLen = out.size();
    // One byte short of the announced total: refused, and the stream is spent.
    EXPECT_EQ(SM9_EncryptStreamFinal(s, out.data(), &outLen, c3.data(), &c3Len), SM9_BAD_INPUT);
    EXPECT_EQ(SM9_EncryptStreamUpdate(s, msg.data(), 1, out.data(), &outLen), SM9_BAD_INPUT);
    SM9_EncryptStreamFree(s);

    // More than the announced total is refused.
    ASSERT_EQ(SM9_EncryptStreamNew(SharedMaster().ppube.data(), Bob().id.data(), Len(Bob().id), 0, SM9_MAC_SM3, 4,
                                   c1.data(), &c1Len, &s),
              SM9_OK);
    outLen = out.size();
    EXPECT_EQ(SM9_EncryptStreamUpdate(s, msg.data(), 5, out.data(), &outLen), SM9_BAD_INPUT);
    SM9_EncryptStreamFree(s);

    // A signature buffer too small is answered without spending the stream.
    SM9_SignStream* sign = nullptr;
    ASSERT_EQ(SM9_SignStreamNew(SharedMaster().ppubs.data(), Alice().ds.data(), &sign), SM9_OK);
    Bytes sig(96);
    int sigLen = 95;
    EXPECT_EQ(SM9_SignStreamFinal(sign, sig.data(), &sigLen), SM9_BUFFER_TOO_SMALL);
    EXPECT_EQ(sigLen, 96);
    EXPECT_EQ(SM9_SignStreamFinal(sign, sig.data(), &sigLen), SM9_OK);
    EXPECT_EQ(SM9_SignStreamUpdate(sign, msg.data(), 1), SM9_BAD_INPUT);
    SM9_SignStreamFree(sign);

    // Keys the one-shot calls refuse: a signing key at infinity, a master public key off its curve.
    const Bytes zero(128, 0);
    EXPECT_EQ(SM9_SignStreamNew(SharedMaster().ppubs.data(), zero.data(), &sign), SM9_BAD_INPUT);
    EXPECT_EQ(sign, nullptr);
    EXPECT_EQ(SM9_EngineSignStreamNew(Shared().engine, Shared().bob, &sign), SM9_BAD_INPUT);
    const Bytes offCurve = WithBitFlipped(SharedMaster().ppube, 63, 0);
    EXPECT_EQ(
        SM9_EncryptStreamNew(offCurve.data(), Bob().id.data(), Len(Bob().id), 0, SM9_MAC_SM3, 4, c1.data(), &c1Len, &s),
        SM9_BAD_INPUT);
}

} // namespace
} // namespace apitest
