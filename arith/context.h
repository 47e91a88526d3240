#pragma once
// The process-wide arithmetic state: the current modulus q of Fp (with its Montgomery constants), the
// coefficients of the current curve y^2 = x^3 + ax + b over Fp, and the twist setting that selects the
// curve of G2. Every ZZn, ZZn2, Fp4, ECn and ECn2 value is interpreted against this state, so it must be
// registered before such values are created and must not change while they are combined.
//
// Fp2 is built as Fp[i]/(i^2 + 2), the choice for q = 5 (mod 8); registering another modulus fails.
#include "arith/big.h"

namespace arith {

enum class Twist { SexticM, SexticD };

// Registers q (odd, 5 mod 8, at most 256 bits). False leaves the previous state in place.
[[nodiscard]] bool SetModulus(const Big& q);
// Registers the modulus q and the curve y^2 = x^3 + ax + b over Fp (points in Jacobian coordinates).
[[nodiscard]] bool SetCurve(const Big& a, const Big& b, const Big& q);
void SetTwist(Twist twist);

const Big& Modulus();
const Big& CurveA();
const Big& CurveB();
Twist CurrentTwist();

} // namespace arith
