#include "schemes/encapsulation.h"

#include "core/fp12.h"
#include "core/text_form.h"
#include "core/trace.h"
#include "schemes/scheme_common.h"

int SM9WrapKey(const std::uint8_t* identity, SM9ProxyDATA_SW& key, const SM9CurveParams_SW& params,
               const SM9ProxyMPK_SW& mpk, int identityLength, SM9ProxyWRAP_SW& encapsulation) {
    if (!SM9ValidBytes(identity, identityLength)) {
        return 0;
    }
    // With Ppub-e at infinity w = 1 and anyone could derive K from C and the identity.
    if (mpk.ppube.IsInfinity() || !SM9SchemeBegin(params)) {
        return 0;
    }
    const ZZn2 X = SM9SchemeFrobeniusConstant();
    const auto idLength = static_cast<std::size_t>(identityLength);

    const ECn QB = SM9IdentityPointG1(identity, idLength, kSM9HidEncrypt, params, mpk.ppube);
    SM9Trace("QB:", SM9Text(QB));

    Fp12 g;
    if (!SM9SchemePairing(params.P2, mpk.ppube, params, X, g)) {
        return 0;
    }

    ECn C;
    SM9SecretBytes K(kSM9WrappedKeyBytes);
    // GM/T 0044-2016 draws a new r when K is all zero.
    do {
        SM9DrawPointAndKey(QB, g, identity, idLength, params.N, "C:", C, K);
    } while (SM9AllZero(K.data(), K.size()));

    key.bytes.Set(kSM9WrappedKeyBytes, K.data());
    encapsulation.point = C;
    return 1;
}

int SM9UnwrapKey(int identityLength, SM9ProxyDATA_SW& key, const SM9CurveParams_SW& params,
                 const SM9ProxySK_SW& userKey, const std::uint8_t* identity, const SM9ProxyWRAP_SW& encapsulation) {
    if (!SM9ValidBytes(identity, identityLength)) {
        return 0;
    }
    // C = O would give w' = 1 whatever the key, so the key would be known to anyone.
    if (encapsulation.point.IsInfinity() || !SM9SchemeBegin(params)) {
        return 0;
    }
    const ZZn2 X = SM9SchemeFrobeniusConstant();

    // w' = e(C, de)
    Fp12 wPrime;
    SM9WipeOnExit<Fp12> wipeW(wPrime);
    if (!SM9SchemePairing(userKey.de03, encapsulation.point, params, X, wPrime)) {
        return 0;
    }
    SM9SecretBytes K(kSM9WrappedKeyBytes);
    SM9DerivePointPairingKey(encapsulation.point, wPrime, identity, static_cast<std::size_t>(identityLength), K);
    key.bytes.Set(kSM9WrappedKeyBytes, K.data());
    return 1;
}
