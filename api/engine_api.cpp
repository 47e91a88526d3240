// SPDX-License-Identifier: Apache-2.0
// The engine operations of quorvane/sm9_engine.h: the frame of the entry points (decode, run, write under the
// length protocol) around an engine made once instead of a set-up per call.
#include <memory>
#include <new>

#include "api/engine_handles.h"
#include "api/engine_points.h"
#include "builder.h"
#include "core/default_context.h"
#include "entry_frame.h"
#include "objects/fixed_width.h"
#include "schemes/encapsulation.h"
#include "schemes/encryption.h"
#include "schemes/engine.h"
#include "schemes/key_exchange.h"
#include "schemes/scheme_steps.h"

namespace quorvane {

namespace {

// The engine's keys where the operation computes with them; the entry point refuses the same with its decoding.
bool HasSigningKey(const SM9_Engine* engine) {
    return engine != nullptr && engine->engine->HasSigningKey();
}

bool HasEncryptionKey(const SM9_Engine* engine) {
    return engine != nullptr && engine->engine->HasEncryptionKey();
}

bool HasKey(const ECn& point) {
    return !point.IsInfinity();
}

bool HasKey(const ECn2& point) {
    return !point.IsInfinity();
}

} // namespace

int SM9EngineNewIn(const SM9Context& ctx, const unsigned char* ppubs, const unsigned char* ppube, SM9_Engine** engine) {
    if (engine == nullptr) {
        return SM9_BAD_INPUT;
    }
    *engine = nullptr;
    return SM9RunEntryPoint([&] {
        ECn2 s;
        ECn e;
        if (!SM9DecodeInputG2(ppubs, s) || !SM9DecodeInputG1(ppube, e)) {
            return SM9_BAD_INPUT;
        }
        auto made = std::make_unique<SM9_Engine>();
        made->engine = SM9MasterEngine::Create(ctx, &s, &e);
        if (!made->engine) {
            return SM9_FAILED;
        }
        *engine = made.release();
        return SM9_OK;
    });
}

extern "C" int SM9_EngineNew(const unsigned char* ppubs, const unsigned char* ppube, SM9_Engine** engine) {
    const SM9EngineContext ctx(__func__);
    return SM9EngineNewIn(ctx, ppubs, ppube, engine);
}

extern "C" void SM9_EngineFree(SM9_Engine* engine) {
    delete engine;
}

extern "C" int SM9_UserKeyNew(const SM9_Engine* engine, const unsigned char* ds, const unsigned char* de02,
                              const unsigned char* de03, SM9_UserKey** key) {
    if (key == nullptr) {
        return SM9_BAD_INPUT;
    }
    *key = nullptr;
    if (engine == nullptr) {
        return SM9_BAD_INPUT;
    }
    return SM9RunEntryPoint([&] {
        // The key object wipes the decoded points when it is released.
        const auto keys = std::make_unique<SM9ProxySK_SW>();
        if (!SM9DecodeInputG1(ds, keys->ds) || !SM9DecodeInputG2(de02, keys->de02) ||
            !SM9DecodeInputG2(de03, keys->de03)) {
            return SM9_BAD_INPUT;
        }
        *key = new SM9_UserKey(keys->ds, keys->de02, keys->de03);
        return SM9_OK;
    });
}

extern "C" void SM9_UserKeyFree(SM9_UserKey* key) {
    delete key;
}

int SM9EngineUserKeyIn(const SM9Context& ctx, const SM9_Engine* engine, const unsigned char* msk,
                       const unsigned char* id, int idLen, unsigned char* ds, int* dsLen, unsigned char* de02,
                       int* de02Len, unsigned char* de03, int* de03Len) {
    if (engine == nullptr) {
        return SM9_BAD_INPUT;
    }
    return SM9RunEntryPoint([&] {
        return SM9BuildUserKeys(msk, id, idLen, ds, dsLen, de02, de02Len, de03, de03Len,
                                [&](const Fr& ks, SM9ProxySK_SW& k) {
                                    return engine->engine->ExtractUserKey(ctx, ks, id, idLen, k);
                                });
    });
}

int SM9EngineSignIn(const SM9Context& ctx, const SM9_Engine* engine, const SM9_UserKey* key, const unsigned char* msg,
                    int msgLen, unsigned char* sig, int* sigLen) {
    if (!HasSigningKey(engine) || key == nullptr || !HasKey(key->key.Keys().ds) || !SM9UsableBytes(msg, msgLen)) {
        return SM9_BAD_INPUT;
    }
    return SM9RunEntryPoint([&] {
        std::unique_ptr<SM9ProxySGN_SW> signature;
        const int built =
            SM9Build([&](SM9ProxySGN_SW& s) { return engine->engine->Sign(ctx, key->key, msg, msgLen, s); }, signature);
        if (built != SM9_OK) {
            return built;
        }
        return SM9WriteSignature(*signature, sig, sigLen);
    });
}

int SM9EngineVerifyIn(const SM9Context& ctx, const SM9_Engine* engine, const unsigned char* id, int idLen,
                      const unsigned char* msg, int msgLen, const unsigned char* sig) {
    if (!HasSigningKey(engine) || !SM9UsableBytes(id, idLen) || !SM9UsableBytes(msg, msgLen)) {
        return SM9_BAD_INPUT;
    }
    return SM9RunEntryPoint([&] {
        const auto signature = std::make_unique<SM9ProxySGN_SW>();
        if (!SM9DecodeSignature(sig, *signature)) {
            return SM9_BAD_INPUT;
        }
        const int valid = engine->engine->Verify(ctx, *signature, id, idLen, msg, msgLen);
        return valid == 1 ? SM9_OK : SM9_FAILED;
    });
}

int SM9EngineEncryptIn(const SM9Context& ctx, const SM9_Engine* engine, int mode, const unsigned char* id, int idLen,
                       const unsigned char* msg, int msgLen, unsigned char* ct, int* ctLen) {
    if (!HasEncryptionKey(engine) || !SM9UsableBytes(id, idLen) || !SM9UsableBytes(msg, msgLen) ||
        msgLen > kSM9LongestMessage) {
        return SM9_BAD_INPUT;
    }
    return SM9RunEntryPoint([&] {
        if (!SM9CiphertextHasRoom(mode, msgLen, ctLen)) {
            return SM9_BUFFER_TOO_SMALL;
        }
        std::unique_ptr<SM9ProxyCipher_SW> ciphertext;
        const int built = SM9Build(
            [&](SM9ProxyCipher_SW& c) { return engine->engine->Encrypt(ctx, mode, id, idLen, msg, msgLen, c); },
            ciphertext);
        if (built != SM9_OK) {
            return built;
        }
        return SM9WriteCiphertext(*ciphertext, ct, ctLen);
    });
}

int SM9EngineDecryptIn(const SM9Context& ctx, const SM9_Engine* engine, int mode, const SM9_UserKey* key,
                       const unsigned char* id, int idLen, const unsigned char* ct, int ctLen, unsigned char* msg,
                       int* msgLen) {
    // Ppub-e is not used by decryption: the engine need not hold it.
    if (engine == nullptr || !SM9UsableBytes(id, idLen) || ct == nullptr || ctLen < kSM9CiphertextFixedBytes) {
        return SM9_BAD_INPUT;
    }
    return SM9RunEntryPoint([&] {
        const auto ciphertext = std::make_unique<SM9ProxyCipher_SW>();
        if (!SM9DecodeCiphertext(ct, ctLen, *ciphertext)) {
            return SM9_BAD_INPUT;
        }
        if (key == nullptr || !HasKey(key->key.Keys().de03)) {
            return SM9_BAD_INPUT;
        }
        std::unique_ptr<SM9ProxyDATA_SW> plaintext;
        const int built = SM9Build(
            [&](SM9ProxyDATA_SW& p) { return engine->engine->Decrypt(ctx, mode, key->key, id, idLen, *ciphertext, p); },
            plaintext);
        if (built != SM9_OK) {
            return built; // the integrity value does not match
        }
        return SM9WriteBytes(*plaintext, msg, msgLen);
    });
}

int SM9EngineWrapIn(const SM9Context& ctx, const SM9_Engine* engine, const unsigned char* id, int idLen,
                    unsigned char* key, int* keyLen, unsigned char* enc, int* encLen) {
    if (!HasEncryptionKey(engine) || !SM9UsableBytes(id, idLen)) {
        return SM9_BAD_INPUT;
    }
    return SM9RunEntryPoint([&] {
        std::unique_ptr<SM9ProxyDATA_SW> wrappedKey;
        std::unique_ptr<SM9ProxyWRAP_SW> encapsulation;
        const int built =
            SM9Build([&](SM9ProxyDATA_SW& k, SM9ProxyWRAP_SW& c) { return engine->engine->Wrap(ctx, id, idLen, k, c); },
                     wrappedKey, encapsulation);
        if (built != SM9_OK) {
            return built;
        }
        return SM9WriteWrappedKey(*wrappedKey, *encapsulation, key, keyLen, enc, encLen);
    });
}

int SM9EngineUnwrapIn(const SM9Context& ctx, const SM9_Engine* engine, const SM9_UserKey* userKey,
                      const unsigned char* id, int idLen, const unsigned char* enc, unsigned char* key, int* keyLen) {
    if (engine == nullptr || userKey == nullptr || !HasKey(userKey->key.Keys().de03) || !SM9UsableBytes(id, idLen)) {
        return SM9_BAD_INPUT;
    }
    return SM9RunEntryPoint([&] {
        const auto encapsulation = std::make_unique<SM9ProxyWRAP_SW>();
        if (!SM9DecodeInputG1(enc, encapsulation->point)) {
            return SM9_BAD_INPUT;
        }
        std::unique_ptr<SM9ProxyDATA_SW> unwrappedKey;
        const int built = SM9Build(
            [&](SM9ProxyDATA_SW& k) { return engine->engine->Unwrap(ctx, userKey->key, id, idLen, *encapsulation, k); },
            unwrappedKey);
        if (built != SM9_OK) {
            return built;
        }
        return SM9WriteBytes(*unwrappedKey, key, keyLen);
    });
}

int SM9EngineKeyExchangePreIn(const SM9Context& ctx, const SM9_Engine* engine, const unsigned char* peerId,
                              int peerIdLen, unsigned char* r, int* rLen, unsigned char* R, int* RLen) {
    if (!HasEncryptionKey(engine) || !SM9UsableBytes(peerId, peerIdLen)) {
        return SM9_BAD_INPUT;
    }
    return SM9RunEntryPoint([&] {
        return SM9BuildExchangeStart(r, rLen, R, RLen, [&](SM9ProxyEXR_SW& point, SM9ProxyDATA_SW& secret) {
            return engine->engine->KeyExchangeInit(ctx, peerId, peerIdLen, point, secret);
        });
    });
}

int SM9EngineKeyExchangeIn(const SM9Context& ctx, const SM9_Engine* engine, int role, const SM9_UserKey* key,
                           const unsigned char* ida, int idaLen, const unsigned char* idb, int idbLen, int klen,
                           const unsigned char* r, int rLen, const unsigned char* ra, const unsigned char* rb,
                           unsigned char* sk, int* skLen, unsigned char* s82, int* s82Len, unsigned char* s83,
                           int* s83Len) {
    if (!HasEncryptionKey(engine) || key == nullptr || !HasKey(key->key.Keys().de02)) {
        return SM9_BAD_INPUT;
    }
    return SM9RunEntryPoint([&] {
        return SM9BuildExchange(ida, idaLen, idb, idbLen, klen, r, rLen, ra, rb, sk, skLen, s82, s82Len, s83, s83Len,
                                [&](const SM9ProxyDATA_SW& ephemeral, const SM9ProxyEXR_SW& RA,
                                    const SM9ProxyEXR_SW& RB, SM9ProxyDATA_SW& k, SM9ProxyDATA_SW& c82,
                                    SM9ProxyDATA_SW& c83) {
                                    return engine->engine->KeyExchangeFinish(ctx, role, key->key, ida, idaLen, idb,
                                                                             idbLen, klen, ephemeral, RA, RB, k, c82,
                                                                             c83);
                                });
    });
}

// The C interface: the engine's context, which traces only where a caller has set a trace sink.

extern "C" int SM9_EngineUserKey(const SM9_Engine* engine, const unsigned char* msk, const unsigned char* id, int idLen,
                                 unsigned char* ds, int* dsLen, unsigned char* de02, int* de02Len, unsigned char* de03,
                                 int* de03Len) {
    const SM9EngineContext ctx(__func__);
    return SM9EngineUserKeyIn(ctx, engine, msk, id, idLen, ds, dsLen, de02, de02Len, de03, de03Len);
}

extern "C" int SM9_EngineSign(const SM9_Engine* engine, const SM9_UserKey* key, const unsigned char* msg, int msgLen,
                              unsigned char* sig, int* sigLen) {
    const SM9EngineContext ctx(__func__);
    return SM9EngineSignIn(ctx, engine, key, msg, msgLen, sig, sigLen);
}

extern "C" int SM9_EngineVerify(const SM9_Engine* engine, const unsigned char* id, int idLen, const unsigned char* msg,
                                int msgLen, const unsigned char* sig) {
    const SM9EngineContext ctx(__func__);
    return SM9EngineVerifyIn(ctx, engine, id, idLen, msg, msgLen, sig);
}

extern "C" int SM9_EngineEncrypt(const SM9_Engine* engine, int mode, const unsigned char* id, int idLen,
                                 const unsigned char* msg, int msgLen, unsigned char* ct, int* ctLen) {
    const SM9EngineContext ctx(__func__);
    return SM9EngineEncryptIn(ctx, engine, mode, id, idLen, msg, msgLen, ct, ctLen);
}

extern "C" int SM9_EngineDecrypt(const SM9_Engine* engine, int mode, const SM9_UserKey* key, const unsigned char* id,
                                 int idLen, const unsigned char* ct, int ctLen, unsigned char* msg, int* msgLen) {
    const SM9EngineContext ctx(__func__);
    return SM9EngineDecryptIn(ctx, engine, mode, key, id, idLen, ct, ctLen, msg, msgLen);
}

extern "C" int SM9_EngineWrap(const SM9_Engine* engine, const unsigned char* id, int idLen, unsigned char* key,
                              int* keyLen, unsigned char* enc, int* encLen) {
    const SM9EngineContext ctx(__func__);
    return SM9EngineWrapIn(ctx, engine, id, idLen, key, keyLen, enc, encLen);
}

extern "C" int SM9_EngineUnwrap(const SM9_Engine* engine, const SM9_UserKey* userKey, const unsigned char* id,
                                int idLen, const unsigned char* enc, unsigned char* key, int* keyLen) {
    const SM9EngineContext ctx(__func__);
    return SM9EngineUnwrapIn(ctx, engine, userKey, id, idLen, enc, key, keyLen);
}

extern "C" int SM9_EngineKeyExchangePre(const SM9_Engine* engine, const unsigned char* peerId, int peerIdLen,
                                        unsigned char* r, int* rLen, unsigned char* R, int* RLen) {
    const SM9EngineContext ctx(__func__);
    return SM9EngineKeyExchangePreIn(ctx, engine, peerId, peerIdLen, r, rLen, R, RLen);
}

extern "C" int SM9_EngineKeyExchange(const SM9_Engine* engine, int role, const SM9_UserKey* key,
                                     const unsigned char* ida, int idaLen, const unsigned char* idb, int idbLen,
                                     int klen, const unsigned char* r, int rLen, const unsigned char* ra,
                                     const unsigned char* rb, unsigned char* sk, int* skLen, unsigned char* s82,
                                     int* s82Len, unsigned char* s83, int* s83Len) {
    const SM9EngineContext ctx(__func__);
    return SM9EngineKeyExchangeIn(ctx, engine, role, key, ida, idaLen, idb, idbLen, klen, r, rLen, ra, rb, sk, skLen,
                                  s82, s82Len, s83, s83Len);
}

} // namespace quorvane
