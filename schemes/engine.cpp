// SPDX-License-Identifier: Apache-2.0
#include "schemes/engine.h"

#include "core/system_curve.h"
#include "schemes/encapsulation.h"
#include "schemes/encryption.h"
#include "schemes/key_exchange.h"
#include "schemes/signature.h"
#include "schemes/user_key.h"

namespace quorvane {

SM9EngineUserKey::SM9EngineUserKey(const ECn& ds, const ECn2& de02, const ECn2& de03) {
    m_keys.ds = ds;
    m_keys.de02 = de02;
    m_keys.de03 = de03;
    if (!de02.IsInfinity()) {
        m_lines02.emplace(de02);
    }
    if (!de03.IsInfinity()) {
        m_lines03.emplace(de03);
    }
}

SM9EngineUserKey::~SM9EngineUserKey() {
    m_keys.ds.Wipe();
    m_keys.de02.Wipe();
    m_keys.de03.Wipe();
    if (m_lines02) {
        m_lines02->Wipe();
    }
    if (m_lines03) {
        m_lines03->Wipe();
    }
}

std::unique_ptr<const SM9MasterEngine> SM9MasterEngine::Create(const SM9Context& ctx, const ECn2* ppubs,
                                                               const ECn* ppube) {
    // The set-up's check (and its trace); the engine computes with the system curve, as the schemes do.
    SM9CurveParams_SW params;
    if (params.Setup(ctx) != 1) {
        return nullptr;
    }
    std::unique_ptr<SM9MasterEngine> engine(new SM9MasterEngine());
    const SM9SystemCurve& curve = SM9System();
    // The tables of P1 and P2 are the same for every engine: function-local statics, made by the first engine
    // (thread-safe) and constant afterwards.
    static const SM9FixedBaseG1 p1Table(curve.P1);
    static const SM9FixedBaseG2 p2Table(curve.P2);
    engine->m_p1 = &p1Table;
    engine->m_p2 = &p2Table;
    if (ppubs != nullptr && !ppubs->IsInfinity()) {
        engine->m_mpk.ppubs = *ppubs;
        Fp12 g;
        if (!SM9SchemePairing(*ppubs, curve.P1, g)) {
            return nullptr;
        }
        engine->m_gs.emplace(g);
    }
    if (ppube != nullptr && !ppube->IsInfinity()) {
        engine->m_mpk.ppube = *ppube;
        engine->m_ppubeTable.emplace(*ppube);
        Fp12 g;
        if (!SM9SchemePairing(curve.P2, *ppube, g)) {
            return nullptr;
        }
        engine->m_ge.emplace(g);
    }
    return engine;
}

int SM9MasterEngine::ExtractUserKey(const SM9Context& ctx, const SM9ProxyMSK_SW& msk, const std::uint8_t* id, int idLen,
                                    SM9ProxySK_SW& sk) const {
    return SM9ExtractUserKeyWith(ctx, SM9PreparedG1(*m_p1), SM9PreparedG2(*m_p2), msk, id, idLen, sk);
}

int SM9MasterEngine::ExtractUserKey(const SM9Context& ctx, const Fr& ks, const std::uint8_t* id, int idLen,
                                    SM9ProxySK_SW& sk) const {
    return SM9ExtractUserKeyWith(ctx, SM9PreparedG1(*m_p1), SM9PreparedG2(*m_p2), ks, id, idLen, sk);
}

int SM9MasterEngine::Sign(const SM9Context& ctx, const SM9EngineUserKey& userKey, const std::uint8_t* message,
                          int messageLength, SM9ProxySGN_SW& signature) const {
    if (!SM9ValidBytes(message, messageLength)) {
        return 0;
    }
    SM9H2Input input;
    input.Update(message, static_cast<std::size_t>(messageLength));
    return Sign(ctx, userKey, input, signature);
}

int SM9MasterEngine::Sign(const SM9Context& ctx, const SM9EngineUserKey& userKey, const SM9H2Input& message,
                          SM9ProxySGN_SW& signature) const {
    if (!m_gs) {
        return 0;
    }
    return SM9SignWith(ctx, SM9PreparedGt(*m_gs), userKey.Keys().ds, message, signature);
}

int SM9MasterEngine::Verify(const SM9Context& ctx, const SM9ProxySGN_SW& signature, const std::uint8_t* identity,
                            int identityLength, const std::uint8_t* message, int messageLength) const {
    if (!SM9ValidBytes(message, messageLength)) {
        return 0;
    }
    SM9H2Input input;
    input.Update(message, static_cast<std::size_t>(messageLength));
    return Verify(ctx, signature, identity, identityLength, input);
}

int SM9MasterEngine::Verify(const SM9Context& ctx, const SM9ProxySGN_SW& signature, const std::uint8_t* identity,
                            int identityLength, const SM9H2Input& message) const {
    if (!m_gs) {
        return 0;
    }
    return SM9VerifyWith(ctx, SM9Steps(ctx, false), SM9PreparedGt(*m_gs), SM9PreparedG2(*m_p2), m_mpk.ppubs,
                         signature, identity, identityLength, message);
}

int SM9MasterEngine::Encrypt(const SM9Context& ctx, int mode, const std::uint8_t* identity, int identityLength,
                             const std::uint8_t* message, int messageLength, SM9ProxyCipher_SW& ciphertext) const {
    SM9SenderDraw draw;
    if (!SM9ValidBytes(message, messageLength) || !BeginEncryption(ctx, identity, identityLength, draw)) {
        return 0;
    }
    return SM9EncryptWithDraw(message, messageLength, mode, draw, ciphertext);
}

bool SM9MasterEngine::BeginEncryption(const SM9Context& ctx, const std::uint8_t* identity, int identityLength,
                                      SM9SenderDraw& draw) const {
    if (!SM9ValidBytes(identity, identityLength) || !m_ge) {
        return false;
    }
    const auto idLength = static_cast<std::size_t>(identityLength);
    const Big h1 = SM9HashIdentity(ctx, identity, idLength, kSM9HidEncrypt, SM9System().N);
    draw = [this, &ctx, h1, identity, idLength](ECn& C1, SM9KeyStream& K) {
        SM9DrawPointAndKey(ctx, SM9Steps(ctx, false), SM9IdentityMultiples(h1, *m_p1, *m_ppubeTable),
                           SM9PreparedGt(*m_ge), identity, idLength, "C1:", C1, K);
    };
    return true;
}

int SM9MasterEngine::Decrypt(const SM9Context& ctx, int mode, const SM9EngineUserKey& userKey,
                             const std::uint8_t* identity, int identityLength, const SM9ProxyCipher_SW& ciphertext,
                             SM9ProxyDATA_SW& plaintext) const {
    return SM9DecryptWithKey(ctx, plaintext, identity, identityLength, ciphertext, mode,
                             DecryptionKey(userKey, ciphertext.C1, identity, identityLength));
}

SM9ReceiverKey SM9MasterEngine::DecryptionKey(const SM9EngineUserKey& userKey, const ECn& C1,
                                              const std::uint8_t* identity, int identityLength) {
    return [&userKey, C1, identity, identityLength](SM9KeyStream& K) {
        return identityLength >= 0 &&
               SM9ReceiveKey(C1, userKey.De03(), identity, static_cast<std::size_t>(identityLength), K);
    };
}

int SM9MasterEngine::Wrap(const SM9Context& ctx, const std::uint8_t* identity, int identityLength, SM9ProxyDATA_SW& key,
                          SM9ProxyWRAP_SW& encapsulation) const {
    if (!SM9ValidBytes(identity, identityLength) || !m_ge) {
        return 0;
    }
    const Big h1 = SM9HashIdentity(ctx, identity, static_cast<std::size_t>(identityLength), kSM9HidEncrypt, SM9System().N);
    return SM9WrapWith(ctx, SM9Steps(ctx, false), SM9IdentityMultiples(h1, *m_p1, *m_ppubeTable),
                       SM9PreparedGt(*m_ge), identity, identityLength, key, encapsulation);
}

int SM9MasterEngine::Unwrap(const SM9Context& /*ctx*/, const SM9EngineUserKey& userKey, const std::uint8_t* identity,
                            int identityLength, const SM9ProxyWRAP_SW& encapsulation, SM9ProxyDATA_SW& key) const {
    return SM9UnwrapWith(userKey.De03(), identity, identityLength, encapsulation, key);
}

int SM9MasterEngine::KeyExchangeInit(const SM9Context& ctx, const std::uint8_t* peerIdentity, int peerIdentityLength,
                                     SM9ProxyEXR_SW& R, SM9ProxyDATA_SW& r) const {
    if (!SM9ValidBytes(peerIdentity, peerIdentityLength) || !m_ppubeTable) {
        return 0;
    }
    const Big h1 = SM9HashIdentity(ctx, peerIdentity, static_cast<std::size_t>(peerIdentityLength), kSM9HidKeyExchange,
                                   SM9System().N);
    return SM9KeyExchangeInitWith(ctx, SM9Steps(ctx, false), SM9IdentityMultiples(h1, *m_p1, *m_ppubeTable), R, r);
}

int SM9MasterEngine::KeyExchangeFinish(const SM9Context& ctx, int role, const SM9EngineUserKey& userKey,
                                       const std::uint8_t* ida, int idaLength, const std::uint8_t* idb, int idbLength,
                                       int klen, const SM9ProxyDATA_SW& r, const SM9ProxyEXR_SW& RA,
                                       const SM9ProxyEXR_SW& RB, SM9ProxyDATA_SW& sharedKey,
                                       SM9ProxyDATA_SW& confirmation82, SM9ProxyDATA_SW& confirmation83) const {
    if (!m_ge) {
        return 0;
    }
    return SM9KeyExchangeFinishWith(ctx, SM9Steps(ctx, false), SM9PreparedGt(*m_ge), m_mpk.ppube, userKey.De02(), ida,
                                    idaLength, idb, idbLength, klen, r, RA, RB, role, sharedKey, confirmation82,
                                    confirmation83);
}

} // namespace quorvane
