// SPDX-License-Identifier: Apache-2.0
#include "schemes/user_key.h"

#include <cstddef>

#include "core/scalar.h"
#include "core/system_curve.h"

namespace quorvane {

bool SM9UserKeyExponents(const SM9Context& ctx, const std::uint8_t* id, int idLen, std::uint8_t hid, const Big& N, const Big& ks, Big& h1,
                         Big& t1, Big& t2) {
    h1 = SM9HashIdentity(ctx, id, idLen > 0 ? static_cast<std::size_t>(idLen) : 0, hid, N);
    // On the fixed limbs in constant time: ks is the master private key.
    return SM9UserKeyScalars(h1, ks, t1, t2);
}

int SM9ExtractUserKeyWith(const SM9Context& ctx, const SM9PreparedG1& p1, const SM9PreparedG2& p2, const Fr& ks,
                          const std::uint8_t* id, int idLen, SM9ProxySK_SW& sk) {
    // All three exponents first, so that a failure leaves sk as it was; one inverse for the three, on the fixed
    // limbs in constant time (ks is the master private key).
    const Big& N = SM9System().N;
    const std::size_t length = idLen > 0 ? static_cast<std::size_t>(idLen) : 0;
    const Big h1[3] = {SM9HashIdentity(ctx, id, length, kSM9HidSign, N),
                       SM9HashIdentity(ctx, id, length, kSM9HidKeyExchange, N),
                       SM9HashIdentity(ctx, id, length, kSM9HidEncrypt, N)};
    Fr t2[3];
    if (!SM9UserKeyScalarsOfThree(h1, ks, t2)) {
        return 0;
    }
    sk.ds = p1.Multiply(t2[0]);
    sk.de02 = p2.Multiply(t2[1]);
    sk.de03 = p2.Multiply(t2[2]);
    for (Fr& t : t2) {
        t.Wipe();
    }
    return 1;
}

int SM9ExtractUserKeyWith(const SM9Context& ctx, const SM9PreparedG1& p1, const SM9PreparedG2& p2,
                          const SM9ProxyMSK_SW& msk, const std::uint8_t* id, int idLen, SM9ProxySK_SW& sk) {
    // ks = 0 gives t2 = 0 and so three keys at infinity; ks = N the same; a larger ks is no master key.
    if (!SM9ScalarInRange(msk.ks)) {
        return 0;
    }
    Fr ks = SM9ScalarOf(msk.ks);
    const int made = SM9ExtractUserKeyWith(ctx, p1, p2, ks, id, idLen, sk);
    ks.Wipe();
    return made;
}

int SM9ExtractUserKey(const SM9Context& ctx, const std::uint8_t* id, int idLen, const SM9CurveParams_SW& /*params*/,
                      const SM9ProxyMSK_SW& msk, SM9ProxySK_SW& sk) {
    const SM9SystemCurve& curve = SM9System();
    return SM9ExtractUserKeyWith(ctx, SM9PreparedG1(curve.P1), SM9PreparedG2(curve.P2), msk, id, idLen, sk);
}

int SM9ExtractUserKey(const SM9Context& ctx, const std::uint8_t* id, int idLen, const Fr& ks, SM9ProxySK_SW& sk) {
    const SM9SystemCurve& curve = SM9System();
    return SM9ExtractUserKeyWith(ctx, SM9PreparedG1(curve.P1), SM9PreparedG2(curve.P2), ks, id, idLen, sk);
}

} // namespace quorvane
