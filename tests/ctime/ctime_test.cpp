// SPDX-License-Identifier: Apache-2.0
// Constant time checked by a tool: run under Valgrind's memcheck, the secret inputs of each operation are marked
// undefined (VALGRIND_MAKE_MEM_UNDEFINED), so that memcheck reports every conditional branch and every memory
// index computed from them ("Conditional jump or move depends on uninitialised value(s)", "Use of
// uninitialised value of size 8"). What an operation makes public (a signature, a ciphertext, a status) is
// marked defined again before it is looked at (VALGRIND_MAKE_MEM_DEFINED). Run without Valgrind the client
// requests do nothing and the program only checks that each operation succeeds.
//
//   valgrind --error-exitcode=42 --exit-on-first-error=no build/tests/ctime/ctime_test
//
// The secrets: the master private key (user-key derivation), ds and the random r (signing), de03 (decryption
// in both modes, decapsulation), de02 and r (the key exchange), the master private key and r of the engine's
// operations (on its fixed-base tables), the SM4 key and block, and the scalars of the
// scalar arithmetic (Fr products and inverse, the constant-time multiples in G1 and G2 and powers in GT of a
// scalar held in Fr).
#include <valgrind/memcheck.h>

#include <gmp.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "api/engine_points.h"
#include "api/entry_points.h"
#include "arith/big.h"
#include "arith/ecn.h"
#include "arith/ecn2.h"
#include "arith/fixed_base.h"
#include "arith/fr.h"
#include "core/context.h"
#include "core/random.h"
#include "core/curve_params.h"
#include "core/fp12.h"
#include "core/gt_table.h"
#include "core/pairing.h"
#include "core/system_curve.h"
#include "core/testing/test_context.h"
#include "core/trace.h"
#include "primitives/sm4.h"
#include "quorvane/sm9_api.h"

using namespace quorvane;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Secret(const void* data, std::size_t size) {
    VALGRIND_MAKE_MEM_UNDEFINED(data, size);
}
void Public(const void* data, std::size_t size) {
    VALGRIND_MAKE_MEM_DEFINED(data, size);
}
template <class T> void Public(T& value) {
    Public(&value, sizeof value);
}

// The limbs of a Big as a secret (the Big's own header, its size, stays defined: the length is public).
void SecretBig(const Big& value) {
    const auto* z = static_cast<const __mpz_struct*>(value.RawMpz());
    Secret(z->_mp_d, sizeof(mp_limb_t) * static_cast<std::size_t>(z->_mp_size < 0 ? -z->_mp_size : z->_mp_size));
}

// The random source of the operations: the system's values, each returned as a secret (the draw itself is not
// checked: the system's bytes come in defined).
class SecretRandom final : public SM9RandomSource {
public:
    [[nodiscard]] bool Ready() override { return m_system.Ready(); }
    Big Below(const Big& n) override {
        Big value = m_system.Below(n);
        SecretBig(value);
        return value;
    }
    Fr BelowN() override {
        Fr value = m_system.BelowN();
        Secret(&value, sizeof value);
        return value;
    }

private:
    SM9SystemRandom m_system;
};

int g_failures = 0;

void Check(bool ok, const char* what) {
    Public(ok);
    if (!ok) {
        std::fprintf(stderr, "ctime_test: %s failed\n", what);
        ++g_failures;
    }
}

struct Keys {
    Bytes msk = Bytes(32), ppube = Bytes(64), ppubs = Bytes(128);
    Bytes ds = Bytes(64), de02 = Bytes(128), de03 = Bytes(128);
    Bytes ds2 = Bytes(64), de02b = Bytes(128), de03b = Bytes(128);
};

const Bytes kAlice = {'A', 'l', 'i', 'c', 'e'};
const Bytes kBob = {'B', 'o', 'b'};
const Bytes kMessage = {'c', 'o', 'n', 's', 't', 'a', 'n', 't', ' ', 't', 'i', 'm', 'e'};

int Len(const Bytes& b) {
    return static_cast<int>(b.size());
}

// The contexts: one whose random values are secret (for the operations under test: the sending sides too, their
// r secret until the ciphertext, encapsulation or R is made public), one whose are not (for what a test
// prepares: the master key, the engine, the checks of the engine's results).
struct Contexts {
    const SM9Context& secret;
    const SM9Context& prepare;
};

void MasterKey(const SM9Context& ctx, Keys& k) {
    int a = 32, b = 64, c = 128;
    Check(SM9GenMasterKeyIn(ctx, k.msk.data(), &a, k.ppube.data(), &b, k.ppubs.data(), &c) == SM9_OK, "genmaster");
}

// `checked`: msk is marked secret (otherwise the keys are only made, for the other targets).
void UserKeyDerivation(const SM9Context& ctx, Keys& k, bool checked) {
    Bytes msk = k.msk;
    if (checked) {
        Secret(msk.data(), msk.size());
    }
    int l1 = 64, l2 = 128, l3 = 128;
    int status = SM9CalcUserKeyIn(ctx, msk.data(), kAlice.data(), Len(kAlice), k.ds.data(), &l1, k.de02.data(), &l2,
                                  k.de03.data(), &l3);
    Public(status);
    Check(status == SM9_OK, "user-key derivation");
    l1 = 64, l2 = 128, l3 = 128;
    status = SM9CalcUserKeyIn(ctx, msk.data(), kBob.data(), Len(kBob), k.ds2.data(), &l1, k.de02b.data(), &l2,
                              k.de03b.data(), &l3);
    Public(status);
    Check(status == SM9_OK, "user-key derivation");
    for (Bytes* key : {&k.ds, &k.de02, &k.de03, &k.ds2, &k.de02b, &k.de03b}) {
        Public(key->data(), key->size());
    }
}

void Signing(const SM9Context& ctx, const Keys& k) {
    Bytes ds = k.ds, sig(96);
    Secret(ds.data(), ds.size());
    int sigLen = 96;
    int status = SM9SignIn(ctx, k.ppubs.data(), ds.data(), kMessage.data(), Len(kMessage), sig.data(), &sigLen);
    Public(status);
    Public(sig.data(), sig.size());
    Check(status == SM9_OK, "signing");
    Check(SM9VerifyIn(ctx, k.ppubs.data(), kAlice.data(), Len(kAlice), kMessage.data(), Len(kMessage), sig.data()) ==
              SM9_OK,
          "verification of the signature");
}

void Decryption(const Contexts& contexts, const Keys& k) {
    const SM9Context& ctx = contexts.secret;
    for (const int mode : {0, 1}) {
        Bytes ct(96 + kMessage.size() + 16), msg(ct.size());
        int ctLen = Len(ct);
        Check(SM9EncryptIn(ctx, mode, k.ppube.data(), kBob.data(), Len(kBob), kMessage.data(), Len(kMessage),
                           ct.data(), &ctLen) == SM9_OK,
              "encryption");
        Public(ct.data(), ct.size());
        Bytes de03 = k.de03b;
        Secret(de03.data(), de03.size());
        int msgLen = Len(msg);
        int status = SM9DecryptIn(ctx, mode, k.ppube.data(), de03.data(), kBob.data(), Len(kBob), ct.data(), ctLen,
                                  msg.data(), &msgLen);
        Public(status);
        Public(msgLen);
        // The plaintext is the recipient's, not secret from the recipient: it is compared to check the run.
        Public(msg.data(), msg.size());
        Check(status == SM9_OK && msgLen == Len(kMessage) &&
                  std::memcmp(msg.data(), kMessage.data(), kMessage.size()) == 0,
              mode == 0 ? "decryption (key stream)" : "decryption (SM4)");
    }
}

void Decapsulation(const Contexts& contexts, const Keys& k) {
    const SM9Context& ctx = contexts.secret;
    Bytes key(32), enc(64), unwrapped(32);
    int keyLen = 32, encLen = 64;
    Check(SM9WrapIn(ctx, k.ppube.data(), kBob.data(), Len(kBob), key.data(), &keyLen, enc.data(), &encLen) == SM9_OK,
          "encapsulation");
    Public(key.data(), key.size());
    Public(enc.data(), enc.size());
    Bytes de03 = k.de03b;
    Secret(de03.data(), de03.size());
    int unwrappedLen = 32;
    const int status =
        SM9UnwrapIn(ctx, k.ppube.data(), de03.data(), kBob.data(), Len(kBob), enc.data(), unwrapped.data(), &unwrappedLen);
    Public(status);
    Public(unwrapped.data(), unwrapped.size());
    Check(status == SM9_OK && unwrapped == key, "decapsulation");
}

void KeyExchange(const Contexts& contexts, const Keys& k) {
    const SM9Context& ctx = contexts.secret;
    Bytes rA(32), RA(64), rB(32), RB(64);
    int a = 32, b = 64;
    Check(SM9KeyExchangePreIn(ctx, k.ppube.data(), kBob.data(), Len(kBob), rA.data(), &a, RA.data(), &b) == SM9_OK,
          "key exchange, A's R");
    a = 32, b = 64;
    Check(SM9KeyExchangePreIn(ctx, k.ppube.data(), kAlice.data(), Len(kAlice), rB.data(), &a, RB.data(), &b) == SM9_OK,
          "key exchange, B's R");
    for (Bytes* v : {&rA, &RA, &rB, &RB}) {
        Public(v->data(), v->size());
    }
    Bytes skA(16), skB(16), s82A(32), s83A(32), s82B(32), s83B(32);
    for (const int role : {0, 1}) {
        Bytes de02 = role == 0 ? k.de02 : k.de02b;
        Bytes r = role == 0 ? rA : rB;
        Secret(de02.data(), de02.size());
        Secret(r.data(), r.size());
        Bytes& sk = role == 0 ? skA : skB;
        Bytes& s82 = role == 0 ? s82A : s82B;
        Bytes& s83 = role == 0 ? s83A : s83B;
        int skLen = 16, s82Len = 32, s83Len = 32;
        const int status = SM9KeyExchangeIn(ctx, role, k.ppube.data(), de02.data(), kAlice.data(), Len(kAlice),
                                            kBob.data(), Len(kBob), 16, r.data(), 32, RA.data(), RB.data(), sk.data(),
                                            &skLen, s82.data(), &s82Len, s83.data(), &s83Len);
        Public(status);
        // S1/SB and S2/SA are sent to the peer; the shared key is compared to check the run.
        for (Bytes* v : {&sk, &s82, &s83}) {
            Public(v->data(), v->size());
        }
        Check(status == SM9_OK, "key exchange");
    }
    Check(skA == skB, "key exchange agreement");
}

// The engine's operations, whose multiplications and powers read fixed-base tables (of P1, P2, Ppub-e and
// g): the user key with msk secret, signing, encryption, encapsulation and the exchange's R with a secret r. The
// engine and the user key handle are made from public values; ds of the handle is the signer's secret, but
// the handle's own set-up (the lines of de02 and de03) is not the target here.
void EngineOperations(const Contexts& contexts, const Keys& k) {
    const SM9Context& ctx = contexts.secret;
    SM9_Engine* engine = nullptr;
    Check(SM9EngineNewIn(contexts.prepare, k.ppubs.data(), k.ppube.data(), &engine) == SM9_OK, "engine");
    if (engine == nullptr) {
        return;
    }
    Bytes msk = k.msk, ds(64), de02(128), de03(128);
    Secret(msk.data(), msk.size());
    int l1 = 64, l2 = 128, l3 = 128;
    int status = SM9EngineUserKeyIn(ctx, engine, msk.data(), kAlice.data(), Len(kAlice), ds.data(), &l1, de02.data(),
                                    &l2, de03.data(), &l3);
    Public(status);
    for (Bytes* key : {&ds, &de02, &de03}) {
        Public(key->data(), key->size());
    }
    Check(status == SM9_OK && ds == k.ds && de02 == k.de02 && de03 == k.de03, "the engine's user key");

    SM9_UserKey* userKey = nullptr;
    Check(SM9_UserKeyNew(engine, k.ds.data(), k.de02.data(), k.de03.data(), &userKey) == SM9_OK, "user key handle");
    Bytes sig(96);
    int sigLen = 96;
    status = SM9EngineSignIn(ctx, engine, userKey, kMessage.data(), Len(kMessage), sig.data(), &sigLen);
    Public(status);
    Public(sig.data(), sig.size());
    Check(status == SM9_OK && SM9VerifyIn(contexts.prepare, k.ppubs.data(), kAlice.data(), Len(kAlice), kMessage.data(),
                                          Len(kMessage), sig.data()) == SM9_OK,
          "the engine's signature");

    Bytes ct(96 + kMessage.size()), msg(ct.size());
    int ctLen = Len(ct);
    status = SM9EngineEncryptIn(ctx, engine, 0, kBob.data(), Len(kBob), kMessage.data(), Len(kMessage), ct.data(),
                                &ctLen);
    Public(status);
    Public(ct.data(), ct.size());
    int msgLen = Len(msg);
    Check(status == SM9_OK && SM9DecryptIn(contexts.prepare, 0, k.ppube.data(), k.de03b.data(), kBob.data(), Len(kBob),
                                           ct.data(), ctLen, msg.data(), &msgLen) == SM9_OK &&
              msgLen == Len(kMessage) && std::memcmp(msg.data(), kMessage.data(), kMessage.size()) == 0,
          "the engine's encryption");

    Bytes key(32), enc(64), unwrapped(32);
    int keyLen = 32, encLen = 64, unwrappedLen = 32;
    status = SM9EngineWrapIn(ctx, engine, kBob.data(), Len(kBob), key.data(), &keyLen, enc.data(), &encLen);
    Public(status);
    Public(key.data(), key.size());
    Public(enc.data(), enc.size());
    Check(status == SM9_OK && SM9UnwrapIn(contexts.prepare, k.ppube.data(), k.de03b.data(), kBob.data(), Len(kBob),
                                          enc.data(), unwrapped.data(), &unwrappedLen) == SM9_OK &&
              unwrapped == key,
          "the engine's encapsulation");

    Bytes r(32), R(64);
    int rLen = 32, RLen = 64;
    status = SM9EngineKeyExchangePreIn(ctx, engine, kBob.data(), Len(kBob), r.data(), &rLen, R.data(), &RLen);
    Public(status);
    Public(r.data(), r.size());
    Public(R.data(), R.size());
    Check(status == SM9_OK, "the engine's exchange value");

    SM9_UserKeyFree(userKey);
    SM9_EngineFree(engine);
}

void Sm4() {
    std::uint8_t key[16], block[16], out[16];
    for (int i = 0; i < 16; ++i) {
        key[i] = static_cast<std::uint8_t>(i * 17 + 3);
        block[i] = static_cast<std::uint8_t>(i * 29 + 1);
    }
    Secret(key, sizeof key);
    Secret(block, sizeof block);
    SM4Context ctx;
    SM4SetEncryptKey(&ctx, key);
    SM4CryptBlock(ctx.m_rk, block, out);
    // ECB over two blocks gives the block's ciphertext twice.
    std::uint8_t two[32], ecb[32];
    std::memcpy(two, block, 16);
    std::memcpy(two + 16, block, 16);
    const int ecbStatus = SM4CryptECB(&ctx, sizeof two, two, ecb);
    Public(ecb, sizeof ecb);
    Public(out, sizeof out);
    Check(ecbStatus == 0 && std::memcmp(ecb, out, 16) == 0 && std::memcmp(ecb + 16, out, 16) == 0, "SM4-ECB");
    SM4Context decrypt;
    SM4SetDecryptKey(&decrypt, key);
    std::uint8_t back[16];
    SM4CryptBlock(decrypt.m_rk, out, back);
    Public(back, sizeof back);
    Public(block, sizeof block);
    Check(std::memcmp(back, block, 16) == 0, "SM4 block");
}

void ScalarArithmetic(const SM9CurveParameters& params) {
    std::uint8_t a[32], b[32];
    for (int i = 0; i < 32; ++i) {
        a[i] = static_cast<std::uint8_t>(0x5A ^ (i * 7));
        b[i] = static_cast<std::uint8_t>(0x33 ^ (i * 13));
    }
    a[0] = 0x11;
    b[0] = 0x22;
    Secret(a, sizeof a);
    Secret(b, sizeof b);
    const Fr x = Fr::FromBytes(a), y = Fr::FromBytes(b);
    const Fr product = x * y;
    const Fr inverse = product.Inverse();
    Fr one = inverse * product;
    Public(one);
    Check(one == Fr::One(), "Fr product and inverse");
    Fr sum = x + y - y;
    std::uint8_t back[32];
    sum.ToBytes(back);
    Public(back, sizeof back);
    Public(a, sizeof a);
    Check(std::memcmp(back, a, 32) == 0, "Fr sum");

    // [k]P1, [k]P2 and g^k for a secret k held in Fr, by the constant-time multiplications and power (the split
    // ones of G1, G2 and GT, and the fixed-base tables); the results are public here (as [r]P1 is when it is
    // sent), and are checked against the same on the public k.
    const SM9SystemCurve& curve = SM9System();
    ECn p1 = params.P1;
    ECn2 p2 = params.P2;
    Fp12 g;
    Check(SM9Pairing(p2, p1, curve.t, curve.X, g) == 1, "the pairing e(P1, P2)");
    Secret(a, sizeof a);
    const Fr k = Fr::FromBytes(a);
    ECn g1 = ECn::Multiply(k, params.P1);
    ECn2 g2 = ECn2::MultiplyG2(k, params.P2);
    ECn g1Table = SM9FixedBaseG1(params.P1).Multiply(k);
    ECn2 g2Table = SM9FixedBaseG2(params.P2).Multiply(k);
    Fp12 gt = PowGt(g, k);
    Fp12 gtTable = SM9FixedBaseGT(g).Pow(k);
    for (auto* value : {static_cast<void*>(&g1), static_cast<void*>(&g1Table)}) {
        Public(value, sizeof g1);
    }
    for (auto* value : {static_cast<void*>(&g2), static_cast<void*>(&g2Table)}) {
        Public(value, sizeof g2);
    }
    for (auto* value : {static_cast<void*>(&gt), static_cast<void*>(&gtTable)}) {
        Public(value, sizeof gt);
    }
    Public(a, sizeof a);
    const Big kPublic = Big::FromBytes(a, sizeof a);
    Check(g1 == ECn::Multiply(kPublic, params.P1) && g1Table == g1, "the multiples in G1");
    Check(g2 == ECn2::Multiply(kPublic, params.P2) && g2Table == g2, "the multiples in G2");
    Check(gt == Pow(g, kPublic) && gtTable == gt, "the powers in GT");
}

} // namespace

// Runs the targets named on the command line (all without arguments): userkey, sign, decrypt, unwrap, kx,
// engine, sm4, scalar.
int main(int argc, char** argv) {
    SM9ScopedTraceSink quiet(nullptr);
    SecretRandom secretRandom;
    SM9SystemRandom publicRandom;
    const SM9Context secret(secretRandom, nullptr), prepare(publicRandom, nullptr);
    SM9CurveParameters params;
    if (params.Setup(prepare) != 1) {
        std::fprintf(stderr, "ctime_test: set-up failed\n");
        return 1;
    }
    auto wanted = [argc, argv](const char* name) {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], name) == 0) {
                return true;
            }
        }
        return argc == 1;
    };
    Keys keys;
    MasterKey(prepare, keys);
    UserKeyDerivation(wanted("userkey") ? secret : prepare, keys, wanted("userkey"));
    if (wanted("sign")) {
        Signing(secret, keys);
    }
    if (wanted("decrypt")) {
        Decryption(Contexts{secret, prepare}, keys);
    }
    if (wanted("unwrap")) {
        Decapsulation(Contexts{secret, prepare}, keys);
    }
    if (wanted("kx")) {
        KeyExchange(Contexts{secret, prepare}, keys);
    }
    if (wanted("engine")) {
        EngineOperations(Contexts{secret, prepare}, keys);
    }
    if (wanted("sm4")) {
        Sm4();
    }
    if (wanted("scalar")) {
        ScalarArithmetic(params);
    }
    std::printf("ctime_test: %s\n", g_failures == 0 ? "every operation ran" : "an operation failed");
    return g_failures == 0 ? 0 : 1;
}
