#include "schemes/user_key.h"

#include <cstddef>
#include <vector>

#include "core/hash_to_range.h"
#include "objects/fixed_width.h"

bool SM9UserKeyExponents(const std::uint8_t* id, int idLen, std::uint8_t hid, const Big& N, const Big& ks, Big& h1,
                         Big& t1, Big& t2) {
    const std::size_t length = idLen > 0 ? static_cast<std::size_t>(idLen) : 0;
    std::vector<std::uint8_t> idHid(length + 1);
    for (std::size_t i = 0; i < length; ++i) {
        idHid[i] = id[i];
    }
    idHid[length] = hid;

    std::uint8_t n[kSM9Big32Bytes];
    EncodeBig32(N, n);
    std::uint8_t h[kSM9Big32Bytes];
    int hLen = kSM9Big32Bytes;
    (void)SM9H1(idHid.data(), static_cast<int>(idHid.size()), n, kSM9Big32Bytes, h, &hLen);
    h1 = Big::FromBytes(h, static_cast<std::size_t>(hLen));

    // t1 = h1 + ks is kept as it stands; only its residue matters for the
    // inverse.
    const Big sum = h1 + ks;
    Big inverse;
    if (!Big::InverseMod(Big::Mod(sum, N), N, inverse)) {
        return false;
    }
    t1 = sum;
    t2 = Big::Mod(ks * inverse, N);
    return true;
}

int SM9ExtractUserKey(const std::uint8_t* id, int idLen, const SM9CurveParams_SW& params, const SM9ProxyMSK_SW& msk,
                      SM9ProxySK_SW& sk) {
    if (!params.MakeCurrent()) {
        return 0;
    }
    Big h1, t1, t2Sign, t2Exchange, t2Encrypt;
    if (!SM9UserKeyExponents(id, idLen, kSM9HidSign, params.N, msk.ks, h1, t1, t2Sign) ||
        !SM9UserKeyExponents(id, idLen, kSM9HidKeyExchange, params.N, msk.ks, h1, t1, t2Exchange) ||
        !SM9UserKeyExponents(id, idLen, kSM9HidEncrypt, params.N, msk.ks, h1, t1, t2Encrypt)) {
        return 0;
    }
    sk.ds = t2Sign * params.P1;
    sk.de02 = t2Exchange * params.P2;
    sk.de03 = t2Encrypt * params.P2;
    return 1;
}
