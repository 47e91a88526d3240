#pragma once
// The process-wide arithmetic state behind arith/context.h, for the arith layer's own .cpp files.
#include <cstdint>

#include "arith/big.h"
#include "arith/context.h"
#include "arith/zzn.h"
#include "arith/zzn2.h"

namespace arith::detail {

struct ArithState {
    Big q;                 // the registered modulus (0 before any registration)
    std::uint64_t r1[4]{}; // R mod q: the Montgomery form of 1
    std::uint64_t r2[4]{}; // R^2 mod q: converts into Montgomery form
    Big a, b;              // curve coefficients as registered
    ZZn aFp, bFp;          // the same in Fp
    bool aIsZero = true;
    Twist twist = Twist::SexticM;
    ZZn2 twistB; // b' of the twist: b i (M-type) or b / i (D-type)
};

ArithState& State();

} // namespace arith::detail
