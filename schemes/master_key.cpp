#include "schemes/master_key.h"

#include "core/random.h"
#include "core/text_form.h"
#include "core/trace.h"
#include "schemes/scheme_common.h"

int SM9MasterKeyGen(const SM9CurveParams_SW& params, SM9ProxyMPK_SW& mpk, SM9ProxyMSK_SW& msk) {
    if (!SM9SchemeBegin(params)) {
        return 0;
    }
    // ks = 0 is not a key: draw again, so that ks is uniform in [1, N - 1].
    Big ks = SM9RandomBelow(params.N);
    while (ks.IsZero()) {
        ks = SM9RandomBelow(params.N);
    }
    msk.ks = ks;
    mpk.ppubs = ks * params.P2;
    mpk.ppube = ks * params.P1;
    SM9Trace("Ppubs:", SM9Text(mpk.ppubs));
    SM9Trace("Ppube:", SM9Text(mpk.ppube));
    return 1;
}
