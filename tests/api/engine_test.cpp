// SPDX-License-Identifier: Apache-2.0
// The engine of sm9_engine.h against the entry points: on random identities, messages and random values r
// (the same r queued for both), every output and status of an engine operation equals the entry point's;
// the standard's signature example with its r; the refusals of both on one table of bad inputs; and one
// engine and one user key shared by eight threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "api/engine_points.h"
#include "api/entry_points.h"
#include "api_support.h"
#include "arith/big.h"
#include "common/vector_file.h"
#include "core/testing/queued_random.h"
#include "core/testing/test_context.h"
#include "quorvane/sm9_engine.h"

using namespace quorvane;

namespace apitest {
namespace {

constexpr unsigned kSeed = 20261222;
constexpr int kRounds = 6;

// Owns an engine and frees it.
struct EngineHandle {
    SM9_Engine* engine = nullptr;
    ~EngineHandle() { SM9_EngineFree(engine); }
};

struct UserKeyHandle {
    SM9_UserKey* key = nullptr;
    ~UserKeyHandle() { SM9_UserKeyFree(key); }
};

SM9_Engine* SharedEngine() {
    static EngineHandle handle;
    if (handle.engine == nullptr) {
        EXPECT_EQ(SM9_EngineNew(SharedMaster().ppubs.data(), SharedMaster().ppube.data(), &handle.engine), SM9_OK);
    }
    return handle.engine;
}

SM9_UserKey* KeyOf(const UserKeys& user, UserKeyHandle& handle) {
    EXPECT_EQ(SM9_UserKeyNew(SharedEngine(), user.ds.data(), user.de02.data(), user.de03.data(), &handle.key), SM9_OK);
    return handle.key;
}

// Random bytes, identities, messages and values r below N (32 bytes with a first byte below N's B6).
class Draws {
public:
    explicit Draws(unsigned seed) : m_gen(seed) {}
    Bytes Some(std::size_t n) {
        Bytes out(n);
        for (auto& b : out) {
            b = static_cast<unsigned char>(m_gen() & 0xFF);
        }
        return out;
    }
    Bytes Message() { return Some(m_gen() % 80); }
    Big R() {
        Bytes r = Some(32);
        r[0] = static_cast<unsigned char>(r[0] % 0xB6);
        r[31] |= 1;
        return Big::FromBytes(r.data(), r.size());
    }

private:
    std::mt19937 m_gen;
};

// A context whose random source returns `values` in order (each operation gets its own copy).
struct Queued {
    explicit Queued(const std::vector<Big>& values) : random({}) {
        for (const Big& v : values) {
            random.Push(v);
        }
    }
    SM9QueuedRandom random;
    SM9TestContext ctx{random};
};

class EngineMatchesEntryPoints : public ::testing::Test {
protected:
    void SetUp() override { std::printf("seed %u\n", kSeed); }
    Draws m_draws{kSeed};
};

TEST_F(EngineMatchesEntryPoints, SignBitForBitAndVerifyTheSame) {
    UserKeyHandle handle;
    SM9_UserKey* key = KeyOf(Alice(), handle);
    for (int round = 0; round < kRounds; ++round) {
        const Bytes msg = m_draws.Message();
        const std::vector<Big> r = {m_draws.R()};
        Bytes expected(96), got(96);
        int expectedLen = 96, gotLen = 96;
        Queued forEntry(r), forEngine(r);
        ASSERT_EQ(SM9SignIn(forEntry.ctx, SharedMaster().ppubs.data(), Alice().ds.data(), msg.data(), Len(msg),
                            expected.data(), &expectedLen),
                  SM9_OK);
        ASSERT_EQ(SM9EngineSignIn(forEngine.ctx, SharedEngine(), key, msg.data(), Len(msg), got.data(), &gotLen),
                  SM9_OK);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(forEngine.random.Remaining(), 0u);
        // Valid, with another message, with a bit of h or S changed, under another identity.
        const Bytes other = WithBitFlipped(msg.empty() ? Bytes{0} : msg, 0, round % 8);
        const Bytes changedH = WithBitFlipped(got, static_cast<std::size_t>(round), 3);
        const Bytes changedS = WithBitFlipped(got, 40 + static_cast<std::size_t>(round), 0);
        struct Check {
            const UserKeys& signer;
            const Bytes& message;
            const Bytes& sig;
        };
        for (const Check& c : {Check{Alice(), msg, got}, Check{Alice(), other, got}, Check{Alice(), msg, changedH},
                               Check{Alice(), msg, changedS}, Check{Bob(), msg, got}}) {
            const int entry = SM9VerifyIn(SM9TestContext(), SharedMaster().ppubs.data(), c.signer.id.data(),
                                          Len(c.signer.id), c.message.data(), Len(c.message), c.sig.data());
            const int engine = SM9EngineVerifyIn(SM9TestContext(), SharedEngine(), c.signer.id.data(), Len(c.signer.id),
                                                 c.message.data(), Len(c.message), c.sig.data());
            EXPECT_EQ(engine, entry);
        }
        EXPECT_EQ(
            SM9_EngineVerify(SharedEngine(), Alice().id.data(), Len(Alice().id), msg.data(), Len(msg), got.data()),
            SM9_OK);
    }
}

TEST_F(EngineMatchesEntryPoints, EncryptBitForBitAndDecryptTheSame) {
    UserKeyHandle handle;
    SM9_UserKey* key = KeyOf(Bob(), handle);
    for (int round = 0; round < kRounds; ++round) {
        for (int mode : {0, 1}) {
            const Bytes msg = m_draws.Message();
            // A spare r for each path: a short key stream that comes out all zero is drawn again.
            const std::vector<Big> r = {m_draws.R(), m_draws.R(), m_draws.R()};
            const int capacity = 96 + Len(msg) + 16;
            Bytes expected(static_cast<std::size_t>(capacity)), got(static_cast<std::size_t>(capacity));
            int expectedLen = capacity, gotLen = capacity;
            Queued forEntry(r), forEngine(r);
            ASSERT_EQ(SM9EncryptIn(forEntry.ctx, mode, SharedMaster().ppube.data(), Bob().id.data(), Len(Bob().id),
                                   msg.data(), Len(msg), expected.data(), &expectedLen),
                      SM9_OK);
            ASSERT_EQ(SM9EngineEncryptIn(forEngine.ctx, SharedEngine(), mode, Bob().id.data(), Len(Bob().id),
                                         msg.data(), Len(msg), got.data(), &gotLen),
                      SM9_OK);
            ASSERT_EQ(gotLen, expectedLen);
            EXPECT_EQ(got, expected);
            got.resize(static_cast<std::size_t>(gotLen));
            // The ciphertext as made, with a bit of C3 changed, with a bit of C2 changed, in the other mode.
            std::vector<std::pair<Bytes, int>> cases = {
                {got, mode}, {WithBitFlipped(got, 70, 2), mode}, {got, 1 - mode}};
            if (got.size() > 96) {
                cases.emplace_back(WithBitFlipped(got, got.size() - 1, 6), mode);
            }
            for (const auto& [ct, decryptMode] : cases) {
                Bytes plainEntry(ct.size(), 0xAA), plainEngine(ct.size(), 0xAA);
                int entryLen = Len(plainEntry), engineLen = Len(plainEngine);
                const int entry =
                    SM9DecryptIn(SM9TestContext(), decryptMode, SharedMaster().ppube.data(), Bob().de03.data(),
                                 Bob().id.data(), Len(Bob().id), ct.data(), Len(ct), plainEntry.data(), &entryLen);
                const int engine =
                    SM9EngineDecryptIn(SM9TestContext(), SharedEngine(), decryptMode, key, Bob().id.data(),
                                       Len(Bob().id), ct.data(), Len(ct), plainEngine.data(), &engineLen);
                EXPECT_EQ(engine, entry);
                EXPECT_EQ(engineLen, entryLen);
                EXPECT_EQ(plainEngine, plainEntry);
            }
            Bytes plain(got.size());
            int plainLen = Len(plain);
            ASSERT_EQ(SM9_EngineDecrypt(SharedEngine(), mode, key, Bob().id.data(), Len(Bob().id), got.data(), Len(got),
                                        plain.data(), &plainLen),
                      SM9_OK);
            plain.resize(static_cast<std::size_t>(plainLen));
            EXPECT_EQ(plain, msg);
        }
    }
}

TEST_F(EngineMatchesEntryPoints, WrapBitForBitAndUnwrapTheSame) {
    UserKeyHandle handle;
    SM9_UserKey* key = KeyOf(Bob(), handle);
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<Big> r = {m_draws.R()};
        Bytes keyEntry(32), encEntry(64), keyEngine(32), encEngine(64);
        int a = 32, b = 64, c = 32, d = 64;
        Queued forEntry(r), forEngine(r);
        ASSERT_EQ(SM9WrapIn(forEntry.ctx, SharedMaster().ppube.data(), Bob().id.data(), Len(Bob().id), keyEntry.data(),
                            &a, encEntry.data(), &b),
                  SM9_OK);
        ASSERT_EQ(SM9EngineWrapIn(forEngine.ctx, SharedEngine(), Bob().id.data(), Len(Bob().id), keyEngine.data(), &c,
                                  encEngine.data(), &d),
                  SM9_OK);
        EXPECT_EQ(keyEngine, keyEntry);
        EXPECT_EQ(encEngine, encEntry);
        for (const Bytes& enc : {encEngine, WithBitFlipped(encEngine, 63, 0), Bytes(64, 0)}) {
            Bytes unEntry(32, 0xAA), unEngine(32, 0xAA);
            int e = 32, f = 32;
            const int entry = SM9UnwrapIn(SM9TestContext(), SharedMaster().ppube.data(), Bob().de03.data(),
                                          Bob().id.data(), Len(Bob().id), enc.data(), unEntry.data(), &e);
            const int engine = SM9EngineUnwrapIn(SM9TestContext(), SharedEngine(), key, Bob().id.data(), Len(Bob().id),
                                                 enc.data(), unEngine.data(), &f);
            EXPECT_EQ(engine, entry);
            EXPECT_EQ(unEngine, unEntry);
        }
        Bytes unwrapped(32);
        int g = 32;
        ASSERT_EQ(SM9_EngineUnwrap(SharedEngine(), key, Bob().id.data(), Len(Bob().id), encEngine.data(),
                                   unwrapped.data(), &g),
                  SM9_OK);
        EXPECT_EQ(unwrapped, keyEngine);
    }
}

TEST_F(EngineMatchesEntryPoints, UserKeysTheSame) {
    for (int round = 0; round < kRounds; ++round) {
        const Bytes id = m_draws.Some(1 + round * 7);
        Bytes e1(64), e2(128), e3(128), g1(64), g2(128), g3(128);
        int l1 = 64, l2 = 128, l3 = 128, m1 = 64, m2 = 128, m3 = 128;
        ASSERT_EQ(SM9CalcUserKeyIn(SM9TestContext(), SharedMaster().msk.data(), id.data(), Len(id), e1.data(), &l1,
                                   e2.data(), &l2, e3.data(), &l3),
                  SM9_OK);
        ASSERT_EQ(SM9EngineUserKeyIn(SM9TestContext(), SharedEngine(), SharedMaster().msk.data(), id.data(), Len(id),
                                     g1.data(), &m1, g2.data(), &m2, g3.data(), &m3),
                  SM9_OK);
        EXPECT_EQ(g1, e1);
        EXPECT_EQ(g2, e2);
        EXPECT_EQ(g3, e3);
    }
}

TEST_F(EngineMatchesEntryPoints, KeyExchangeBothStepsBothRoles) {
    UserKeyHandle handleA, handleB;
    SM9_UserKey* keyA = KeyOf(Alice(), handleA);
    SM9_UserKey* keyB = KeyOf(Bob(), handleB);
    for (int round = 0; round < kRounds; ++round) {
        const int klen = 1 + round * 13;
        // A's value is made for B, B's for A; the engine's and the entry point's from the same r.
        Bytes ra(32), RA(64), rb(32), RB(64), raEngine(32), RAEngine(64);
        int l1 = 32, l2 = 64, l3 = 32, l4 = 64, l5 = 32, l6 = 64;
        const std::vector<Big> rA = {m_draws.R()};
        const std::vector<Big> rB = {m_draws.R()};
        Queued forEntry(rA), forEngine(rA), forB(rB);
        ASSERT_EQ(SM9KeyExchangePreIn(forEntry.ctx, SharedMaster().ppube.data(), Bob().id.data(), Len(Bob().id),
                                      ra.data(), &l1, RA.data(), &l2),
                  SM9_OK);
        ASSERT_EQ(SM9EngineKeyExchangePreIn(forEngine.ctx, SharedEngine(), Bob().id.data(), Len(Bob().id),
                                            raEngine.data(), &l5, RAEngine.data(), &l6),
                  SM9_OK);
        EXPECT_EQ(raEngine, ra);
        EXPECT_EQ(RAEngine, RA);
        ASSERT_EQ(SM9EngineKeyExchangePreIn(forB.ctx, SharedEngine(), Alice().id.data(), Len(Alice().id), rb.data(),
                                            &l3, RB.data(), &l4),
                  SM9_OK);
        struct Side {
            int role;
            const UserKeys& user;
            SM9_UserKey* key;
            const Bytes& r;
        };
        std::vector<Bytes> results;
        for (const Side& s : {Side{0, Alice(), keyA, ra}, Side{1, Bob(), keyB, rb}}) {
            Bytes sk(static_cast<std::size_t>(klen)), s82(32), s83(32);
            Bytes skE(static_cast<std::size_t>(klen)), s82E(32), s83E(32);
            int a = klen, b = 32, c = 32, d = klen, e = 32, f = 32;
            ASSERT_EQ(SM9KeyExchangeIn(SM9TestContext(), s.role, SharedMaster().ppube.data(), s.user.de02.data(),
                                       Alice().id.data(), Len(Alice().id), Bob().id.data(), Len(Bob().id), klen,
                                       s.r.data(), Len(s.r), RA.data(), RB.data(), sk.data(), &a, s82.data(), &b,
                                       s83.data(), &c),
                      SM9_OK);
            ASSERT_EQ(SM9EngineKeyExchangeIn(SM9TestContext(), SharedEngine(), s.role, s.key, Alice().id.data(),
                                             Len(Alice().id), Bob().id.data(), Len(Bob().id), klen, s.r.data(),
                                             Len(s.r), RA.data(), RB.data(), skE.data(), &d, s82E.data(), &e,
                                             s83E.data(), &f),
                      SM9_OK);
            EXPECT_EQ(skE, sk);
            EXPECT_EQ(s82E, s82);
            EXPECT_EQ(s83E, s83);
            results.push_back(skE);
        }
        // The two sides agree.
        EXPECT_EQ(results[0], results[1]);
    }
}

TEST(EngineExample, SignWithThePrintedRandomGivesThePrintedSignature) {
    const testsupport::VectorRecord record = testsupport::LoadVectorRecord("sm9_sign.vec", "Sign");
    const Bytes ppubs = testsupport::FromHex(record.at("MasterPublicKeySign"));
    const Bytes ds = testsupport::FromHex(record.at("SignPrivateKey"));
    const Bytes msg = testsupport::FromHex(record.at("Message"));
    const Bytes id = testsupport::FromHex(record.at("Identity"));
    const Bytes r = testsupport::FromHex(record.at("R"));
    EngineHandle engine;
    ASSERT_EQ(SM9_EngineNew(ppubs.data(), nullptr, &engine.engine), SM9_OK);
    UserKeyHandle key;
    ASSERT_EQ(SM9_UserKeyNew(engine.engine, ds.data(), nullptr, nullptr, &key.key), SM9_OK);
    Queued queued({Big::FromBytes(r.data(), r.size())});
    Bytes sig(96);
    int sigLen = 96;
    ASSERT_EQ(SM9EngineSignIn(queued.ctx, engine.engine, key.key, msg.data(), Len(msg), sig.data(), &sigLen), SM9_OK);
    EXPECT_EQ(testsupport::ToHex(sig), record.at("Signature"));
    EXPECT_EQ(SM9_EngineVerify(engine.engine, id.data(), Len(id), msg.data(), Len(msg), sig.data()), SM9_OK);
    // The master private key of the example gives the printed signing key.
    const Bytes msk = testsupport::FromHex(record.at("MasterPrivateKey"));
    Bytes derived(64);
    int derivedLen = 64, none = 0, none2 = 0;
    ASSERT_EQ(SM9_EngineUserKey(engine.engine, msk.data(), id.data(), Len(id), derived.data(), &derivedLen, nullptr,
                                &none, nullptr, &none2),
              SM9_OK);
    EXPECT_EQ(testsupport::ToHex(derived), record.at("SignPrivateKey"));
}

// Refusals: the engine (made from the same bytes as the entry point gets) and the entry point give one status.
struct BadCase {
    const char* name;
    bool zeroPpubs;
    bool zeroPpube;
    bool zeroUserKey;
    int sigLen;
    int ctLen;
    int klen;
    int keyLen;
};

class EngineRefusals : public ::testing::TestWithParam<BadCase> {};

TEST_P(EngineRefusals, SameStatusAsTheEntryPoints) {
    const BadCase& c = GetParam();
    const Bytes ppubs = c.zeroPpubs ? Bytes(128, 0) : SharedMaster().ppubs;
    const Bytes ppube = c.zeroPpube ? Bytes(64, 0) : SharedMaster().ppube;
    const Bytes ds = c.zeroUserKey ? Bytes(64, 0) : Alice().ds;
    const Bytes de = c.zeroUserKey ? Bytes(128, 0) : Bob().de03;
    const Bytes de02 = c.zeroUserKey ? Bytes(128, 0) : Alice().de02;
    EngineHandle engine;
    ASSERT_EQ(SM9_EngineNew(ppubs.data(), ppube.data(), &engine.engine), SM9_OK);
    UserKeyHandle key;
    ASSERT_EQ(SM9_UserKeyNew(engine.engine, ds.data(), de02.data(), de.data(), &key.key), SM9_OK);
    const Bytes msg = Text("refusals");
    const Bytes& id = Bob().id;

    Bytes out(512);
    int a = c.sigLen, b = c.sigLen;
    EXPECT_EQ(SM9_EngineSign(engine.engine, key.key, msg.data(), Len(msg), out.data(), &b),
              SM9_Sign(ppubs.data(), ds.data(), msg.data(), Len(msg), out.data(), &a));
    EXPECT_EQ(a, b);
    const Bytes sig(96, 1);
    EXPECT_EQ(SM9_EngineVerify(engine.engine, id.data(), Len(id), msg.data(), Len(msg), sig.data()),
              SM9_Verify(ppubs.data(), id.data(), Len(id), msg.data(), Len(msg), sig.data()));
    a = c.sigLen + 96;
    b = a;
    EXPECT_EQ(SM9_EngineEncrypt(engine.engine, 1, id.data(), Len(id), msg.data(), Len(msg), out.data(), &b),
              SM9_EncryptEx(1, ppube.data(), id.data(), Len(id), msg.data(), Len(msg), out.data(), &a));
    EXPECT_EQ(a, b);
    const Bytes ct(static_cast<std::size_t>(c.ctLen), 0);
    a = 256;
    b = 256;
    EXPECT_EQ(SM9_EngineDecrypt(engine.engine, 0, key.key, id.data(), Len(id), ct.data(), c.ctLen, out.data(), &b),
              SM9_DecryptEx(0, ppube.data(), de.data(), id.data(), Len(id), ct.data(), c.ctLen, out.data(), &a));
    int k1 = c.keyLen, k2 = c.keyLen, e1 = 64, e2 = 64;
    EXPECT_EQ(SM9_EngineWrap(engine.engine, id.data(), Len(id), out.data(), &k2, out.data() + 64, &e2),
              SM9_Wrap(ppube.data(), id.data(), Len(id), out.data(), &k1, out.data() + 64, &e1));
    EXPECT_EQ(k1, k2);
    const Bytes enc = SharedMaster().ppube; // a point on the curve
    k1 = c.keyLen;
    k2 = c.keyLen;
    EXPECT_EQ(SM9_EngineUnwrap(engine.engine, key.key, id.data(), Len(id), enc.data(), out.data(), &k2),
              SM9_Unwrap(ppube.data(), de.data(), id.data(), Len(id), enc.data(), out.data(), &k1));
    EXPECT_EQ(k1, k2);
    const Bytes r(32, 0x11);
    int s1 = 64, s2 = 32, s3 = 32, t1 = 64, t2 = 32, t3 = 32;
    EXPECT_EQ(SM9_EngineKeyExchange(engine.engine, 0, key.key, Alice().id.data(), Len(Alice().id), id.data(), Len(id),
                                    c.klen, r.data(), Len(r), enc.data(), enc.data(), out.data(), &t1, out.data() + 64,
                                    &t2, out.data() + 96, &t3),
              SM9_KeyExchangeEx(0, ppube.data(), de02.data(), Alice().id.data(), Len(Alice().id), id.data(), Len(id),
                                c.klen, r.data(), Len(r), enc.data(), enc.data(), out.data(), &s1, out.data() + 64, &s2,
                                out.data() + 96, &s3));
    EXPECT_EQ(s1, t1);
}

INSTANTIATE_TEST_SUITE_P(Table, EngineRefusals,
                         ::testing::Values(BadCase{"Valid", false, false, false, 96, 100, 16, 32},
                                           BadCase{"MasterKeysAtInfinity", true, true, false, 96, 100, 16, 32},
                                           BadCase{"UserKeysAtInfinity", false, false, true, 96, 100, 16, 32},
                                           BadCase{"BuffersTooSmall", false, false, false, 95, 100, 64, 31},
                                           BadCase{"ShortCiphertextNegativeKlen", false, false, false, 96, 95, -1, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineThreads, OneEngineAndOneUserKeyFromEightThreads) {
    UserKeyHandle aliceHandle, bobHandle;
    SM9_UserKey* alice = KeyOf(Alice(), aliceHandle);
    SM9_UserKey* bob = KeyOf(Bob(), bobHandle);
    constexpr int kThreads = 8;
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, alice, bob, &failures] {
            const Bytes msg = Text("thread " + std::to_string(t));
            for (int i = 0; i < 3; ++i) {
                Bytes sig(96);
                int sigLen = 96;
                if (SM9_EngineSign(SharedEngine(), alice, msg.data(), Len(msg), sig.data(), &sigLen) != SM9_OK ||
                    SM9_EngineVerify(SharedEngine(), Alice().id.data(), Len(Alice().id), msg.data(), Len(msg),
                                     sig.data()) != SM9_OK ||
                    SM9_EngineVerify(SharedEngine(), Bob().id.data(), Len(Bob().id), msg.data(), Len(msg),
                                     sig.data()) != SM9_FAILED) {
                    failures[static_cast<std::size_t>(t)] = "signature";
                    return;
                }
                Bytes ct(96 + msg.size()), plain(msg.size());
                int ctLen = Len(ct), plainLen = Len(plain);
                if (SM9_EngineEncrypt(SharedEngine(), 0, Bob().id.data(), Len(Bob().id), msg.data(), Len(msg),
                                      ct.data(), &ctLen) != SM9_OK ||
                    SM9_EngineDecrypt(SharedEngine(), 0, bob, Bob().id.data(), Len(Bob().id), ct.data(), ctLen,
                                      plain.data(), &plainLen) != SM9_OK ||
                    plain != msg) {
                    failures[static_cast<std::size_t>(t)] = "encryption";
                    return;
                }
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[static_cast<std::size_t>(t)], "") << "thread " << t;
    }
}

} // namespace
} // namespace apitest
