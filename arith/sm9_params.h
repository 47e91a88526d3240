#pragma once
// The parameter types of the SM9 fields and curve (GM/T 0044-2016, the 256-bit BN curve with t =
// 600000000058F98A): the field Fq of the curve, the field Fr of scalars modulo the group order N, and the
// curve y^2 = x^3 + 5 over Fq with G2 on the sextic M-type twist y^2 = x^3 + 5i over Fq2. Their constants are
// limbs, little-endian; the Montgomery constants follow from them at compile time (arith/field_params.h).
#include "arith/curve.h"
#include "arith/field_params.h"

namespace arith {

// q = B640000002A3A6F1D603AB4FF58EC74521F2934B1A7AEEDBE56F9B27E351457D
struct SM9Fq {
    static constexpr Limbs4 kModulus = {0xE56F9B27E351457Dull, 0x21F2934B1A7AEEDBull, 0xD603AB4FF58EC745ull,
                                        0xB640000002A3A6F1ull};
};

// N = B640000002A3A6F1D603AB4FF58EC74449F2934B18EA8BEEE56EE19CD69ECF25
struct SM9Fr {
    static constexpr Limbs4 kModulus = {0xE56EE19CD69ECF25ull, 0x49F2934B18EA8BEEull, 0xD603AB4FF58EC744ull,
                                        0xB640000002A3A6F1ull};
};

// E: y^2 = x^3 + 5 over Fq; E': y^2 = x^3 + 5i over Fq2 (M-type).
struct SM9Curve {
    using Field = SM9Fq;
    static constexpr Limbs4 kA = {0, 0, 0, 0};
    static constexpr Limbs4 kB = {5, 0, 0, 0};
    static constexpr Twist kTwist = Twist::SexticM;
};

} // namespace arith
