// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine for repeated work under one master public key: what every operation of the schemes would compute
// again from Ppub-s and Ppub-e alone is computed once, when the engine is made, and kept:
//   - the system parameters, with the generator check e(P1, P2)^N = 1 of the set-up, once per engine;
//   - fixed-base tables of P1, P2 and Ppub-e for the user keys, C = [r]([h1]P1 + Ppub-e) and R of the exchange;
//   - gs = e(P1, Ppub-s), the g of signing and verification, with a fixed-base table of its powers;
//   - ge = e(Ppub-e, P2), the g of encryption, key encapsulation and key exchange, with its table.
// A user key (SM9EngineUserKey) keeps the lines of its two G2 points de02 and de03 (SM9G2Lines).
//
// Verification makes one pairing, w' = e(S, P) gs^h with P = [h1]P2 + Ppub-s, and saves the pairing gs of the
// scheme; h1 and h are public, so [h1]P2 and gs^h take the tables in variable time. (Pairing [h1]S with the
// stored lines of P2 instead would need the multiplication [h1]S, which costs more than the G2 steps of the
// Miller loop of a fresh P.)
//
// Each operation prepares its inputs from these (scheme_steps.h) and runs the scheme's one body
// (schemes/signature.h, encryption.h, encapsulation.h, key_exchange.h, user_key.h), the body the per-call
// functions run: every result and return value equals theirs on the same inputs, including the draws from the
// context's random source, which come in the same order. The steps' own trace lines are off: an engine writes
// the lines of H1 and H2 and decryption's "u:" (public values), no others.
//
// An engine and a user key are immutable once made: any number of threads may use one at once, each with
// its own context.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "arith/fixed_base.h"
#include "core/context.h"
#include "core/fp12.h"
#include "core/gt_table.h"
#include "core/pairing_lines.h"
#include "objects/curve_params.h"
#include "objects/sm9_objects.h"
#include "schemes/encryption.h"
#include "schemes/scheme_steps.h"

namespace quorvane {

// The three private keys of one identity with the fixed pairing arguments of de02 and de03. A key at infinity
// (not given) keeps no lines; an operation that needs it fails as the scheme does.
class SM9EngineUserKey {
public:
    SM9EngineUserKey(const ECn& ds, const ECn2& de02, const ECn2& de03);
    ~SM9EngineUserKey();
    SM9EngineUserKey(const SM9EngineUserKey&) = delete;
    SM9EngineUserKey& operator=(const SM9EngineUserKey&) = delete;

    const SM9ProxySK_SW& Keys() const { return m_keys; }
    // de02 and de03 as the scheme bodies pair with them, by their lines.
    SM9PreparedG2Key De02() const { return SM9PreparedG2Key(m_keys.de02, m_lines02 ? &*m_lines02 : nullptr); }
    SM9PreparedG2Key De03() const { return SM9PreparedG2Key(m_keys.de03, m_lines03 ? &*m_lines03 : nullptr); }

private:
    SM9ProxySK_SW m_keys;
    std::optional<SM9G2Lines> m_lines02;
    std::optional<SM9G2Lines> m_lines03;
};

class SM9MasterEngine {
public:
    // Sets the parameters up (with the generator check) and computes what the keys given need: a null key (or
    // one at infinity) is left out, and the operations that need it then fail as the schemes do. Null when the
    // set-up or a pairing fails.
    static std::unique_ptr<const SM9MasterEngine> Create(const SM9Context& ctx, const ECn2* ppubs, const ECn* ppube);

    const SM9ProxyMPK_SW& MasterPublicKey() const { return m_mpk; }
    bool HasSigningKey() const { return m_gs.has_value(); }
    bool HasEncryptionKey() const { return m_ge.has_value(); }

    // As SM9ExtractUserKey, with the tables of P1 and P2.
    [[nodiscard]] int ExtractUserKey(const SM9Context& ctx, const SM9ProxyMSK_SW& msk, const std::uint8_t* id,
                                     int idLen, SM9ProxySK_SW& sk) const;
    // The same for ks in [1, N - 1] held in Fr (as the entry points read it from its bytes).
    [[nodiscard]] int ExtractUserKey(const SM9Context& ctx, const Fr& ks, const std::uint8_t* id, int idLen,
                                     SM9ProxySK_SW& sk) const;
    // As SM9SignMessage with the ds of `userKey`.
    [[nodiscard]] int Sign(const SM9Context& ctx, const SM9EngineUserKey& userKey, const std::uint8_t* message,
                           int messageLength, SM9ProxySGN_SW& signature) const;
    // The same with the message given in pieces to `message`.
    [[nodiscard]] int Sign(const SM9Context& ctx, const SM9EngineUserKey& userKey, const SM9H2Input& message,
                           SM9ProxySGN_SW& signature) const;
    // As SM9VerifySignature: 1 valid, 0 not.
    [[nodiscard]] int Verify(const SM9Context& ctx, const SM9ProxySGN_SW& signature, const std::uint8_t* identity,
                             int identityLength, const std::uint8_t* message, int messageLength) const;
    [[nodiscard]] int Verify(const SM9Context& ctx, const SM9ProxySGN_SW& signature, const std::uint8_t* identity,
                             int identityLength, const SM9H2Input& message) const;
    // As SM9EncryptMessage and SM9DecryptMessage (with the de03 of `userKey`).
    [[nodiscard]] int Encrypt(const SM9Context& ctx, int mode, const std::uint8_t* identity, int identityLength,
                              const std::uint8_t* message, int messageLength, SM9ProxyCipher_SW& ciphertext) const;
    [[nodiscard]] int Decrypt(const SM9Context& ctx, int mode, const SM9EngineUserKey& userKey,
                              const std::uint8_t* identity, int identityLength, const SM9ProxyCipher_SW& ciphertext,
                              SM9ProxyDATA_SW& plaintext) const;
    // Their key sources, for the streams: the sending side's draws (which refer to this engine, ctx and
    // identity), false when refused; the receiving side's key from C1 and the de03 of `userKey`.
    [[nodiscard]] bool BeginEncryption(const SM9Context& ctx, const std::uint8_t* identity, int identityLength,
                                       SM9SenderDraw& draw) const;
    static SM9ReceiverKey DecryptionKey(const SM9EngineUserKey& userKey, const ECn& C1, const std::uint8_t* identity,
                                        int identityLength);
    // As SM9WrapKey and SM9UnwrapKey.
    [[nodiscard]] int Wrap(const SM9Context& ctx, const std::uint8_t* identity, int identityLength,
                           SM9ProxyDATA_SW& key, SM9ProxyWRAP_SW& encapsulation) const;
    [[nodiscard]] int Unwrap(const SM9Context& ctx, const SM9EngineUserKey& userKey, const std::uint8_t* identity,
                             int identityLength, const SM9ProxyWRAP_SW& encapsulation, SM9ProxyDATA_SW& key) const;
    // As SM9KeyExchangeInit and SM9KeyExchangeFinish (with the de02 of `userKey`).
    [[nodiscard]] int KeyExchangeInit(const SM9Context& ctx, const std::uint8_t* peerIdentity, int peerIdentityLength,
                                      SM9ProxyEXR_SW& R, SM9ProxyDATA_SW& r) const;
    [[nodiscard]] int KeyExchangeFinish(const SM9Context& ctx, int role, const SM9EngineUserKey& userKey,
                                        const std::uint8_t* ida, int idaLength, const std::uint8_t* idb, int idbLength,
                                        int klen, const SM9ProxyDATA_SW& r, const SM9ProxyEXR_SW& RA,
                                        const SM9ProxyEXR_SW& RB, SM9ProxyDATA_SW& sharedKey,
                                        SM9ProxyDATA_SW& confirmation82, SM9ProxyDATA_SW& confirmation83) const;

private:
    SM9MasterEngine() = default;

    SM9ProxyMPK_SW m_mpk;
    // The tables of P1 and P2 (for the user keys and C) and the lines of P2 are the same for every engine:
    // made once per process, on first use, and shared.
    const SM9FixedBaseG1* m_p1 = nullptr;
    const SM9FixedBaseG2* m_p2 = nullptr;
    std::optional<SM9FixedBaseG1> m_ppubeTable;
    std::optional<SM9FixedBaseGT> m_gs; // e(P1, Ppub-s)
    std::optional<SM9FixedBaseGT> m_ge; // e(Ppub-e, P2)
};

} // namespace quorvane
