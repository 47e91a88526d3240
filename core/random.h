// SPDX-License-Identifier: Apache-2.0
#pragma once
// The operating system's CSPRNG (getrandom) as a random source, uniform on [0, n - 1] by rejection
// sampling. It holds no state, so one object serves any number of threads.
#include "core/context.h"

namespace quorvane {

class SM9SystemRandom final : public SM9RandomSource {
public:
    [[nodiscard]] bool Ready() override;
    // Throws SM9Failure when the operating system's source fails.
    Big Below(const Big& n) override;
    // The same rejection sampling for N on 32 bytes read onto the limbs, with no Big: the test against N on the
    // limbs, whose outcome (a discarded draw) is public.
    Fr BelowN() override;
};

// The source of the entry points' default context: the operating system's. The test hooks library, which
// only tests link, replaces this function at link time (it is a weak definition here) with one that honours
// SM9ScopedRandomOverride, so that tests can replay examples through the entry points and the tools. The
// production library has no override.
SM9RandomSource& SM9ProcessRandomSource();

} // namespace quorvane
