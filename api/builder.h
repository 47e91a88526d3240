// SPDX-License-Identifier: Apache-2.0
#pragma once
// The builder step of the entry points, written once for all of them: create each result object with its
// constructor (type tag set, fields empty), call the scheme on them, and hand them to the entry point only
// when the scheme returns 1. Otherwise the fresh objects are released at once and the step reports -1.
//
//   std::unique_ptr<SM9ProxySGN_SW> signature;
//   int status = SM9Build([&](SM9ProxySGN_SW& s) { return SM9SignMessage(*sk, s, *params, *mpk, m, n); },
//                         signature);
#include <memory>
#include <tuple>
#include <utility>

#include "base/declassify.h"
#include "core/scalar.h"
#include "entry_frame.h"
#include "quorvane/sm9_api.h"
#include "schemes/scheme_steps.h"
#include "schemes/wipe_on_exit.h"

namespace quorvane {

template <typename Scheme, typename... Results>
[[nodiscard]] int SM9Build(Scheme&& scheme, std::unique_ptr<Results>&... results) {
    std::tuple<std::unique_ptr<Results>...> fresh{std::make_unique<Results>()...};
    const int schemeResult = std::apply([&](auto&... objects) { return scheme(*objects...); }, fresh);
    if (schemeResult != 1) {
        return SM9_FAILED;
    }
    std::tie(results...) = std::move(fresh);
    return SM9_OK;
}

// The user-key step that SM9_CalcUserKey and the engine's user key share: ks read from its 32 bytes into Fr,
// never into a Big (a null key is ks = 0), and refused outside [1, N - 1] (ks = 0 or N would give three user
// keys at infinity), the identity checked, `extract(ks, sk)` built, the three keys written.
template <typename Extract>
[[nodiscard]] int SM9BuildUserKeys(const unsigned char* msk, const unsigned char* id, int idLen, unsigned char* ds,
                                   int* dsLen, unsigned char* de02, int* de02Len, unsigned char* de03, int* de03Len,
                                   Extract&& extract) {
    Fr ks;
    const SM9WipeOnExit<Fr> wipeKs(ks);
    if (!SM9DecodeInputScalar32(msk, ks) || !SM9UsableBytes(id, idLen)) {
        return SM9_BAD_INPUT;
    }
    std::unique_ptr<SM9ProxySK_SW> userKey;
    const int built = SM9Build([&](SM9ProxySK_SW& k) { return extract(ks, k); }, userKey);
    if (built != SM9_OK) {
        return built;
    }
    return SM9WriteUserKeys(*userKey, ds, dsLen, de02, de02Len, de03, de03Len);
}

// The pre-processing step that SM9_KeyExchangePre and the engine's share: `init(R, r)` built, then r and R
// written (both lengths set even when one buffer is too small).
template <typename Init>
[[nodiscard]] int SM9BuildExchangeStart(unsigned char* r, int* rLen, unsigned char* R, int* RLen, Init&& init) {
    std::unique_ptr<SM9ProxyEXR_SW> exchangeValue;
    std::unique_ptr<SM9ProxyDATA_SW> ephemeral;
    const int built = SM9Build(init, exchangeValue, ephemeral);
    if (built != SM9_OK) {
        return built;
    }
    const int length = ephemeral->bytes.Length();
    const bool rFits = SM9TakeOutputLength(rLen, length);
    const bool pointFits = SM9TakeOutputLength(RLen, kSM9G1Bytes);
    if (!rFits || !pointFits) {
        return SM9_BUFFER_TOO_SMALL;
    }
    SM9CopyOut(r, ephemeral->bytes.Bytes(), length);
    if (R != nullptr) {
        EncodeG1(exchangeValue->point, R);
    }
    return SM9_OK;
}

// The exchange step that SM9_KeyExchange and the engine's exchange share: RA and RB decoded, klen, the
// identities and r checked (r an ephemeral value of the pre-processing, in [1, N - 1]: r = 0 or N would make
// g^r = 1), the room for the outputs checked before anything is derived (klen, 32 and 32 bytes are known: a
// size query is answered at once), `finish(r, RA, RB, SK, S82, S83)` built and the three values written.
template <typename Finish>
[[nodiscard]] int SM9BuildExchange(const unsigned char* ida, int idaLen, const unsigned char* idb, int idbLen, int klen,
                                   const unsigned char* r, int rLen, const unsigned char* ra, const unsigned char* rb,
                                   unsigned char* sk, int* skLen, unsigned char* s82, int* s82Len, unsigned char* s83,
                                   int* s83Len, Finish&& finish) {
    const auto RA = std::make_unique<SM9ProxyEXR_SW>();
    const auto RB = std::make_unique<SM9ProxyEXR_SW>();
    const auto ephemeral = std::make_unique<SM9ProxyDATA_SW>();
    if (!SM9DecodeInputG1(ra, RA->point) || !SM9DecodeInputG1(rb, RB->point)) {
        return SM9_BAD_INPUT;
    }
    // A negative klen never reaches the exchange.
    if (klen < 0 || !SM9UsableBytes(ida, idaLen) || !SM9UsableBytes(idb, idbLen) || !SM9UsableBytes(r, rLen)) {
        return SM9_BAD_INPUT;
    }
    // r is read into Fr on the fixed limbs, never into a Big; whether it is in range is public.
    Fr rValue;
    const SM9WipeOnExit<Fr> wipeR(rValue);
    if (SM9Public(SM9ScalarFromBytes(r, static_cast<std::size_t>(rLen), rValue)) == 0) {
        return SM9_BAD_INPUT;
    }
    if (!SM9ExchangeOutputsHaveRoom(klen, skLen, s82Len, s83Len)) {
        return SM9_BUFFER_TOO_SMALL;
    }
    ephemeral->bytes.Set(rLen, r);
    std::unique_ptr<SM9ProxyDATA_SW> sharedKey;
    std::unique_ptr<SM9ProxyDATA_SW> confirmation82;
    std::unique_ptr<SM9ProxyDATA_SW> confirmation83;
    const int built = SM9Build(
        [&](SM9ProxyDATA_SW& k, SM9ProxyDATA_SW& c82, SM9ProxyDATA_SW& c83) {
            return finish(*ephemeral, *RA, *RB, k, c82, c83);
        },
        sharedKey, confirmation82, confirmation83);
    if (built != SM9_OK) {
        return built;
    }
    return SM9WriteExchangeOutputs(*sharedKey, *confirmation82, *confirmation83, sk, skLen, s82, s82Len, s83, s83Len);
}

} // namespace quorvane
