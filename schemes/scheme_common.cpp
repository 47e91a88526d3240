#include "schemes/scheme_common.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "base/error.h"
#include "core/fp12_bytes.h"
#include "core/hash_to_range.h"
#include "core/pairing.h"
#include "core/text_form.h"
#include "objects/fixed_width.h"
#include "primitives/sm3.h"
#include "base/wipe.h"

namespace {

std::array<std::uint8_t, kSM9Big32Bytes> NBytes(const Big& N) {
    std::array<std::uint8_t, kSM9Big32Bytes> out{};
    EncodeBig32(N, out.data());
    return out;
}

int CheckedInt(std::size_t length) {
    if (length > static_cast<std::size_t>(INT_MAX)) {
        throw SM9Failure("hash input too long");
    }
    return static_cast<int>(length);
}

} // namespace

bool SM9SchemeBegin(const SM9CurveParams_SW& params) {
    return params.OnSystemCurve();
}

ZZn2 SM9SchemeFrobeniusConstant() {
    ZZn2 X;
    SM9FrobeniusConstant(X);
    return X;
}

ZZn2 SM9SchemeFrobeniusConstantTraced(const SM9Context& ctx) {
    ZZn2 X = SM9SchemeFrobeniusConstant();
    ctx.Trace("X:", SM9Text(X));
    return X;
}

SM9SecretBytes::~SM9SecretBytes() {
    if (!m_bytes.empty()) {
        SecureWipe(m_bytes.data(), m_bytes.size());
    }
}

void SM9SecretBytes::Grow(std::size_t capacity) {
    std::vector<std::uint8_t> grown;
    grown.reserve(capacity);
    grown.assign(m_bytes.begin(), m_bytes.end());
    if (!m_bytes.empty()) {
        SecureWipe(m_bytes.data(), m_bytes.size());
    }
    m_bytes.swap(grown);
}

void SM9SecretBytes::Reserve(std::size_t size) {
    if (size > m_bytes.capacity()) {
        Grow(size);
    }
}

void SM9SecretBytes::Append(const std::uint8_t* data, std::size_t length) {
    if (length == 0) {
        return;
    }
    // A growing vector would move the bytes and leave the old copy unwiped.
    if (m_bytes.size() + length > m_bytes.capacity()) {
        Grow(m_bytes.size() + length);
    }
    m_bytes.insert(m_bytes.end(), data, data + length);
}

void SM9SecretBytes::AppendG1(const ECn& p) {
    std::uint8_t form[kSM9G1Bytes];
    EncodeG1(p, form);
    Append(form, sizeof form);
}

void SM9SecretBytes::AppendFp12(const Fp12& w) {
    std::uint8_t form[kSM9Fp12Bytes];
    SM9Fp12ToBytes(w, form);
    Append(form, sizeof form);
    SecureWipe(form, sizeof form);
}

Big SM9HashIdentity(const SM9Context& ctx, const std::uint8_t* identity, std::size_t identityLength, std::uint8_t hid, const Big& N) {
    std::vector<std::uint8_t> z(identityLength + 1);
    if (identityLength > 0) {
        std::copy(identity, identity + identityLength, z.begin());
    }
    z[identityLength] = hid;
    const auto n = NBytes(N);
    std::uint8_t h[kSM9Big32Bytes];
    int hLength = sizeof h;
    (void)SM9H1(ctx, z.data(), CheckedInt(z.size()), n.data(), static_cast<int>(n.size()), h, &hLength);
    return Big::FromBytes(h, static_cast<std::size_t>(hLength));
}

Big SM9HashMessagePairing(const SM9Context& ctx, const std::uint8_t* message, std::size_t messageLength, const Fp12& w, const Big& N) {
    std::uint8_t form[kSM9Fp12Bytes];
    SM9Fp12ToBytes(w, form);
    const auto n = NBytes(N);
    std::uint8_t h[kSM9Big32Bytes];
    int hLength = sizeof h;
    (void)SM9H2(ctx, message, CheckedInt(messageLength), form, kSM9Fp12Bytes, n.data(), static_cast<int>(n.size()), h,
                &hLength);
    SecureWipe(form, sizeof form);
    return Big::FromBytes(h, static_cast<std::size_t>(hLength));
}

ECn SM9IdentityPointG1(const SM9Context& ctx, const std::uint8_t* identity, std::size_t identityLength, std::uint8_t hid,
                       const SM9CurveParams_SW& params, const ECn& ppube) {
    const Big h1 = SM9HashIdentity(ctx, identity, identityLength, hid, params.N);
    return h1 * params.P1 + ppube;
}

bool SM9ScalarInRange(const Big& k, const Big& N) {
    return k.Sign() > 0 && k < N;
}

Big SM9DrawEphemeral(const SM9Context& ctx, const Big& N) {
    Big r = ctx.RandomBelow(N);
    while (r.IsZero()) {
        r = ctx.RandomBelow(N);
    }
    return r;
}

bool SM9SchemePairing(const ECn2& Q, const ECn& P, const SM9CurveParams_SW& params, const ZZn2& X, Fp12& g) {
    ECn2 q = Q;
    ECn p = P;
    SM9WipeOnExit<ECn2> wipeQ(q);
    SM9WipeOnExit<ECn> wipeP(p);
    return SM9Pairing(q, p, params.t, X, g) == 1;
}

bool SM9BeginSignature(const SM9Context& ctx, const SM9CurveParams_SW& params, const ECn2& ppubs, ZZn2& X, Fp12& g) {
    if (!SM9SchemeBegin(params)) {
        return false;
    }
    X = SM9SchemeFrobeniusConstantTraced(ctx);
    if (!SM9SchemePairing(ppubs, params.P1, params, X, g)) {
        return false;
    }
    ctx.Trace("g:", SM9Text(g));
    return true;
}

bool SM9BeginSending(const SM9Context& ctx, const std::uint8_t* identity, std::size_t identityLength, const SM9CurveParams_SW& params,
                     const ECn& ppube, ECn& QB, Fp12& g) {
    if (ppube.IsInfinity() || !SM9SchemeBegin(params)) {
        return false;
    }
    const ZZn2 X = SM9SchemeFrobeniusConstant();
    QB = SM9IdentityPointG1(ctx, identity, identityLength, kSM9HidEncrypt, params, ppube);
    ctx.Trace("QB:", SM9Text(QB));
    return SM9SchemePairing(params.P2, ppube, params, X, g);
}

bool SM9ReceiveKey(const ECn& C, const ECn2& de, const std::uint8_t* identity, std::size_t identityLength,
                   const SM9CurveParams_SW& params, SM9SecretBytes& key) {
    if (C.IsInfinity() || de.IsInfinity() || !SM9SchemeBegin(params)) {
        return false;
    }
    const ZZn2 X = SM9SchemeFrobeniusConstant();
    Fp12 wPrime;
    SM9WipeOnExit<Fp12> wipeW(wPrime);
    if (!SM9SchemePairing(de, C, params, X, wPrime)) {
        return false;
    }
    SM9DerivePointPairingKey(C, wPrime, identity, identityLength, key);
    return true;
}

void SM9DerivePointPairingKey(const ECn& C, const Fp12& w, const std::uint8_t* identity, std::size_t identityLength,
                              SM9SecretBytes& key) {
    SM9SecretBytes z;
    z.Reserve(kSM9G1Bytes + kSM9Fp12Bytes + identityLength);
    z.AppendG1(C);
    z.AppendFp12(w);
    z.Append(identity, identityLength);
    SM9DeriveKey(z, key);
}

void SM9DrawPointAndKey(const SM9Context& ctx, const ECn& QB, const Fp12& g, const std::uint8_t* identity, std::size_t identityLength,
                        const Big& N, const char* label, ECn& C, SM9SecretBytes& key) {
    const Big r = SM9DrawEphemeral(ctx, N);
    C = r * QB;
    ctx.Trace(label, SM9Text(C));
    // g is a pairing value, of GT: the Galbraith-Scott power serves.
    Fp12 w = PowGt(g, r);
    SM9WipeOnExit<Fp12> wipeW(w);
    SM9DerivePointPairingKey(C, w, identity, identityLength, key);
}

void SM9DeriveKey(const SM9SecretBytes& z, SM9SecretBytes& key) {
    if (key.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw SM9Failure("key length too large");
    }
    // SM3KDF refuses a null output even for klen 0; an empty key needs no derivation.
    if (key.size() > 0 && SM3KDF(z.data(), z.size(), key.data(), static_cast<std::int32_t>(key.size())) != 0) {
        throw SM9Failure("key derivation failed");
    }
}

bool SM9ValidBytes(const std::uint8_t* data, int length) {
    return length == 0 || (length > 0 && data != nullptr);
}
