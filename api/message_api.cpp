// SPDX-License-Identifier: Apache-2.0
// SM9_Sign, SM9_Verify, SM9_Encrypt, SM9_Decrypt, SM9_Wrap and SM9_Unwrap; encryption and decryption also with the
// C3 computation of sm9_api_profiles.h.
#include <cstdint>
#include <memory>

#include "api/entry_points.h"
#include "builder.h"
#include "core/default_context.h"
#include "entry_frame.h"
#include "objects/fixed_width.h"
#include "quorvane/sm9_api.h"
#include "quorvane/sm9_api_profiles.h"
#include "schemes/encapsulation.h"
#include "schemes/encryption.h"
#include "schemes/signature.h"

namespace quorvane {

namespace {

// Ppub-s into the signature field of a fresh master public key object; signing and verification both use
// it, so the point at infinity is refused.
bool DecodeSignMasterKey(const unsigned char* ppubs, std::unique_ptr<SM9ProxyMPK_SW>& mpk) {
    mpk = std::make_unique<SM9ProxyMPK_SW>();
    return SM9DecodeKeyG2(ppubs, mpk->ppubs);
}

// Ppub-e into the encryption field of a fresh master public key object. The sending side uses it and
// refuses the point at infinity; the receiving side only decodes it.
enum class MasterKeyUse { Used, DecodedOnly };
bool DecodeEncryptMasterKey(const unsigned char* ppube, MasterKeyUse use, std::unique_ptr<SM9ProxyMPK_SW>& mpk) {
    mpk = std::make_unique<SM9ProxyMPK_SW>();
    return use == MasterKeyUse::Used ? SM9DecodeKeyG1(ppube, mpk->ppube) : SM9DecodeInputG1(ppube, mpk->ppube);
}

} // namespace

int SM9SignIn(const SM9Context& ctx, const unsigned char* ppubs, const unsigned char* ds, const unsigned char* msg, int msgLen,
             unsigned char* sig, int* sigLen) {
    return SM9RunEntryPoint([&] {
        const auto params = SM9SetUpParameters(ctx);
        if (!params) {
            return SM9_FAILED;
        }
        std::unique_ptr<SM9ProxyMPK_SW> mpk;
        const auto userKey = std::make_unique<SM9ProxySK_SW>();
        if (!DecodeSignMasterKey(ppubs, mpk) || !SM9DecodeKeyG1(ds, userKey->ds) || !SM9UsableBytes(msg, msgLen)) {
            return SM9_BAD_INPUT;
        }
        std::unique_ptr<SM9ProxySGN_SW> signature;
        const int built = SM9Build(
            [&](SM9ProxySGN_SW& s) { return SM9SignMessage(ctx, *userKey, s, *params, *mpk, msg, msgLen); }, signature);
        if (built != SM9_OK) {
            return built;
        }
        return SM9WriteSignature(*signature, sig, sigLen);
    });
}

int SM9VerifyIn(const SM9Context& ctx, const unsigned char* ppubs, const unsigned char* id, int idLen, const unsigned char* msg, int msgLen,
               const unsigned char* sig) {
    return SM9RunEntryPoint([&] {
        const auto params = SM9SetUpParameters(ctx);
        if (!params) {
            return SM9_FAILED;
        }
        std::unique_ptr<SM9ProxyMPK_SW> mpk;
        const auto signature = std::make_unique<SM9ProxySGN_SW>();
        if (!DecodeSignMasterKey(ppubs, mpk) || !SM9UsableBytes(id, idLen) || !SM9UsableBytes(msg, msgLen)) {
            return SM9_BAD_INPUT;
        }
        if (!SM9DecodeSignature(sig, *signature)) {
            return SM9_BAD_INPUT;
        }
        // No builder: the scheme only reads its objects.
        const int valid = SM9VerifySignature(ctx, *signature, id, *params, *mpk, msg, msgLen, idLen);
        return valid == 1 ? SM9_OK : SM9_FAILED;
    });
}

int SM9EncryptIn(const SM9Context& ctx, int mode, const unsigned char* ppube, const unsigned char* id, int idLen, const unsigned char* msg, int msgLen,
                unsigned char* ct, int* ctLen) {
    return SM9EncryptWithMacIn(ctx, mode, SM9_MAC_SM3, ppube, id, idLen, msg, msgLen, ct, ctLen);
}

int SM9EncryptWithMacIn(const SM9Context& ctx, int mode, int mac, const unsigned char* ppube, const unsigned char* id,
                        int idLen, const unsigned char* msg, int msgLen, unsigned char* ct, int* ctLen) {
    return SM9RunEntryPoint([&] {
        SM9IntegrityMac integrity{};
        if (!SM9IntegrityMacOf(mac, integrity)) {
            return SM9_BAD_INPUT;
        }
        const auto params = SM9SetUpParameters(ctx);
        if (!params) {
            return SM9_FAILED;
        }
        std::unique_ptr<SM9ProxyMPK_SW> mpk;
        if (!DecodeEncryptMasterKey(ppube, MasterKeyUse::Used, mpk) || !SM9UsableBytes(id, idLen) ||
            !SM9UsableBytes(msg, msgLen)) {
            return SM9_BAD_INPUT;
        }
        if (msgLen > kSM9LongestMessage) {
            return SM9_BAD_INPUT;
        }
        // The required length follows from the message length and the mode alone: a buffer too small for
        // it, a size query among them, is answered before anything is derived.
        if (!SM9CiphertextHasRoom(mode, msgLen, ctLen)) {
            return SM9_BUFFER_TOO_SMALL;
        }
        std::unique_ptr<SM9ProxyCipher_SW> ciphertext;
        const int built = SM9Build(
            [&](SM9ProxyCipher_SW& c) {
                return SM9EncryptMessage(ctx, id, msg, *params, *mpk, idLen, msgLen, c, mode, integrity);
            },
            ciphertext);
        if (built != SM9_OK) {
            return built;
        }
        // The C2 the scheme made has the length computed above.
        return SM9WriteCiphertext(*ciphertext, ct, ctLen);
    });
}

int SM9DecryptIn(const SM9Context& ctx, int mode, const unsigned char* ppube, const unsigned char* de03, const unsigned char* id, int idLen,
                const unsigned char* ct, int ctLen, unsigned char* msg, int* msgLen) {
    return SM9DecryptWithMacIn(ctx, mode, SM9_MAC_SM3, ppube, de03, id, idLen, ct, ctLen, msg, msgLen);
}

int SM9DecryptWithMacIn(const SM9Context& ctx, int mode, int mac, const unsigned char* ppube, const unsigned char* de03,
                        const unsigned char* id, int idLen, const unsigned char* ct, int ctLen, unsigned char* msg,
                        int* msgLen) {
    return SM9RunEntryPoint([&] {
        SM9IntegrityMac integrity{};
        if (!SM9IntegrityMacOf(mac, integrity)) {
            return SM9_BAD_INPUT;
        }
        const auto params = SM9SetUpParameters(ctx);
        if (!params) {
            return SM9_FAILED;
        }
        // Ppub-e is decoded (and so checked) but not used by decryption.
        std::unique_ptr<SM9ProxyMPK_SW> mpk;
        if (!DecodeEncryptMasterKey(ppube, MasterKeyUse::DecodedOnly, mpk) || !SM9UsableBytes(id, idLen)) {
            return SM9_BAD_INPUT;
        }
        if (ct == nullptr || ctLen < kSM9CiphertextFixedBytes) {
            return SM9_BAD_INPUT;
        }
        const auto ciphertext = std::make_unique<SM9ProxyCipher_SW>();
        if (!SM9DecodeCiphertext(ct, ctLen, *ciphertext)) {
            return SM9_BAD_INPUT;
        }
        const auto userKey = std::make_unique<SM9ProxySK_SW>();
        if (!SM9DecodeKeyG2(de03, userKey->de03)) {
            return SM9_BAD_INPUT;
        }
        std::unique_ptr<SM9ProxyDATA_SW> plaintext;
        const int built = SM9Build(
            [&](SM9ProxyDATA_SW& p) {
                return SM9DecryptMessage(ctx, p, *params, *userKey, id, idLen, *ciphertext, mode, integrity);
            },
            plaintext);
        if (built != SM9_OK) {
            return built; // the integrity value does not match
        }
        return SM9WriteBytes(*plaintext, msg, msgLen);
    });
}

int SM9WrapIn(const SM9Context& ctx, const unsigned char* ppube, const unsigned char* id, int idLen, unsigned char* key, int* keyLen,
             unsigned char* enc, int* encLen) {
    return SM9RunEntryPoint([&] {
        const auto params = SM9SetUpParameters(ctx);
        if (!params) {
            return SM9_FAILED;
        }
        std::unique_ptr<SM9ProxyMPK_SW> mpk;
        if (!DecodeEncryptMasterKey(ppube, MasterKeyUse::Used, mpk) || !SM9UsableBytes(id, idLen)) {
            return SM9_BAD_INPUT;
        }
        std::unique_ptr<SM9ProxyDATA_SW> wrappedKey;
        std::unique_ptr<SM9ProxyWRAP_SW> encapsulation;
        const int built =
            SM9Build([&](SM9ProxyDATA_SW& k, SM9ProxyWRAP_SW& c) { return SM9WrapKey(ctx, id, k, *params, *mpk, idLen, c); },
                     wrappedKey, encapsulation);
        if (built != SM9_OK) {
            return built;
        }
        return SM9WriteWrappedKey(*wrappedKey, *encapsulation, key, keyLen, enc, encLen);
    });
}

int SM9UnwrapIn(const SM9Context& ctx, const unsigned char* ppube, const unsigned char* de03, const unsigned char* id, int idLen,
               const unsigned char* enc, unsigned char* key, int* keyLen) {
    return SM9RunEntryPoint([&] {
        const auto params = SM9SetUpParameters(ctx);
        if (!params) {
            return SM9_FAILED;
        }
        // Ppub-e is decoded (and so checked) but not used by decapsulation.
        std::unique_ptr<SM9ProxyMPK_SW> mpk;
        const auto encapsulation = std::make_unique<SM9ProxyWRAP_SW>();
        const auto userKey = std::make_unique<SM9ProxySK_SW>();
        if (!DecodeEncryptMasterKey(ppube, MasterKeyUse::DecodedOnly, mpk) ||
            !SM9DecodeInputG1(enc, encapsulation->point) || !SM9DecodeKeyG2(de03, userKey->de03) ||
            !SM9UsableBytes(id, idLen)) {
            return SM9_BAD_INPUT;
        }
        std::unique_ptr<SM9ProxyDATA_SW> unwrappedKey;
        const int built =
            SM9Build([&](SM9ProxyDATA_SW& k) { return SM9UnwrapKey(ctx, idLen, k, *params, *userKey, id, *encapsulation); },
                     unwrappedKey);
        if (built != SM9_OK) {
            return built;
        }
        return SM9WriteBytes(*unwrappedKey, key, keyLen);
    });
}

// The C interface: the default context (the operating system's random source, the process's trace
// destination) and, where the operation depends on it, the process-wide setting, read once on entry.

extern "C" int SM9_Sign(const unsigned char* ppubs, const unsigned char* ds, const unsigned char* msg, int msgLen,
                        unsigned char* sig, int* sigLen) {
    const SM9DefaultContext ctx(__func__);
    return SM9SignIn(ctx, ppubs, ds, msg, msgLen, sig, sigLen);
}

extern "C" int SM9_Verify(const unsigned char* ppubs, const unsigned char* id, int idLen, const unsigned char* msg,
                          int msgLen, const unsigned char* sig) {
    const SM9DefaultContext ctx(__func__);
    return SM9VerifyIn(ctx, ppubs, id, idLen, msg, msgLen, sig);
}

extern "C" int SM9_Encrypt(const unsigned char* ppube, const unsigned char* id, int idLen, const unsigned char* msg,
                           int msgLen, unsigned char* ct, int* ctLen) {
    const int mode = g_cipherMode; // read once, on entry
    const SM9DefaultContext ctx(__func__);
    return SM9EncryptIn(ctx, mode, ppube, id, idLen, msg, msgLen, ct, ctLen);
}

extern "C" int SM9_EncryptEx(int mode, const unsigned char* ppube, const unsigned char* id, int idLen,
                             const unsigned char* msg, int msgLen, unsigned char* ct, int* ctLen) {
    const SM9DefaultContext ctx(__func__);
    return SM9EncryptIn(ctx, mode, ppube, id, idLen, msg, msgLen, ct, ctLen);
}

extern "C" int SM9_Decrypt(const unsigned char* ppube, const unsigned char* de03, const unsigned char* id, int idLen,
                           const unsigned char* ct, int ctLen, unsigned char* msg, int* msgLen) {
    const int mode = g_cipherMode; // read once, on entry
    const SM9DefaultContext ctx(__func__);
    return SM9DecryptIn(ctx, mode, ppube, de03, id, idLen, ct, ctLen, msg, msgLen);
}

extern "C" int SM9_DecryptEx(int mode, const unsigned char* ppube, const unsigned char* de03, const unsigned char* id,
                             int idLen, const unsigned char* ct, int ctLen, unsigned char* msg, int* msgLen) {
    const SM9DefaultContext ctx(__func__);
    return SM9DecryptIn(ctx, mode, ppube, de03, id, idLen, ct, ctLen, msg, msgLen);
}

extern "C" int SM9_Wrap(const unsigned char* ppube, const unsigned char* id, int idLen, unsigned char* key, int* keyLen,
                        unsigned char* enc, int* encLen) {
    const SM9DefaultContext ctx(__func__);
    return SM9WrapIn(ctx, ppube, id, idLen, key, keyLen, enc, encLen);
}

extern "C" int SM9_Unwrap(const unsigned char* ppube, const unsigned char* de03, const unsigned char* id, int idLen,
                          const unsigned char* enc, unsigned char* key, int* keyLen) {
    const SM9DefaultContext ctx(__func__);
    return SM9UnwrapIn(ctx, ppube, de03, id, idLen, enc, key, keyLen);
}

} // namespace quorvane
