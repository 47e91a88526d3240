// The self-test shared by sm9 selftest and the desktop tool's self-test window.
#include "toolsupport/selftest.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "primitives/sm3.h"
#include "primitives/sm4.h"
#include "quorvane/sm9_api.h"

namespace quorvane {

namespace toolsupport {

namespace {

using Bytes = std::vector<std::uint8_t>;

// GM/T 0044-2016 part 5, annex A: the signature example (identity "Alice", message "Chinese IBS standard").
// The signature's random r cannot be given to the tools, so the example is checked by verifying the printed
// signature and by deriving the printed signing key from the printed master private key.
constexpr char kExampleMasterKey[] = "000130E78459D78545CB54C587E02CF480CE0B66340F319F348A1D5B1F2DC5F4";
constexpr char kExampleSignMasterPublicKey[] = "9F64080B3084F733E48AFF4B41B565011CE0711C5E392CFB0AB1B6791B94C408"
                                               "29DBA116152D1F786CE843ED24A3B573414D2177386A92DD8F14D65696EA5E32"
                                               "69850938ABEA0112B57329F447E3A0CBAD3E2FDB1A77F335E89E1408D0EF1C25"
                                               "41E00A53DDA532DA1A7CE027B7A46F741006E85F5CDFF0730E75C05FB4E3216D";
constexpr char kExampleSignKey[] = "A5702F05CF1315305E2D6EB64B0DEB923DB1A0BCF0CAFF90523AC8754AA69820"
                                   "78559A844411F9825C109F5EE3F52D720DD01785392A727BB1556952B2B013D3";
constexpr char kExampleSignature[] = "823C4B21E4BD2DFE1ED92C606653E996668563152FC33F55D7BFBB9BD9705ADB"
                                     "73BF96923CE58B6AD0E13E9643A406D8EB98417C50EF1B29CEF9ADB48B6D598C"
                                     "856712F1C2E0968AB7769F42A99586AED139D5B8B3E15891827CC2ACED9BAA05";
constexpr char kExampleIdentity[] = "Alice";
constexpr char kExampleMessage[] = "Chinese IBS standard";

// GB/T 32905-2016, annex A: "abc" and "abcd" repeated 16 times.
constexpr char kSM3Digest1[] = "66C7F0F462EEEDD9D1F2D46BDC10E4E24167C4875CF2F7A2297DA02B8F4BA8E0";
constexpr char kSM3Digest2[] = "DEBE9FF92275B8A138604889C18E5A4D6FDB70E5387E5765293DCBA39C0C5732";

// GB/T 32907-2016, annex A: one block, and the same block encrypted 1,000,000 times.
constexpr char kSM4Key[] = "0123456789ABCDEFFEDCBA9876543210";
constexpr char kSM4Plain[] = "0123456789ABCDEFFEDCBA9876543210";
constexpr char kSM4Cipher1[] = "681EDF34D206965E86B3E94F536E4246";
constexpr char kSM4CipherMillion[] = "595298C7C6FD271F0402F804C33D3F66";

int DigitValue(char c) {
    return c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10;
}

// The constants above are well-formed upper-case hexadecimal.
Bytes FromHex(const char* text) {
    Bytes bytes;
    for (std::size_t i = 0; text[i] != '\0' && text[i + 1] != '\0'; i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(16 * DigitValue(text[i]) + DigitValue(text[i + 1])));
    }
    return bytes;
}

Bytes FromText(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

int Size(const Bytes& bytes) {
    return static_cast<int>(bytes.size());
}

bool CheckSM3(const Bytes& message, const char* digest) {
    std::uint8_t out[kSM3DigestSize];
    return SM3Hash(message.data(), message.size(), out) == 0 && Bytes(out, out + sizeof out) == FromHex(digest);
}

bool CheckSM4(long iterations, const char* expected) {
    const Bytes key = FromHex(kSM4Key);
    const Bytes plain = FromHex(kSM4Plain);
    SM4Context encrypt{};
    SM4Context decrypt{};
    SM4SetEncryptKey(&encrypt, key.data());
    SM4SetDecryptKey(&decrypt, key.data());
    Bytes block = plain;
    for (long i = 0; i < iterations; ++i) {
        SM4CryptBlock(encrypt.m_rk, block.data(), block.data());
    }
    const bool encrypted = block == FromHex(expected);
    for (long i = 0; i < iterations; ++i) {
        SM4CryptBlock(decrypt.m_rk, block.data(), block.data());
    }
    return encrypted && block == plain;
}

bool CheckExampleUserKey() {
    const Bytes msk = FromHex(kExampleMasterKey);
    const Bytes id = FromText(kExampleIdentity);
    Bytes ds(64);
    int dsLen = Size(ds), de02Len = 0, de03Len = 0; // only ds is wanted
    return SM9_CalcUserKey(msk.data(), id.data(), Size(id), ds.data(), &dsLen, nullptr, &de02Len, nullptr, &de03Len) ==
               SM9_OK &&
           ds == FromHex(kExampleSignKey);
}

bool CheckExampleSignature() {
    const Bytes ppubs = FromHex(kExampleSignMasterPublicKey);
    const Bytes id = FromText(kExampleIdentity);
    const Bytes msg = FromText(kExampleMessage);
    Bytes sig = FromHex(kExampleSignature);
    const bool valid = SM9_Verify(ppubs.data(), id.data(), Size(id), msg.data(), Size(msg), sig.data()) == SM9_OK;
    sig[31] ^= 0x01; // the last bit of h
    const bool changedRejected =
        SM9_Verify(ppubs.data(), id.data(), Size(id), msg.data(), Size(msg), sig.data()) == SM9_FAILED;
    return valid && changedRejected;
}

// A fresh master key pair and the keys of two identities, shared by the round trips.
struct RoundTripKeys {
    Bytes msk = Bytes(32), ppube = Bytes(64), ppubs = Bytes(128);
    Bytes alice = FromText("Alice"), bob = FromText("Bob");
    Bytes aliceDs = Bytes(64), aliceDe02 = Bytes(128), aliceDe03 = Bytes(128);
    Bytes bobDs = Bytes(64), bobDe02 = Bytes(128), bobDe03 = Bytes(128);
    bool ready = false;
};

bool MakeUserKeys(const RoundTripKeys& keys, const Bytes& id, Bytes& ds, Bytes& de02, Bytes& de03) {
    int dsLen = Size(ds), de02Len = Size(de02), de03Len = Size(de03);
    return SM9_CalcUserKey(keys.msk.data(), id.data(), Size(id), ds.data(), &dsLen, de02.data(), &de02Len, de03.data(),
                           &de03Len) == SM9_OK;
}

bool CheckMasterAndUserKeys(RoundTripKeys& keys) {
    int mskLen = Size(keys.msk), ppubeLen = Size(keys.ppube), ppubsLen = Size(keys.ppubs);
    keys.ready = SM9_GenMasterKey(keys.msk.data(), &mskLen, keys.ppube.data(), &ppubeLen, keys.ppubs.data(),
                                  &ppubsLen) == SM9_OK &&
                 MakeUserKeys(keys, keys.alice, keys.aliceDs, keys.aliceDe02, keys.aliceDe03) &&
                 MakeUserKeys(keys, keys.bob, keys.bobDs, keys.bobDe02, keys.bobDe03);
    return keys.ready;
}

bool CheckSignature(const RoundTripKeys& keys) {
    const Bytes msg = FromText("self-test message");
    const Bytes other = FromText("self-test messagf");
    Bytes sig(96);
    int sigLen = Size(sig);
    return keys.ready &&
           SM9_Sign(keys.ppubs.data(), keys.aliceDs.data(), msg.data(), Size(msg), sig.data(), &sigLen) == SM9_OK &&
           SM9_Verify(keys.ppubs.data(), keys.alice.data(), Size(keys.alice), msg.data(), Size(msg), sig.data()) ==
               SM9_OK &&
           SM9_Verify(keys.ppubs.data(), keys.alice.data(), Size(keys.alice), other.data(), Size(other), sig.data()) ==
               SM9_FAILED;
}

bool CheckEncryption(const RoundTripKeys& keys, int mode) {
    if (!keys.ready) {
        return false;
    }
    g_cipherMode = mode;
    const Bytes msg = FromText("encryption round trip, 37 bytes long");
    Bytes ct(96 + msg.size() + 16);
    int ctLen = Size(ct);
    if (SM9_Encrypt(keys.ppube.data(), keys.bob.data(), Size(keys.bob), msg.data(), Size(msg), ct.data(), &ctLen) !=
        SM9_OK) {
        return false;
    }
    ct.resize(static_cast<std::size_t>(ctLen));
    Bytes plain(ct.size());
    int plainLen = Size(plain);
    const bool decrypted = SM9_Decrypt(keys.ppube.data(), keys.bobDe03.data(), keys.bob.data(), Size(keys.bob),
                                       ct.data(), Size(ct), plain.data(), &plainLen) == SM9_OK &&
                           Bytes(plain.begin(), plain.begin() + plainLen) == msg;
    ct.back() ^= 0x80; // one bit of C2
    plainLen = Size(plain);
    const bool changedRejected = SM9_Decrypt(keys.ppube.data(), keys.bobDe03.data(), keys.bob.data(), Size(keys.bob),
                                             ct.data(), Size(ct), plain.data(), &plainLen) == SM9_FAILED;
    return decrypted && changedRejected;
}

bool CheckEncapsulation(const RoundTripKeys& keys) {
    Bytes key(32), enc(64), unwrapped(32);
    int keyLen = Size(key), encLen = Size(enc), unwrappedLen = Size(unwrapped);
    return keys.ready &&
           SM9_Wrap(keys.ppube.data(), keys.bob.data(), Size(keys.bob), key.data(), &keyLen, enc.data(), &encLen) ==
               SM9_OK &&
           SM9_Unwrap(keys.ppube.data(), keys.bobDe03.data(), keys.bob.data(), Size(keys.bob), enc.data(),
                      unwrapped.data(), &unwrappedLen) == SM9_OK &&
           unwrapped == key;
}

struct ExchangeSide {
    Bytes r = Bytes(32), R = Bytes(64);
    Bytes sk = Bytes(16), s82 = Bytes(32), s83 = Bytes(32);
};

bool CheckKeyExchange(const RoundTripKeys& keys) {
    if (!keys.ready) {
        return false;
    }
    ExchangeSide a, b;
    int arLen = 32, aRLen = 64, brLen = 32, bRLen = 64;
    if (SM9_KeyExchangePre(keys.ppube.data(), keys.bob.data(), Size(keys.bob), a.r.data(), &arLen, a.R.data(),
                           &aRLen) != SM9_OK ||
        SM9_KeyExchangePre(keys.ppube.data(), keys.alice.data(), Size(keys.alice), b.r.data(), &brLen, b.R.data(),
                           &bRLen) != SM9_OK) {
        return false;
    }
    const auto finish = [&](ExchangeSide& side, const Bytes& de02, int role) {
        g_keyExchangeRole = role;
        int skLen = Size(side.sk), s82Len = Size(side.s82), s83Len = Size(side.s83);
        return SM9_KeyExchange(keys.ppube.data(), de02.data(), keys.alice.data(), Size(keys.alice), keys.bob.data(),
                               Size(keys.bob), Size(side.sk), side.r.data(), Size(side.r), a.R.data(), b.R.data(),
                               side.sk.data(), &skLen, side.s82.data(), &s82Len, side.s83.data(), &s83Len) == SM9_OK;
    };
    // The initiator's S1 (0x82) must equal the responder's SB (0x82), and SA (0x83) the responder's S2 (0x83).
    return finish(a, keys.aliceDe02, 0) && finish(b, keys.bobDe02, 1) && a.sk == b.sk && a.s82 == b.s82 &&
           a.s83 == b.s83;
}

const std::vector<SelfTestCheck> kChecks = {
    {"sm3-example-abc", "SM3, GB/T 32905-2016 annex A: the digest of \"abc\""},
    {"sm3-example-abcd16", "SM3, GB/T 32905-2016 annex A: the digest of \"abcd\" repeated 16 times"},
    {"sm4-example-block", "SM4, GB/T 32907-2016 annex A: one block encrypted and decrypted"},
    {"sm4-example-million", "SM4, GB/T 32907-2016 annex A: the block encrypted 1,000,000 times and back"},
    {"userkey-example", "GM/T 0044-2016 signature example: the printed signing key of Alice from the master key"},
    {"verify-example", "GM/T 0044-2016 signature example: the printed signature verifies, a changed one does not"},
    {"genmaster-userkey", "a fresh master key pair and the user keys of Alice and Bob"},
    {"sign-verify", "sign and verify; a changed message is rejected"},
    {"encrypt-decrypt-kdf", "encrypt and decrypt in the KDF key-stream mode; a changed ciphertext is rejected"},
    {"encrypt-decrypt-sm4", "encrypt and decrypt in the SM4 mode; a changed ciphertext is rejected"},
    {"wrap-unwrap", "encapsulate a key and recover it"},
    {"key-exchange", "Alice (initiator) and Bob (responder) agree on a key and their confirmation values match"},
};

} // namespace

const std::vector<SelfTestCheck>& SelfTestChecks() {
    return kChecks;
}

int RunSelfTest(const std::function<void(const SelfTestCheck& check, bool passed)>& report) {
    const int savedMode = g_cipherMode;
    const int savedRole = g_keyExchangeRole;
    RoundTripKeys keys;
    Bytes abcd16;
    for (int i = 0; i < 16; ++i) {
        abcd16.insert(abcd16.end(), {'a', 'b', 'c', 'd'});
    }
    // One function per entry of kChecks, in the same order.
    const std::function<bool()> runs[] = {
        [] { return CheckSM3(FromText("abc"), kSM3Digest1); },
        [&] { return CheckSM3(abcd16, kSM3Digest2); },
        [] { return CheckSM4(1, kSM4Cipher1); },
        [] { return CheckSM4(1000000, kSM4CipherMillion); },
        CheckExampleUserKey,
        CheckExampleSignature,
        [&] { return CheckMasterAndUserKeys(keys); },
        [&] { return CheckSignature(keys); },
        [&] { return CheckEncryption(keys, 0); },
        [&] { return CheckEncryption(keys, 1); },
        [&] { return CheckEncapsulation(keys); },
        [&] { return CheckKeyExchange(keys); },
    };
    static_assert(std::size(runs) == 12);
    int failed = 0;
    for (std::size_t i = 0; i < kChecks.size(); ++i) {
        bool passed = false;
        try {
            passed = runs[i]();
        } catch (...) {
            passed = false;
        }
        failed += passed ? 0 : 1;
        report(kChecks[i], passed);
    }
    g_cipherMode = savedMode;
    g_keyExchangeRole = savedRole;
    return failed;
}

} // namespace toolsupport

} // namespace quorvane
