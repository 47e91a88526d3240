// SPDX-License-Identifier: Apache-2.0
#pragma once
// Fp12 = Fp4[w]/(w^3 - v): element a + b w + c w^2 with two flags that are promises of the code that sets
// them, never checked against the value:
//   unitary: the value lies in the cyclotomic subgroup (squaring may use the cyclotomic formula and the
//            inverse is the conjugate);
//   miller:  the value is a Miller-loop accumulator that will be raised to a power divisible by q^6 - 1
//            (squaring may return twice the square).
// Timing: names without a suffix take a time that does not depend on the value (the products, Inverse, Pow
// and PowGt of a unitary value); a name ending in Public is variable-time, for public values only
// (InversePublic, PowPublic). PowFixedExponent is in between: its time follows the exponent, a public constant,
// never the value. The flags and the square and multiply of a value that is not unitary are public shapes.
#include <cstdint>

#include "arith/big.h"
#include "arith/fp4.h"
#include "arith/fr.h"

namespace quorvane {

class Fp12 {
public:
    Fp12() = default;                       // zero, both flags false
    explicit Fp12(const ZZn& x) : m_a(x) {} // a = x, both flags false
    static Fp12 One();                      // a = 1, unitary set

    void Set(const Fp4& a, const Fp4& b, const Fp4& c); // clears unitary, keeps miller
    void Get(Fp4& a, Fp4& b, Fp4& c) const;
    const Fp4& a() const { return m_a; }
    const Fp4& b() const { return m_b; }
    const Fp4& c() const { return m_c; }

    bool unitary() const { return m_unitary; }
    bool miller() const { return m_miller; }
    void MarkUnitary(bool on) { m_unitary = on; }
    void MarkMiller(bool on) { m_miller = on; }

    bool IsZero() const;
    // Same value (flags are not compared).
    friend bool operator==(const Fp12& x, const Fp12& y);

    // x *= y. When y is this same object the product is a squaring chosen by the flags: cyclotomic when
    // unitary, twice the square when miller, the exact square otherwise.
    Fp12& operator*=(const Fp12& y);
    // A copy of x multiplied by y; keeps x's flags, unitary cleared unless y is unitary.
    friend Fp12 operator*(const Fp12& x, const Fp12& y);
    // x *= (l0 + l1 v) + (l5 v) w^2, the shape of a line value of the pairing (b = 0, c = c.b v), in 13 Fp2
    // products; the same value and flags as x *= that value (unitary cleared, miller kept).
    void MulByLine(const ZZn2& l0, const ZZn2& l1, const ZZn2& l5);
    // The products behind MulByLine, the dense product and the Miller squaring (twice the square, whatever the
    // flags) in their two forms: Lazy with the Fp4 products in double width, their sums formed there and one
    // reduction per Fp coefficient of the result (12 instead of 20 to 24), which the operators take where the
    // double-width kernels run; Plain with every Fp4 product reduced, elsewhere. Both are public for the tests
    // that hold one against the other.
    void MulByLinePlain(const ZZn2& l0, const ZZn2& l1, const ZZn2& l5);
    void MulByLineLazy(const ZZn2& l0, const ZZn2& l1, const ZZn2& l5);
    void MulDensePlain(const Fp12& y);
    void MulDenseLazy(const Fp12& y);
    void SquareMillerPlain();
    void SquareMillerLazy();

    void Conj();                     // a - b w + c w^2 with Fp4 conjugates: the q^6-power Frobenius
    friend Fp12 Conj(const Fp12& x); // a conjugated copy
    // Conj() where mask is all ones, nothing where it is zero, without branches.
    void ConjIf(std::uint64_t mask);
    friend Fp12 Inverse(const Fp12& x);
    // The same inverse with the norm inverted in variable time, for public values (a verifier's pairing).
    friend Fp12 InversePublic(const Fp12& x);
    void PowQ(const ZZn2& X); // x^q, X the Frobenius constant
    // x^(q^k) for k = 2 or 3 in one step: with X in Fp (as for the system's field) each coefficient is taken
    // once, by X^(k e) for its basis element's e (conjugated for odd k), instead of k successive PowQ;
    // otherwise k PowQ.
    void PowQk(const ZZn2& X, int k);
    // x^e for any sign of e; pow(x, 0) = 1. For a unitary x (without the miller mark) the time does not depend
    // on the bits of e, only on its length (at least 256 bits): the exponent may be secret. Other values take
    // the square and multiply of their flags, in variable time.
    friend Fp12 Pow(const Fp12& x, const Big& e);
    // The same power by a window in a time that depends on the bits of e, for a public exponent (the final
    // exponentiation's t) and an x that may be secret (a 256-bit exponent of a value of GT is faster by PowGt).
    // A unitary x must really lie in the cyclotomic subgroup, as the pairing's values do: long runs of
    // squarings use the compressed form of its b and c, whose decompression inverts a value of x's powers in
    // constant time.
    friend Fp12 PowFixedExponent(const Fp12& x, const Big& e);
    // The same window with that inverse in variable time too, for a public x and a public e (the set-up's N).
    friend Fp12 PowPublic(const Fp12& x, const Big& e);
    // x^e for x of GT (the subgroup of order N of the cyclotomic subgroup, where every pairing value lies)
    // marked unitary, any sign of e: e mod N split by Galbraith-Scott (arith/detail/gs.h) into four parts of a
    // quarter of the length, x^k0 (x^q)^k1 (x^(q^2))^k2 (x^(q^3))^k3 in one pass, in a time that does not depend
    // on the bits of e. A unitary value outside GT gets a wrong power: Pow serves those. A value not marked
    // unitary takes Pow.
    friend Fp12 PowGt(const Fp12& x, const Big& e);
    // The same power for an exponent modulo N held in Fr, with nothing that depends on its value, not even its
    // length: the form for secret exponents. Only whether e is 0 (the result is then 1) is made public.
    friend Fp12 PowGt(const Fp12& x, const Fr& e);
    void Wipe();
    // z <- x where mask is all ones, z unchanged where it is zero (values and flags), without branches.
    static void Select(Fp12& z, const Fp12& x, std::uint64_t mask);

private:
    // The product x *= y for y a different object (Karatsuba with the sparse shortcuts).
    void MulBy(const Fp12& y);
    // The same product without the shortcuts, taking the same steps for every y.
    void MulDense(const Fp12& y);
    // The constant-time power of Pow for a unitary x.
    static Fp12 PowUnitary(const Fp12& x, const Big& k, bool invert);
    // The split power of PowGt for 0 < k < N given by its limbs, little-endian.
    static Fp12 PowSplit(const Fp12& x, const std::uint64_t (&k)[4]);
    // The inverse of Inverse and InversePublic, the norm inverted by Fp4::Inverse or Fp4::InversePublic.
    static Fp12 InverseOf(const Fp12& x, Fp4 (Fp4::*invertNorm)() const);
    // The three squarings of x *= x.
    void SquareCyclotomic();
    void SquareMiller();
    void SquareExact();

    Fp4 m_a, m_b, m_c;
    bool m_unitary = false;
    bool m_miller = false;
};

} // namespace quorvane
