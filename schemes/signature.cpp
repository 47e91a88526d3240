// SPDX-License-Identifier: Apache-2.0
#include "schemes/signature.h"

#include "core/fp12.h"
#include "core/scalar.h"
#include "core/system_curve.h"
#include "core/text_form.h"
#include "schemes/wipe_on_exit.h"

namespace quorvane {

namespace {

// The start of the per-call signing and verification: writes "X:" with the Frobenius constant, computes
// gs = e(P1, Ppub-s) and writes "g:". False when the pairing fails.
bool PrepareSigning(const SM9Context& ctx, const ECn2& ppubs, Fp12& g) {
    const SM9SystemCurve& curve = SM9System();
    ctx.Trace("X:", SM9Text(curve.X));
    if (!SM9SchemePairing(ppubs, curve.P1, g)) {
        return false;
    }
    ctx.Trace("g:", SM9Text(g));
    return true;
}

} // namespace

int SM9SignWith(const SM9Context& ctx, const SM9PreparedGt& gs, const ECn& ds, const SM9H2Input& message,
                SM9ProxySGN_SW& signature) {
    // ds at infinity makes S = O: no signature is made with a key.
    if (ds.IsInfinity()) {
        return 0;
    }
    const Big& N = SM9System().N;
    Big h;
    // r and l stay on the fixed limbs of Fr: they are secret.
    Fr l;
    SM9WipeOnExit<Fr> wipeL(l);
    // GM/T 0044-2016 draws a new r when l = 0: S would be the point at infinity, which verifies for no h.
    bool drawn = false;
    do {
        Fr r = SM9DrawEphemeralScalar(ctx);
        SM9WipeOnExit<Fr> wipeR(r);
        // Initialised, not assigned: the power is built in w itself and no copy of it stays behind.
        Fp12 w = gs.Pow(r);
        SM9WipeOnExit<Fp12> wipeW(w);
        h = SM9HashMessagePairing(ctx, message, w, N);
        // l = (r - h) mod N in constant time.
        drawn = SM9SignatureScalar(r, h, l);
    } while (!drawn);

    signature.S = l * ds;
    signature.h = h;
    return 1;
}

int SM9VerifyWith(const SM9Context& ctx, const SM9Steps& steps, const SM9PreparedGt& gs, const SM9PreparedG2& p2,
                  const ECn2& ppubs, const SM9ProxySGN_SW& signature, const std::uint8_t* identity,
                  int identityLength, const SM9H2Input& message) {
    if (!SM9ValidBytes(identity, identityLength)) {
        return 0;
    }
    const Big& N = SM9System().N;

    // P = [H1(ID || 01, N)]P2 + Ppub-s; h1 is public.
    const Big h1 = SM9HashIdentity(ctx, identity, static_cast<std::size_t>(identityLength), kSM9HidSign, N);
    const ECn2 P = p2.MultiplyPublic(h1) + ppubs;
    steps.Trace("P:", [&] { return SM9Text(P); });

    const Fp12 t = gs.PowPublic(signature.h);
    steps.Trace("tv", [&] { return SM9Text(t); });

    // S at infinity verifies for no h (e(O, P) = 1 and w' = g^h would have to hash to h). Every value of the
    // pairing is public: it takes the variable-time inverses.
    Fp12 u;
    if (signature.S.IsInfinity() || !SM9SchemePairingPublic(P, signature.S, u)) {
        return 0;
    }
    steps.Trace("u:", [&] { return SM9Text(u); });

    const Fp12 wPrime = u * t;
    steps.Trace("w_:", [&] { return SM9Text(wPrime); });

    const Big h2 = SM9HashMessagePairing(ctx, message, wPrime, N);
    steps.Trace("h2:", [&] { return SM9Text(h2); });
    steps.Trace("h:", [&] { return SM9Text(signature.h); });
    steps.Trace("h2-h:", [&] { return SM9Text(h2 - signature.h); });
    steps.Trace("h-h2:", [&] { return SM9Text(signature.h - h2); });

    // h is compared as it stands, not modulo N: h + N, though g^(h + N) = g^h, is no valid signature.
    return h2 == signature.h ? 1 : 0;
}

int SM9SignMessage(const SM9Context& ctx, const SM9ProxySK_SW& userKey, SM9ProxySGN_SW& signature,
                   const SM9CurveParams_SW& params, const SM9ProxyMPK_SW& mpk, const std::uint8_t* message,
                   int messageLength) {
    if (!SM9ValidBytes(message, messageLength)) {
        return 0;
    }
    SM9H2Input input;
    input.Update(message, static_cast<std::size_t>(messageLength));
    return SM9SignMessage(ctx, userKey, signature, params, mpk, input);
}

int SM9SignMessage(const SM9Context& ctx, const SM9ProxySK_SW& userKey, SM9ProxySGN_SW& signature,
                   const SM9CurveParams_SW& /*params*/, const SM9ProxyMPK_SW& mpk, const SM9H2Input& message) {
    // Ppub-s at infinity makes g = 1: no signature is made with a key.
    Fp12 g;
    if (userKey.ds.IsInfinity() || mpk.ppubs.IsInfinity() || !PrepareSigning(ctx, mpk.ppubs, g)) {
        return 0;
    }
    return SM9SignWith(ctx, SM9PreparedGt(g), userKey.ds, message, signature);
}

int SM9VerifySignature(const SM9Context& ctx, const SM9ProxySGN_SW& signature, const std::uint8_t* identity,
                       const SM9CurveParams_SW& params, const SM9ProxyMPK_SW& mpk, const std::uint8_t* message,
                       int messageLength, int identityLength) {
    if (!SM9ValidBytes(message, messageLength)) {
        return 0;
    }
    SM9H2Input input;
    input.Update(message, static_cast<std::size_t>(messageLength));
    return SM9VerifySignature(ctx, signature, identity, params, mpk, input, identityLength);
}

int SM9VerifySignature(const SM9Context& ctx, const SM9ProxySGN_SW& signature, const std::uint8_t* identity,
                       const SM9CurveParams_SW& /*params*/, const SM9ProxyMPK_SW& mpk, const SM9H2Input& message,
                       int identityLength) {
    // With Ppub-s at infinity g = 1 and anyone could make signatures that verify.
    Fp12 g;
    if (!SM9ValidBytes(identity, identityLength) || mpk.ppubs.IsInfinity() || !PrepareSigning(ctx, mpk.ppubs, g)) {
        return 0;
    }
    return SM9VerifyWith(ctx, SM9Steps(ctx, true), SM9PreparedGt(g), SM9PreparedG2(SM9System().P2), mpk.ppubs,
                         signature, identity, identityLength, message);
}

} // namespace quorvane
