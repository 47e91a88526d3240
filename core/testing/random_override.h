#pragma once
// Test-only: makes SM9RandomBelow return chosen values, so that tests can replay examples whose random
// values are given. Lives in the sm9testhooks library, which only tests link.
#include <cstddef>
#include <initializer_list>

#include "arith/big.h"

// While an object of this class lives, SM9RandomBelow returns the queued values in order, whatever its
// bound (a value is returned as it stands, also when it is not below the bound). Asking for more values than
// were queued throws SM9Failure. The previous source is restored on destruction; overrides nest.
class SM9ScopedRandomOverride {
public:
    SM9ScopedRandomOverride(std::initializer_list<Big> values);
    ~SM9ScopedRandomOverride();
    SM9ScopedRandomOverride(const SM9ScopedRandomOverride&) = delete;
    SM9ScopedRandomOverride& operator=(const SM9ScopedRandomOverride&) = delete;

    void Push(const Big& value);
    std::size_t Remaining() const;

private:
    class Source;
    Source* m_source;
};
