#pragma once
// The random source: the operating system's CSPRNG (getrandom), uniform on [0, n - 1] by rejection
// sampling. Failure of the operating system's source throws SM9Failure (core/error.h).
#include "arith/big.h"

// Checks that the operating system's source answers; called by Setup at every operation. False when it
// does not.
[[nodiscard]] bool SM9SeedRandom();
// A number drawn uniformly from [0, n - 1] (n > 0).
Big SM9RandomBelow(const Big& n);
