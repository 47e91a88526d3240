// SPDX-License-Identifier: Apache-2.0
#include "schemes/encapsulation.h"

#include "base/constant_time.h"
#include "base/declassify.h"
#include "core/fp12.h"
#include "schemes/encryption.h"
#include "schemes/secret_bytes.h"

namespace quorvane {

int SM9WrapWith(const SM9Context& ctx, const SM9Steps& steps, const SM9IdentityMultiples& QB, const SM9PreparedGt& ge,
                const std::uint8_t* identity, int identityLength, SM9ProxyDATA_SW& key,
                SM9ProxyWRAP_SW& encapsulation) {
    if (!SM9ValidBytes(identity, identityLength)) {
        return 0;
    }
    const auto idLength = static_cast<std::size_t>(identityLength);
    ECn C;
    SM9SecretBytes K(kSM9WrappedKeyBytes);
    // GM/T 0044-2016 draws a new r when K is all zero: public, as the redraw is (probability 2^(-8 klen)).
    do {
        SM9DrawPointAndKey(ctx, steps, QB, ge, identity, idLength, "C:", C, K);
    } while (SM9Public(SM9AllZero(K.data(), K.size())));

    key.bytes.Set(kSM9WrappedKeyBytes, K.data());
    encapsulation.point = C;
    return 1;
}

int SM9UnwrapWith(const SM9PreparedG2Key& de, const std::uint8_t* identity, int identityLength,
                  const SM9ProxyWRAP_SW& encapsulation, SM9ProxyDATA_SW& key) {
    if (!SM9ValidBytes(identity, identityLength)) {
        return 0;
    }
    // K from C and w' = e(C, de); C = O is refused.
    SM9SecretBytes K(kSM9WrappedKeyBytes);
    if (!SM9ReceiveKey(encapsulation.point, de, identity, static_cast<std::size_t>(identityLength), K)) {
        return 0;
    }
    key.bytes.Set(kSM9WrappedKeyBytes, K.data());
    return 1;
}

int SM9WrapKey(const SM9Context& ctx, const std::uint8_t* identity, SM9ProxyDATA_SW& key,
               const SM9CurveParams_SW& /*params*/, const SM9ProxyMPK_SW& mpk, int identityLength,
               SM9ProxyWRAP_SW& encapsulation) {
    if (!SM9ValidBytes(identity, identityLength)) {
        return 0;
    }
    ECn QB;
    Fp12 ge;
    if (!SM9PrepareSending(ctx, identity, static_cast<std::size_t>(identityLength), mpk.ppube, QB, ge)) {
        return 0;
    }
    return SM9WrapWith(ctx, SM9Steps(ctx, true), SM9IdentityMultiples(QB), SM9PreparedGt(ge), identity,
                       identityLength, key, encapsulation);
}

// The receiving side draws nothing and traces nothing: the context is taken for the form the schemes share.
int SM9UnwrapKey(const SM9Context& /*ctx*/, int identityLength, SM9ProxyDATA_SW& key,
                 const SM9CurveParams_SW& /*params*/, const SM9ProxySK_SW& userKey, const std::uint8_t* identity,
                 const SM9ProxyWRAP_SW& encapsulation) {
    return SM9UnwrapWith(SM9PreparedG2Key(userKey.de03), identity, identityLength, encapsulation, key);
}

} // namespace quorvane
