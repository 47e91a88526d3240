// SPDX-License-Identifier: Apache-2.0
// The self-test shared by sm9 selftest and the desktop tool's self-test window.
#include "toolsupport/selftest.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "quorvane/sm9_api.h"
#include "quorvane/sm9_tools.h"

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

// GM/T 0044-2016 part 5, annexes B to D: the key exchange (Alice and Bob, a 16-byte key), the key encapsulation
// and the encryption examples (Bob). Encryption and encapsulation draw their r inside the entry points, so those
// examples are checked from the receiving side: the printed ciphertext (both modes) and encapsulation give back
// the printed message and key under Bob's printed key. The key exchange takes each side's r as an argument,
// so both sides of its example run whole.
constexpr char kExampleEncMasterPublicKey[] = "787ED7B8A51F3AB84E0A66003F32DA5C720B17ECA7137D39ABC66E3C80A892FF"
                                              "769DE61791E5ADC4B9FF85A31354900B202871279A8C49DC3F220F644C57A7B1";
constexpr char kExampleBobEncryptionKey[] = "94736ACD2C8C8796CC4785E938301A139A059D3537B6414140B2D31EECF41683"
                                            "115BAE85F5D8BC6C3DBD9E5342979ACCCF3C2F4F28420B1CB4F8C0B59A19B158"
                                            "7AA5E47570DA7600CD760A0CF7BEAF71C447F3844753FE74FA7BA92CA7D3B55F"
                                            "27538A62E7F7BFB51DCE08704796D94C9D56734F119EA44732B50E31CDEB75C1";
constexpr char kExampleEncryptedMessage[] = "Chinese IBE standard";
constexpr char kExampleCiphertextKeyStream[] = "2445471164490618E1EE20528FF1D545B0F14C8BCAA44544F03DAB5DAC07D8FF"
                                               "42FFCA97D57CDDC05EA405F2E586FEB3A6930715532B8000759F13059ED59AC0"
                                               "BA672387BCD6DE5016A158A52BB2E7FC429197BCAB70B25AFEE37A2B9DB9F367"
                                               "1B5F5B0E951489682F3E64E1378CDD5DA9513B1C";
constexpr char kExampleCiphertextSM4[] = "2445471164490618E1EE20528FF1D545B0F14C8BCAA44544F03DAB5DAC07D8FF"
                                         "42FFCA97D57CDDC05EA405F2E586FEB3A6930715532B8000759F13059ED59AC0"
                                         "FD3C98DD92C44C68332675A370CCEEDE31E0C5CD209C257601149D12B394A2BE"
                                         "E05B6FAC6F11B965268C994F00DBA7A8BB00FD60583546CBDF4649250863F10A";
constexpr char kExampleEncapsulation[] = "1EDEE2C3F465914491DE44CEFB2CB434AB02C308D9DC5E2067B4FED5AAAC8A0F"
                                         "1C9B4C435ECA35AB83BB734174C0F78FDE81A53374AFF3B3602BBC5E37BE9A4C";
constexpr char kExampleEncapsulatedKey[] = "4FF5CF86D2AD40C8F4BAC98D76ABDBDE0C0E2F0A829D3F911EF5B2BCE0695480";
constexpr char kExampleExchangeMasterPublicKey[] = "9174542668E8F14AB273C0945C3690C66E5DD09678B86F734C4350567ED06283"
                                                   "54E598C6BF749A3DACC9FFFEDD9DB6866C50457CFC7AA2A4AD65C3168FF74210";
constexpr char kExampleExchangeKeyA[] = "0FE8EAB395199B56BF1D75BD2CD610B6424F08D1092922C5882B52DCD6CA832A"
                                        "7DA57BC50241F9E5BFDDC075DD9D32C7777100D736916CFC165D8D36E0634CD7"
                                        "83A457DAF52CAD464C903B26062CAF937BB40E37DADED9EDA401050E49C8AD0C"
                                        "6970876B9AAD1B7A50BB4863A11E574AF1FE3C5975161D73DE4C3AF621FB1EFB";
constexpr char kExampleExchangeKeyB[] = "74CCC3AC9C383C60AF083972B96D05C75F12C8907D128A17ADAFBAB8C5A4ACF7"
                                        "01092FF4DE89362670C21711B6DBE52DCD5F8E40C6654B3DECE573C2AB3D29B2"
                                        "44B0294AA04290E1524FF3E3DA8CFD432BB64DE3A8040B5B88D1B5FC86A4EBC1"
                                        "8CFC48FB4FF37F1E27727464F3C34E2153861AD08E972D1625FC1A7BD18D5539";
constexpr char kExampleRandomA[] = "00005879DD1D51E175946F23B1B41E93BA31C584AE59A426EC1046A4D03B06C8";
constexpr char kExampleRandomB[] = "00018B98C44BEF9F8537FB7D071B2C928B3BC65BD3D69E1EEE213564905634FE";
constexpr char kExamplePointRA[] = "7CBA5B19069EE66AA79D490413D11846B9BA76DD22567F809CF23B6D964BB265"
                                   "A9760C99CB6F706343FED05637085864958D6C90902ABA7D405FBEDF7B781599";
constexpr char kExamplePointRB[] = "861E91485FB7623D2794F495031A35598B493BD45BE37813ABC710FCC1F34482"
                                   "32D906A469EBC1216A802A7052D5617CD430FB56FBA729D41D9BD668E9EB9600";
constexpr char kExampleSharedKey[] = "C5C13A8F59A97CDEAE64F16A2272A9E7";
constexpr char kExampleSB[] = "3BB4BCEE8139C960B4D6566DB1E0D5F0B2767680E5E1BF934103E6C66E40FFEE";
constexpr char kExampleSA[] = "195D1B7256BA7E0E67C71202A25F8C94FF8241702C2F55D613AE1C6B98215172";

// e(P1, P2) of the system parameters as its 384-byte string (coefficient of w^2 first), the known value of the
// project's test vectors.
constexpr char kExamplePairingP1P2[] = "256943FBDB2BF87AB91AE7FBEAFF14E146CF7E2279B9D155D13461E09B22F523"
                                       "0167B0280051495C6AF1EC23BA2CD2FF1CDCDECA461A5AB0B5449E9091308310"
                                       "5E7ADDADDF7FBFE16291B4E89AF50B8217DDC47BA3CBA833C6E77C3FB027685E"
                                       "79D0C8337072C93FEF482BB055F44D6247CCAC8E8E12525854B3566236337EBE"
                                       "082CDE173022DA8CD09B28A2D80A8CEE53894436A52007F978DC37F36116D39B"
                                       "3FA7ED741EAED99A58F53E3DF82DF7CCD3407BCC7B1D44A9441920CED5FB824F"
                                       "7FC6EB2AA771D99C9234FDDD31752EDFD60723E05A4EBFDEB5C33FBD47E0CF06"
                                       "6FA6B6FA6DD6B6D3B19A959A110E748154EEF796DC0FC2DD766EA414DE786968"
                                       "8FFE1C0E9DE45FD0FED790AC26BE91F6B3F0A49C084FE29A3FB6ED288AD7994D"
                                       "1664A1366BEB3196F0443E15F5F9042A947354A5678430D45BA031CFF06DB927"
                                       "7F7C6D52B475E6AAA827FDC5B4175AC6929320F782D998F86B6B57CDA42A0426"
                                       "36A699DE7C136F78EEE2DBAC4CA9727BFF0CEE02EE920F5822E65EA170AA9669";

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
    std::uint8_t out[32];
    return SM9ToolDigest(message.data(), message.size(), out) && Bytes(out, out + sizeof out) == FromHex(digest);
}

bool CheckSM4(long iterations, const char* expected) {
    const Bytes key = FromHex(kSM4Key);
    const Bytes plain = FromHex(kSM4Plain);
    const SM9ToolBlockCipher encrypt(key.data(), false);
    const SM9ToolBlockCipher decrypt(key.data(), true);
    Bytes block = plain;
    for (long i = 0; i < iterations; ++i) {
        encrypt.Block(block.data(), block.data());
    }
    const bool encrypted = block == FromHex(expected);
    for (long i = 0; i < iterations; ++i) {
        decrypt.Block(block.data(), block.data());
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

bool CheckExampleDecryption(int mode) {
    const Bytes ppube = FromHex(kExampleEncMasterPublicKey);
    const Bytes de03 = FromHex(kExampleBobEncryptionKey);
    const Bytes id = FromText("Bob");
    const Bytes ct = FromHex(mode == 0 ? kExampleCiphertextKeyStream : kExampleCiphertextSM4);
    Bytes plain(ct.size());
    int plainLen = Size(plain);
    return SM9_DecryptEx(mode, ppube.data(), de03.data(), id.data(), Size(id), ct.data(), Size(ct), plain.data(),
                         &plainLen) == SM9_OK &&
           Bytes(plain.begin(), plain.begin() + plainLen) == FromText(kExampleEncryptedMessage);
}

bool CheckExampleEncapsulation() {
    const Bytes ppube = FromHex(kExampleEncMasterPublicKey);
    const Bytes de03 = FromHex(kExampleBobEncryptionKey);
    const Bytes id = FromText("Bob");
    const Bytes enc = FromHex(kExampleEncapsulation);
    const Bytes expected = FromHex(kExampleEncapsulatedKey);
    Bytes key(expected.size());
    int keyLen = Size(key);
    return SM9_Unwrap(ppube.data(), de03.data(), id.data(), Size(id), enc.data(), key.data(), &keyLen) == SM9_OK &&
           keyLen == Size(expected) && key == expected;
}

// One side of the exchange example (0 Alice, the initiator; 1 Bob, the responder) with its printed r: the
// printed key, SB (0x82) and SA (0x83) on either side.
bool CheckExampleExchange(int role) {
    const Bytes ppube = FromHex(kExampleExchangeMasterPublicKey);
    const Bytes de02 = FromHex(role == 0 ? kExampleExchangeKeyA : kExampleExchangeKeyB);
    const Bytes r = FromHex(role == 0 ? kExampleRandomA : kExampleRandomB);
    const Bytes ra = FromHex(kExamplePointRA), rb = FromHex(kExamplePointRB);
    const Bytes alice = FromText("Alice"), bob = FromText("Bob");
    const Bytes expected = FromHex(kExampleSharedKey);
    Bytes sk(expected.size()), s82(32), s83(32);
    int skLen = Size(sk), s82Len = Size(s82), s83Len = Size(s83);
    return SM9_KeyExchangeEx(role, ppube.data(), de02.data(), alice.data(), Size(alice), bob.data(), Size(bob),
                             Size(sk), r.data(), Size(r), ra.data(), rb.data(), sk.data(), &skLen, s82.data(), &s82Len,
                             s83.data(), &s83Len) == SM9_OK &&
           sk == expected && s82 == FromHex(kExampleSB) && s83 == FromHex(kExampleSA);
}

bool CheckExamplePairing() {
    std::uint8_t bytes[384];
    return SM9GeneratorPairing(bytes) && Bytes(bytes, bytes + sizeof bytes) == FromHex(kExamplePairingP1P2);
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
    {"kx-example-initiator",
     "GM/T 0044-2016 key exchange example: Alice, with her printed r, gets the printed key, SB and SA"},
    {"kx-example-responder",
     "GM/T 0044-2016 key exchange example: Bob, with his printed r, gets the printed key, SB and SA"},
    {"unwrap-example", "GM/T 0044-2016 key encapsulation example: Bob unwraps the printed key"},
    {"decrypt-example-kdf", "GM/T 0044-2016 encryption example, key-stream mode: Bob decrypts the printed ciphertext"},
    {"decrypt-example-sm4", "GM/T 0044-2016 encryption example, SM4 mode: Bob decrypts the printed ciphertext"},
    {"pairing-example", "the pairing e(P1, P2) of the system parameters equals its known value"},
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
        [] { return CheckExampleExchange(0); },
        [] { return CheckExampleExchange(1); },
        CheckExampleEncapsulation,
        [] { return CheckExampleDecryption(0); },
        [] { return CheckExampleDecryption(1); },
        CheckExamplePairing,
        [&] { return CheckMasterAndUserKeys(keys); },
        [&] { return CheckSignature(keys); },
        [&] { return CheckEncryption(keys, 0); },
        [&] { return CheckEncryption(keys, 1); },
        [&] { return CheckEncapsulation(keys); },
        [&] { return CheckKeyExchange(keys); },
    };
    static_assert(std::size(runs) == 18);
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
