#pragma once
// The operating system's CSPRNG (getrandom) as a random source, uniform on [0, n - 1] by rejection
// sampling. It holds no state, so one object serves any number of threads.
#include "core/context.h"

class SM9SystemRandom final : public SM9RandomSource {
public:
    [[nodiscard]] bool Ready() override;
    // Throws SM9Failure when the operating system's source fails.
    Big Below(const Big& n) override;
};
