// SM9_EncryptWithMac, SM9_DecryptWithMac and SM9_CheckUserKey.
#include <cstdint>
#include <limits>
#include <memory>

#include "builder.h"
#include "entry_frame.h"
#include "objects/fixed_width.h"
#include "objects/sm9_api.h"
#include "objects/sm9_api_profiles.h"
#include "schemes/encryption.h"
#include "schemes/scheme_common.h"

namespace {

constexpr int kCiphertextFixedBytes = kSM9G1Bytes + kSM9Big32Bytes; // C1 || C3, then C2
// Holds the message below INT_MAX by the fixed part and 16 bytes more, so the sum of the fixed
// part and C2 still fits an int as long as C2 is at most 16 bytes longer than the message.
constexpr int kLongestMessage = std::numeric_limits<int>::max() - kCiphertextFixedBytes - 16;

// Maps the caller's integer to the enumeration and leaves out untouched when it returns false.
// Both entry points call it first, so an unknown value ends in SM9_BAD_INPUT before any parameters
// are set up.
bool MacOf(int mac, SM9IntegrityMac& out) {
    if (mac == SM9_MAC_SM3 || mac == SM9_MAC_HMAC_SM3) {
        out = mac == SM9_MAC_SM3 ? SM9IntegrityMac::SM3 : SM9IntegrityMac::HmacSM3;
        return true;
    }
    return false;
}

} // namespace

int SM9_EncryptWithMac(const unsigned char* ppube, const unsigned char* id, int idLen, const unsigned char* msg,
                       int msgLen, int mode, int mac, unsigned char* ct, int* ctLen) {
    return SM9RunEntryPoint([&] {
        SM9IntegrityMac integrity{};
        if (!MacOf(mac, integrity)) {
            return SM9_BAD_INPUT;
        }
        const auto params = SM9SetUpParameters();
        if (!params) {
            return SM9_FAILED;
        }
        auto mpk = std::make_unique<SM9ProxyMPK_SW>();
        if (!SM9DecodeInputG1(ppube, mpk->ppube) || !SM9UsableBytes(id, idLen) || !SM9UsableBytes(msg, msgLen) ||
            msgLen > kLongestMessage) {
            return SM9_BAD_INPUT;
        }
        std::unique_ptr<SM9ProxyCipher_SW> ciphertext;
        // ciphertext may be dereferenced only once built is known to be SM9_OK; any other status
        // goes back to the caller before ctLen or ct is touched.
        const int built = SM9Build(
            [&](SM9ProxyCipher_SW& c) {
                return SM9EncryptMessage(id, msg, *params, *mpk, idLen, msgLen, c, mode, integrity);
            },
            ciphertext);
        if (built != SM9_OK) {
            return built;
        }
        // The length comes from the finished ciphertext and not from msgLen, so a call with a null
        // ct still performs the whole encryption, and then writes no ciphertext bytes.
        const int c2Length = ciphertext->C2.Length();
        if (!SM9TakeOutputLength(ctLen, kCiphertextFixedBytes + c2Length)) {
            return SM9_BUFFER_TOO_SMALL;
        }
        if (ct != nullptr) {
            // The offsets must stay in step with SM9_DecryptWithMac: C1 at 0, C3 directly after
            // it, and C2 from kCiphertextFixedBytes to the end.
            EncodeG1(ciphertext->C1, ct);
            EncodeBig32(ciphertext->C3, ct + kSM9G1Bytes);
            SM9CopyOut(ct + kCiphertextFixedBytes, ciphertext->C2.Bytes(), c2Length);
        }
        return SM9_OK;
    });
}

int SM9_DecryptWithMac(const unsigned char* ppube, const unsigned char* de03, const unsigned char* id, int idLen,
                       const unsigned char* ct, int ctLen, int mode, int mac, unsigned char* msg, int* msgLen) {
    return SM9RunEntryPoint([&] {
        SM9IntegrityMac integrity{};
        if (!MacOf(mac, integrity)) {
            return SM9_BAD_INPUT;
        }
        const auto params = SM9SetUpParameters();
        if (!params) {
            return SM9_FAILED;
        }
        auto mpk = std::make_unique<SM9ProxyMPK_SW>();
        // The lower bound on ctLen keeps the later subtraction from going negative and the reads
        // of C1 and C3 inside the input. A ciphertext of exactly the fixed size passes and gives a
        // C2 of length 0.
        if (!SM9DecodeInputG1(ppube, mpk->ppube) || !SM9UsableBytes(id, idLen) || ct == nullptr ||
            ctLen < kCiphertextFixedBytes) {
            return SM9_BAD_INPUT;
        }
        const auto ciphertext = std::make_unique<SM9ProxyCipher_SW>();
        const auto userKey = std::make_unique<SM9ProxySK_SW>();
        if (!SM9DecodeInputG1(ct, ciphertext->C1) || !SM9DecodeInputG2(de03, userKey->de03)) {
            return SM9_BAD_INPUT;
        }
        ciphertext->C3 = DecodeBig32(ct + kSM9G1Bytes);
        ciphertext->C2.Set(ctLen - kCiphertextFixedBytes, ct + kCiphertextFixedBytes);
        std::unique_ptr<SM9ProxyDATA_SW> plaintext;
        // A failed decryption returns its status before msgLen and msg are used, so neither a
        // length nor plaintext bytes are given out for it.
        const int built = SM9Build(
            [&](SM9ProxyDATA_SW& p) {
                return SM9DecryptMessage(p, *params, *userKey, id, idLen, *ciphertext, mode, integrity);
            },
            plaintext);
        if (built != SM9_OK) {
            return built;
        }
        const int length = plaintext->bytes.Length();
        if (!SM9TakeOutputLength(msgLen, length)) {
            return SM9_BUFFER_TOO_SMALL;
        }
        SM9CopyOut(msg, plaintext->bytes.Bytes(), length);
        return SM9_OK;
    });
}

// Checks a user key against the master public key by comparing two pairings, without the master
// secret. The groups depend on hid: for signing, ppub is read as a G2 point and key as a G1 point;
// for the other two values it is the other way round.
int SM9_CheckUserKey(int hid, const unsigned char* ppub, const unsigned char* id, int idLen, const unsigned char* key) {
    return SM9RunEntryPoint([&] {
        if ((hid != kSM9HidSign && hid != kSM9HidKeyExchange && hid != kSM9HidEncrypt) || ppub == nullptr ||
            key == nullptr || !SM9UsableBytes(id, idLen)) {
            return SM9_BAD_INPUT;
        }
        const auto params = SM9SetUpParameters();
        if (!params) {
            return SM9_FAILED;
        }
        const auto h = static_cast<std::uint8_t>(hid);
        const auto length = static_cast<std::size_t>(idLen);
        // With t2 = ks / (h1 + ks): e(ds, [h1]P2 + Ppub-s) = e([t2]P1, [h1 + ks]P2) = e(P1, P2)^ks = e(P1, Ppub-s),
        // and likewise e([h1]P1 + Ppub-e, de) = e(Ppub-e, P2).
        ECn g1, masterG1;  // ds and P1, or Q = [h1]P1 + Ppub-e and Ppub-e
        ECn2 g2, masterG2; // [h1]P2 + Ppub-s and Ppub-s, or de and P2
        // The user key lands in g1 for signing and in g2 otherwise, so both are registered for
        // wiping, ahead of the first decode, to cover every return below.
        SM9WipeOnExit<ECn> wipeG1(g1);
        SM9WipeOnExit<ECn2> wipeG2(g2);
        if (hid == kSM9HidSign) {
            if (!SM9DecodeInputG2(ppub, masterG2) || !SM9DecodeInputG1(key, g1)) {
                return SM9_BAD_INPUT;
            }
            g2 = SM9HashIdentity(id, length, h, params->N) * params->P2 + masterG2;
            masterG1 = params->P1;
        } else {
            if (!SM9DecodeInputG1(ppub, masterG1) || !SM9DecodeInputG2(key, g2)) {
                return SM9_BAD_INPUT;
            }
            g1 = SM9IdentityPointG1(id, length, h, *params, masterG1);
            masterG2 = params->P2;
        }
        // A pairing with the point at infinity is 1 whatever the other point is, so two such sides
        // would compare equal and prove nothing about the key.
        if (g1.IsInfinity() || g2.IsInfinity() || masterG1.IsInfinity() || masterG2.IsInfinity()) {
            return SM9_FAILED;
        }
        const ZZn2 X = SM9SchemeFrobeniusConstant();
        Fp12 left, right;
        // Both sides use the same argument order, G2 point first. The left one combines the key
        // with the identity, the right one only public values.
        if (!SM9SchemePairing(g2, g1, *params, X, left) || !SM9SchemePairing(masterG2, masterG1, *params, X, right)) {
            return SM9_FAILED;
        }
        // A key that does not match gives the same SM9_FAILED as a pairing that could not be
        // computed, so callers cannot tell the two apart.
        return left == right ? SM9_OK : SM9_FAILED;
    });
}
