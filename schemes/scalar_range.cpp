#include "schemes/scalar_range.h"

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
