// SPDX-License-Identifier: Apache-2.0
#include "schemes/key_exchange.h"

#include "base/declassify.h"
#include "base/error.h"
#include "base/wipe.h"
#include "core/fp12.h"
#include "core/fp12_bytes.h"
#include "core/scalar.h"
#include "core/system_curve.h"
#include "core/text_form.h"
#include "objects/fixed_width.h"
#include "primitives/sm3.h"
#include "schemes/secret_bytes.h"
#include "schemes/wipe_on_exit.h"

namespace quorvane {

namespace {

constexpr std::uint8_t kPrefix82 = 0x82;
constexpr std::uint8_t kPrefix83 = 0x83;
constexpr std::size_t kPointBytes = kSM9G1Bytes;     // x || y of RA or RB
constexpr std::size_t kPairingBytes = kSM9Fp12Bytes; // g1, g2 or g3

// SM3(prefix || g1 || H): 1 + 384 + 32 = 417 bytes.
void Confirmation(std::uint8_t prefix, const Fp12& g1, const std::uint8_t H[kSM3DigestSize], SM9SecretBytes& digest) {
    SM9SecretBytes input;
    input.Reserve(1 + kPairingBytes + kSM3DigestSize);
    input.Append(&prefix, 1);
    input.AppendFp12(g1);
    input.Append(H, kSM3DigestSize);
    if (SM3Hash(input.data(), input.size(), digest.data()) != 0) {
        throw SM9Failure("hash failed");
    }
}

// The derivation that ends the exchange on both sides, from the three pairing values: SK = KDF(IDA || IDB ||
// RA || RB || g1 || g2 || g3, klen) and the confirmation values SM3(0x82 || g1 || H), SM3(0x83 || g1 || H) with
// H = SM3(g2 || g3 || IDA || IDB || RA || RB). klen is not negative. Every intermediate value is wiped.
void Derive(const std::uint8_t* ida, std::size_t idaBytes, const std::uint8_t* idb, std::size_t idbBytes, int klen,
            const ECn& RA, const ECn& RB, const Fp12& g1, const Fp12& g2, const Fp12& g3, SM9ProxyDATA_SW& sharedKey,
            SM9ProxyDATA_SW& confirmation82, SM9ProxyDATA_SW& confirmation83) {
    // Z = IDA || IDB || x(RA) || y(RA) || x(RB) || y(RB) || g1 || g2 || g3
    SM9SecretBytes z;
    z.Reserve(idaBytes + idbBytes + 2 * kPointBytes + 3 * kPairingBytes);
    z.Append(ida, idaBytes);
    z.Append(idb, idbBytes);
    z.AppendG1(RA);
    z.AppendG1(RB);
    z.AppendFp12(g1);
    z.AppendFp12(g2);
    z.AppendFp12(g3);
    SM9SecretBytes SK(static_cast<std::size_t>(klen));
    SM9DeriveKey(z, SK);

    // H = SM3(g2 || g3 || IDA || IDB || x(RA) || y(RA) || x(RB) || y(RB))
    SM9SecretBytes inner;
    inner.Reserve(2 * kPairingBytes + idaBytes + idbBytes + 2 * kPointBytes);
    inner.AppendFp12(g2);
    inner.AppendFp12(g3);
    inner.Append(ida, idaBytes);
    inner.Append(idb, idbBytes);
    inner.AppendG1(RA);
    inner.AppendG1(RB);
    SM9SecretBytes H(kSM3DigestSize);
    if (SM3Hash(inner.data(), inner.size(), H.data()) != 0) {
        throw SM9Failure("hash failed");
    }

    SM9SecretBytes s82(kSM3DigestSize);
    SM9SecretBytes s83(kSM3DigestSize);
    Confirmation(kPrefix82, g1, H.data(), s82);
    Confirmation(kPrefix83, g1, H.data(), s83);

    sharedKey.bytes.Set(klen, SK.data());
    confirmation82.bytes.Set(kSM9ConfirmationBytes, s82.data());
    confirmation83.bytes.Set(kSM9ConfirmationBytes, s83.data());
}

} // namespace

int SM9KeyExchangeInitWith(const SM9Context& ctx, const SM9Steps& steps, const SM9IdentityMultiples& Q,
                           SM9ProxyEXR_SW& R, SM9ProxyDATA_SW& r) {
    Fr rValue = SM9DrawEphemeralScalar(ctx);
    SM9WipeOnExit<Fr> wipeR(rValue);
    R.point = Q.Multiply(rValue);
    // R is sent to the peer: public from here on, its trace line included.
    SM9Declassify(&R.point, sizeof R.point);
    SM9SecretBytes rBytes(kSM9Big32Bytes);
    rValue.ToBytes(rBytes.data());
    r.bytes.Set(kSM9Big32Bytes, rBytes.data());
    steps.Trace("R:", [&] { return SM9Text(R.point); });
    return 1;
}

int SM9KeyExchangeFinishWith(const SM9Context& ctx, const SM9Steps& steps, const SM9PreparedGt& ge, const ECn& ppube,
                             const SM9PreparedG2Key& de, const std::uint8_t* ida, int idaLength,
                             const std::uint8_t* idb, int idbLength, int klen, const SM9ProxyDATA_SW& r,
                             const SM9ProxyEXR_SW& RA, const SM9ProxyEXR_SW& RB, int role, SM9ProxyDATA_SW& sharedKey,
                             SM9ProxyDATA_SW& confirmation82, SM9ProxyDATA_SW& confirmation83) {
    // A negative klen is refused before anything is derived.
    if (klen < 0 || !SM9ValidBytes(ida, idaLength) || !SM9ValidBytes(idb, idbLength) ||
        !SM9ValidBytes(r.bytes.Bytes(), r.bytes.Length())) {
        return 0;
    }
    // RA or RB at infinity makes one pairing value 1 whatever the keys. de at infinity makes the peer's pairing
    // value 1; r = 0 or N makes the own one 1. A larger r is no ephemeral value of the pre-processing.
    // r is read into Fr on the fixed limbs, never into a Big; whether it is in range is public.
    Fr rValue;
    SM9WipeOnExit<Fr> wipeR(rValue);
    const bool rInRange =
        SM9Public(SM9ScalarFromBytes(r.bytes.Bytes(), static_cast<std::size_t>(r.bytes.Length()), rValue)) != 0;
    if (RA.point.IsInfinity() || RB.point.IsInfinity() || de.IsInfinity() || !rInRange) {
        return 0;
    }
    const auto idaBytes = static_cast<std::size_t>(idaLength);
    const auto idbBytes = static_cast<std::size_t>(idbLength);
    if (steps.On()) {
        // Q = [H1(IDA || 02, N)]P1 + Ppub-e, for both roles; it serves the trace only.
        const ECn Q = SM9IdentityPointG1(ctx, ida, idaBytes, kSM9HidKeyExchange, ppube);
        steps.Trace("Q:", [&] { return SM9Text(Q); });
        steps.Trace("RA.R:", [&] { return SM9Text(RA.point); });
        steps.Trace("RB.R:", [&] { return SM9Text(RB.point); });
    }

    // initiator: g1 = ge^r, g2 = e(RB, de), g3 = g2^r
    // responder: g1 = e(RA, de), g2 = ge^r, g3 = g1^r
    Fp12 g1;
    Fp12 g2;
    Fp12 g3;
    SM9WipeOnExit<Fp12> wipeG1(g1);
    SM9WipeOnExit<Fp12> wipeG2(g2);
    SM9WipeOnExit<Fp12> wipeG3(g3);
    const bool initiator = role == kSM9RoleInitiator;
    Fp12& own = initiator ? g1 : g2;
    Fp12& peer = initiator ? g2 : g1;
    if (!de.Pair(initiator ? RB.point : RA.point, peer)) {
        return 0;
    }
    {
        // The powers are built in wiped temporaries and copied: assigning Pow's result directly would leave
        // a copy of it on the stack. Both bases are pairing values, of GT: the Galbraith-Scott power serves.
        Fp12 ownPower = ge.Pow(rValue);
        SM9WipeOnExit<Fp12> wipeOwn(ownPower);
        Fp12 peerPower = PowGt(peer, rValue);
        SM9WipeOnExit<Fp12> wipePeer(peerPower);
        own = ownPower;
        g3 = peerPower;
    }
    Derive(ida, idaBytes, idb, idbBytes, klen, RA.point, RB.point, g1, g2, g3, sharedKey, confirmation82,
           confirmation83);
    return 1;
}

int SM9KeyExchangeInit(const SM9Context& ctx, const SM9CurveParams_SW& /*params*/, const std::uint8_t* peerIdentity,
                       const SM9ProxyMPK_SW& mpk, int peerIdentityLength, SM9ProxyEXR_SW& R, SM9ProxyDATA_SW& r) {
    // With Ppub-e at infinity the peer's g = e(Ppub-e, P2)^r is 1 and the shared key is known to anyone.
    if (!SM9ValidBytes(peerIdentity, peerIdentityLength) || mpk.ppube.IsInfinity()) {
        return 0;
    }
    // Q = [H1(IDpeer || 02, N)]P1 + Ppub-e
    const ECn Q = SM9IdentityPointG1(ctx, peerIdentity, static_cast<std::size_t>(peerIdentityLength),
                                     kSM9HidKeyExchange, mpk.ppube);
    ctx.Trace("Q:", SM9Text(Q));
    return SM9KeyExchangeInitWith(ctx, SM9Steps(ctx, true), SM9IdentityMultiples(Q), R, r);
}

int SM9KeyExchangeFinish(const SM9Context& ctx, const SM9ProxySK_SW& userKey, const std::uint8_t* ida,
                         const SM9CurveParams_SW& /*params*/, const SM9ProxyMPK_SW& mpk, int idaLength,
                         const std::uint8_t* idb, int idbLength, int klen, const SM9ProxyDATA_SW& r,
                         const SM9ProxyEXR_SW& RA, const SM9ProxyEXR_SW& RB, SM9ProxyDATA_SW& sharedKey,
                         SM9ProxyDATA_SW& confirmation82, SM9ProxyDATA_SW& confirmation83, int role) {
    // Ppub-e at infinity makes e(Ppub-e, P2)^r = 1: the shared key would be known to anyone.
    Fp12 ge;
    if (mpk.ppube.IsInfinity() || !SM9SchemePairing(SM9System().P2, mpk.ppube, ge)) {
        return 0;
    }
    return SM9KeyExchangeFinishWith(ctx, SM9Steps(ctx, true), SM9PreparedGt(ge), mpk.ppube,
                                    SM9PreparedG2Key(userKey.de02), ida, idaLength, idb, idbLength, klen, r, RA, RB,
                                    role, sharedKey, confirmation82, confirmation83);
}

} // namespace quorvane
