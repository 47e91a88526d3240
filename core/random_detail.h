#pragma once
// Internal to the core and to the test hooks (core/testing/): not part of the library's interface, and
// nothing in the tools includes it. When g_testRandomSource is set, SM9RandomBelow takes its values from
// it instead of the operating system. Only sm9testhooks, which the tests alone link, sets it.
#include "arith/big.h"

namespace sm9detail {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // The next value for SM9RandomBelow(n).
    virtual Big Next(const Big& n) = 0;
};

extern RandomSource* g_testRandomSource;

} // namespace sm9detail
