// SPDX-License-Identifier: Apache-2.0
// SM9_GenMasterKey and SM9_CalcUserKey: the master key pair and the three user keys of an identity.
#include <cstdint>
#include <memory>

#include "api/entry_points.h"
#include "builder.h"
#include "core/default_context.h"
#include "entry_frame.h"
#include "objects/fixed_width.h"
#include "quorvane/sm9_api.h"
#include "schemes/master_key.h"
#include "schemes/scheme_steps.h"
#include "schemes/user_key.h"

namespace quorvane {

int SM9GenMasterKeyIn(const SM9Context& ctx, unsigned char* msk, int* mskLen, unsigned char* ppube, int* ppubeLen, unsigned char* ppubs,
                     int* ppubsLen) {
    return SM9RunEntryPoint([&] {
        const auto params = SM9SetUpParameters(ctx);
        if (!params) {
            return SM9_FAILED;
        }
        std::unique_ptr<SM9ProxyMPK_SW> mpk;
        std::unique_ptr<SM9ProxyMSK_SW> masterKey;
        const int built = SM9Build([&](SM9ProxyMPK_SW& m, SM9ProxyMSK_SW& k) { return SM9MasterKeyGen(ctx, *params, m, k); },
                                   mpk, masterKey);
        if (built != SM9_OK) {
            return built;
        }
        // Only a master private key buffer that is too small stops the call; the public keys are then
        // neither written nor their lengths changed.
        if (!SM9TakeOutputLength(mskLen, kSM9Big32Bytes)) {
            return SM9_BUFFER_TOO_SMALL;
        }
        if (msk != nullptr) {
            EncodeBig32(masterKey->ks, msk);
        }
        if (SM9TakeOutputLength(ppubeLen, kSM9G1Bytes) && ppube != nullptr) {
            EncodeG1(mpk->ppube, ppube);
        }
        if (SM9TakeOutputLength(ppubsLen, kSM9G2Bytes) && ppubs != nullptr) {
            EncodeG2(mpk->ppubs, ppubs);
        }
        return SM9_OK;
    });
}

int SM9CalcUserKeyIn(const SM9Context& ctx, const unsigned char* msk, const unsigned char* id, int idLen, unsigned char* ds, int* dsLen,
                    unsigned char* de02, int* de02Len, unsigned char* de03, int* de03Len) {
    return SM9RunEntryPoint([&] {
        const auto params = SM9SetUpParameters(ctx);
        if (!params) {
            return SM9_FAILED;
        }
        return SM9BuildUserKeys(msk, id, idLen, ds, dsLen, de02, de02Len, de03, de03Len,
                                [&](const Fr& ks, SM9ProxySK_SW& k) {
                                    return SM9ExtractUserKey(ctx, id, idLen, ks, k);
                                });
    });
}

// The C interface: the default context (the operating system's random source, the process's trace
// destination) and, where the operation depends on it, the process-wide setting, read once on entry.

extern "C" int SM9_GenMasterKey(unsigned char* msk, int* mskLen, unsigned char* ppube, int* ppubeLen,
                                unsigned char* ppubs, int* ppubsLen) {
    const SM9DefaultContext ctx(__func__);
    return SM9GenMasterKeyIn(ctx, msk, mskLen, ppube, ppubeLen, ppubs, ppubsLen);
}

extern "C" int SM9_CalcUserKey(const unsigned char* msk, const unsigned char* id, int idLen, unsigned char* ds,
                               int* dsLen, unsigned char* de02, int* de02Len, unsigned char* de03, int* de03Len) {
    const SM9DefaultContext ctx(__func__);
    return SM9CalcUserKeyIn(ctx, msk, id, idLen, ds, dsLen, de02, de02Len, de03, de03Len);
}

} // namespace quorvane
