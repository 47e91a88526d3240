// SPDX-License-Identifier: Apache-2.0
#include "schemes/master_key.h"

#include "core/system_curve.h"
#include "core/text_form.h"
#include "schemes/scheme_steps.h"
#include "schemes/wipe_on_exit.h"

namespace quorvane {

int SM9MasterKeyGen(const SM9Context& ctx, const SM9CurveParams_SW& /*params*/, SM9ProxyMPK_SW& mpk,
                    SM9ProxyMSK_SW& msk) {
    const SM9SystemCurve& curve = SM9System();
    // ks = 0 is not a key: drawn again, so that ks is uniform in [1, N - 1]. The multiples take it as Fr; the
    // object holds it as a Big.
    Fr ks = SM9DrawEphemeralScalar(ctx);
    SM9WipeOnExit<Fr> wipeKs(ks);
    // P2 generates G2 (the set-up checks it): the Galbraith-Scott split serves.
    mpk.ppubs = ECn2::MultiplyG2(ks, curve.P2);
    mpk.ppube = ks * curve.P1;
    msk.ks = ks.ToBig();
    ctx.Trace("Ppubs:", SM9Text(mpk.ppubs));
    ctx.Trace("Ppube:", SM9Text(mpk.ppube));
    return 1;
}

} // namespace quorvane
