// SPDX-License-Identifier: Apache-2.0
#pragma once
// ECn2T<C>: point of the sextic twist of the curve of C (arith/curve.h) over Fp2, y^2 = x^3 + a x + b' with
// b' = b i for the M-type twist and b' = b / i for the D-type twist, as C::kTwist says; b' is a compile-time
// constant of the type. Jacobian coordinates with the same markers as ECnT. The SM9 instantiation is ECn2
// (arith/ecn2.h).
// Timing: as for ECnT, Multiply, MultiplyG2, Normalise, NormaliseAll and Select take a time that does not
// depend on the scalar or the coordinates; the additions, AddWithLine, Double, Equal and Set branch on the
// markers and on equal points.
#include <type_traits>

#include "arith/big.h"
#include "arith/curve.h"
#include "arith/detail/jacobian.h"
#include "arith/detail/montgomery_portable.h"
#include "arith/ecnt.h"
#include "arith/fp2t.h"

namespace quorvane {

namespace arith {

namespace detail {

// b' of the twist of C at compile time: b i (M-type), or b / i = b i / i^2 = -(b / 2) i (D-type), with
// 1/2 = (q + 1)/2.
template <class C> constexpr Fp2T<typename C::Field> TwistCoefficientB() {
    using F = typename C::Field;
    using Fp = FpT<F>;
    constexpr Fp b = ECnT<C>::kB;
    if constexpr (C::kTwist == Twist::SexticM) {
        return Fp2T<F>(Fp::Zero(), b);
    } else {
        Limbs4 half = ShiftRightLimbs(FieldConstants<F>::kQ, 1);
        for (std::uint64_t& limb : half) {
            if (++limb != 0) {
                break;
            }
        }
        const Limbs4 halfMont = ToMontgomeryPortable<F>(half);
        Limbs4 product{}, negated{};
        MontgomeryMulPortable<F>(product.data(), b.Limbs(), halfMont.data());
        ModNegPortable<F>(negated.data(), product.data());
        return Fp2T<F>(Fp::Zero(), Fp::FromMontgomeryLimbs(negated.data()));
    }
}

} // namespace detail

template <class C> class ECn2T {
public:
    using Curve = C;
    using Fp = FpT<typename C::Field>;
    using Fp2 = Fp2T<typename C::Field>;

    static constexpr Twist kTwist = C::kTwist;
    // The coefficients of the twist: a (in Fp) and b'.
    static constexpr Fp2 kA = Fp2(ECnT<C>::kA);
    static constexpr Fp2 kB = detail::TwistCoefficientB<C>();
    static constexpr bool kAIsZero = ECnT<C>::kAIsZero;

    ECn2T() = default; // the point at infinity

    // Sets the point from affine coordinates after checking the twist equation. When the check fails
    // the point is left as it was and false is returned.
    [[nodiscard]] bool Set(const Fp2& x, const Fp2& y);
    // Affine coordinates (normalises in place); the point at infinity reads as 0, 0.
    void Get(Fp2& x, Fp2& y);
    void Normalise();
    // Normalises points[0 .. count) with one inversion per sixteen points (Montgomery's trick).
    static void NormaliseAll(ECn2T* points, int count) {
        detail::NormaliseMany<Fp2>(count, [points](int i) -> detail::Jacobian<Fp2>& { return points[i].m_p; });
    }
    // Projective coordinates as stored (Z = 1 when normalised).
    void GetProjective(Fp2& x, Fp2& y, Fp2& z) const;
    // Sets X, Y, Z directly; the point is marked normalised when z = 1, general otherwise (z = 0, the Jacobian
    // form of the point at infinity, marks it infinity).
    void SetProjective(const Fp2& x, const Fp2& y, const Fp2& z);
    const Fp2& Z() const { return m_p.z; }

    bool IsInfinity() const { return m_p.marker == PointMarker::Infinity; }
    PointMarker Marker() const { return m_p.marker; }

    // this <- this + b, where b is this same object (a doubling) or a normalised point, returning
    // whether it doubled (b is this object or equal to it) and the line parameters. With (X, Y, Z) this
    // point before the call and Z3 its Z after it:
    //   doubling:                      lambda = 3 X^2 (+ a Z^4 if a != 0), extra = 2 Y^2, Z3 = 2 Y Z;
    //   addition of b = (X2, Y2, 1):   lambda = Y2 Z^3 - Y, Z3 = Z (X2 Z^2 - X); extra is not set.
    // If b is at infinity this point is unchanged; if this point is at infinity it becomes a copy of b;
    // if the sum is the point at infinity this point becomes the point at infinity. None of these doubles.
    bool AddWithLine(const ECn2T& b, Fp2& lambda, Fp2& extra);

    ECn2T& operator+=(const ECn2T& other);
    ECn2T& operator-=(const ECn2T& other);
    friend ECn2T operator+(ECn2T a, const ECn2T& b) { return a += b; }
    friend ECn2T operator-(ECn2T a, const ECn2T& b) { return a -= b; }
    ECn2T operator-() const;
    void Double();
    // [k]Q for any sign of k; [0]Q and [k]O are the point at infinity. The time does not depend on the bits of
    // k, only on its length (at least 256 bits): the scalar may be secret.
    static ECn2T Multiply(const Big& k, const ECn2T& q);
    friend ECn2T operator*(const Big& k, const ECn2T& q) { return Multiply(k, q); }
    // [k]Q for Q of G2 (the subgroup of order N of the SM9 twist) only, any sign of k: k mod N split by
    // Galbraith-Scott (arith/detail/gs.h) into four parts of a quarter of the length, [k0]Q + [k1]psi(Q) +
    // [k2]psi^2(Q) + [k3]psi^3(Q) in one pass, in a time that does not depend on the bits of k. For a point of
    // the twist outside G2 psi is not [q mod N] and the result is wrong: Multiply serves those.
    static ECn2T MultiplyG2(const Big& k, const ECn2T& q);
    // The same split for a scalar k modulo N held in Fr, with nothing that depends on the value, not even its
    // length: the form for secret scalars. Only whether k is 0 (the result is then the point at infinity) is
    // made public.
    static ECn2T MultiplyG2(const FpT<SM9Fr>& k, const ECn2T& q);
    // psi(Q), the q-power Frobenius on the SM9 twist: (X^-2 conj(x), X^-3 conj(y)) in affine coordinates, the
    // same on X and Y with Z conjugated in Jacobian ones (X the Frobenius constant, arith/sm9_params.h). On G2
    // it is [q mod N] = [6t^2].
    ECn2T Frobenius() const;
    // Whether the point lies in G2 (the point at infinity does): psi(Q) = [6t^2]Q, one psi and a product by
    // the 128-bit constant 6t^2 instead of [N]Q = O over 256 bits. The proof is above the definition. The
    // operations done depend only on the constant for a point of G2; for any other point they may depend on it.
    bool InG2() const;
    static bool Equal(const ECn2T& a, const ECn2T& b);
    friend bool operator==(const ECn2T& a, const ECn2T& b) { return Equal(a, b); }
    void Wipe();
    // z <- x where mask is all ones, z unchanged where it is zero (coordinates and marker), without branches.
    static void Select(ECn2T& z, const ECn2T& x, std::uint64_t mask) { detail::Select(z.m_p, x.m_p, mask); }

private:
    // [k]Q for 0 < k < N given by its limbs, little-endian, and Q of G2 not at infinity.
    static ECn2T MultiplyG2Reduced(const std::uint64_t (&k)[4], const ECn2T& q);

    detail::Jacobian<Fp2> m_p;
};

template <class C> bool ECn2T<C>::Set(const Fp2& x, const Fp2& y) {
    if (!detail::OnCurve(x, y, kA, kB)) {
        return false;
    }
    m_p.x = x;
    m_p.y = y;
    m_p.z = Fp2::One();
    m_p.marker = PointMarker::Normalised;
    return true;
}

template <class C> void ECn2T<C>::Get(Fp2& x, Fp2& y) {
    if (m_p.marker == PointMarker::Infinity) {
        x = Fp2();
        y = Fp2();
        return;
    }
    Normalise();
    x = m_p.x;
    y = m_p.y;
}

template <class C> void ECn2T<C>::Normalise() {
    detail::Normalise(m_p);
}

template <class C> void ECn2T<C>::GetProjective(Fp2& x, Fp2& y, Fp2& z) const {
    x = m_p.x;
    y = m_p.y;
    z = m_p.z;
}

// Z = 0 is the Jacobian form of the point at infinity, so such a point is marked infinity.
template <class C> void ECn2T<C>::SetProjective(const Fp2& x, const Fp2& y, const Fp2& z) {
    m_p.x = x;
    m_p.y = y;
    m_p.z = z;
    if (z.IsOne()) {
        m_p.marker = PointMarker::Normalised;
    } else if (z.IsZero()) {
        m_p.x = Fp2();
        m_p.y = Fp2::One();
        m_p.marker = PointMarker::Infinity;
    } else {
        m_p.marker = PointMarker::General;
    }
}

template <class C> bool ECn2T<C>::AddWithLine(const ECn2T& b, Fp2& lambda, Fp2& extra) {
    detail::Jacobian<Fp2> p = m_p;
    bool doubled = false;
    if (&b == this) {
        if (p.marker == PointMarker::Infinity) {
            return false;
        }
        detail::Double(p, kA, kAIsZero, &lambda, &extra);
        doubled = p.marker != PointMarker::Infinity;
    } else {
        detail::Jacobian<Fp2> q = b.m_p;
        // The line parameters are defined for a normalised b.
        detail::Normalise(q);
        doubled = detail::Add(p, q, kA, kAIsZero, &lambda, &extra) == detail::AddOutcome::Doubled;
    }
    m_p = p;
    return doubled;
}

template <class C> ECn2T<C>& ECn2T<C>::operator+=(const ECn2T& other) {
    // A copy, so that adding a point to itself reads the operand before the sum overwrites it.
    const detail::Jacobian<Fp2> q = other.m_p;
    detail::Add(m_p, q, kA, kAIsZero);
    return *this;
}

template <class C> ECn2T<C>& ECn2T<C>::operator-=(const ECn2T& other) {
    return *this += -other;
}

template <class C> ECn2T<C> ECn2T<C>::operator-() const {
    ECn2T r(*this);
    detail::Negate(r.m_p);
    return r;
}

template <class C> void ECn2T<C>::Double() {
    detail::Double(m_p, kA, kAIsZero);
}

template <class C> ECn2T<C> ECn2T<C>::Multiply(const Big& k, const ECn2T& q) {
    detail::Jacobian<Fp2> product = detail::ScalarMul(k, q.m_p, kA, kAIsZero);
    ECn2T r;
    r.m_p = product;
    // The multiple of a secret scalar stays only in the result.
    detail::Wipe(product);
    return r;
}

namespace detail {

// psi on Jacobian coordinates: (X, Y, Z) -> (X^-2 conj(X), X^-3 conj(Y), conj(Z)); a normalised point stays
// normalised.
template <class F> void TwistFrobenius(Jacobian<F>& p) {
    using Fp = typename F::Fp;
    static constexpr Fp kTwistX = Fp::FromPlainLimbs(SM9Frobenius::kTwistX);
    static constexpr Fp kTwistY = Fp::FromPlainLimbs(SM9Frobenius::kTwistY);
    if (p.marker == PointMarker::Infinity) {
        return;
    }
    F::Conj(p.x, p.x);
    F::MulFp(p.x, p.x, kTwistX);
    F::Conj(p.y, p.y);
    F::MulFp(p.y, p.y, kTwistY);
    F::Conj(p.z, p.z);
}

} // namespace detail

template <class C> ECn2T<C> ECn2T<C>::Frobenius() const {
    static_assert(std::is_same_v<C, SM9Curve>, "the Frobenius constants are those of the SM9 twist");
    ECn2T r(*this);
    detail::TwistFrobenius(r.m_p);
    return r;
}

// The membership test psi(Q) = [lambda]Q, lambda = 6t^2 = tr - 1 = q mod N (tr = 6t^2 + 1 the trace of
// Frobenius, N = q + 1 - tr):
// - psi = phi^-1 pi_q phi, with phi the twist isomorphism to the curve over Fp12 and pi_q the q-power
//   Frobenius, is an endomorphism of the twist over Fp2 with pi_q's characteristic polynomial:
//   psi^2 - [tr] psi + [q] = 0.
// - If psi(Q) = [lambda]Q, then psi^2(Q) = [lambda^2]Q and O = [lambda^2 - tr lambda + q]Q =
//   [(tr - 1)^2 - tr (tr - 1) + q]Q = [q + 1 - tr]Q = [N]Q.
// - The twist has N (2q - N) points over Fp2 and N does not divide 2q - N (2q - N = 2(tr - 1) mod N, and
//   0 < 2(tr - 1) < N), so its points of order dividing N form one cyclic group of order N: G2. So the test
//   accepts only points of G2.
// - On G2, psi acts as a root of x^2 - tr x + q modulo N, 1 or q mod N; it is q mod N because phi(G2) is the
//   q-eigenspace of pi_q (the trace-zero subgroup). So every point of G2 passes.
// tests/core/test_g2_membership.cpp checks each step: the characteristic polynomial, the group order, psi(P2) =
// [lambda]P2, and agreement with [N]Q = O on points in and out of G2.
template <class C> bool ECn2T<C>::InG2() const {
    static_assert(std::is_same_v<C, SM9Curve>, "the Frobenius constants are those of the SM9 twist");
    if (IsInfinity()) {
        return true;
    }
    detail::Jacobian<Fp2> base = m_p;
    detail::Normalise(base);
    // [lambda]Q by double-and-add over the bits of the constant, top bit first: for Q of order N no step meets
    // equal points or infinity (every partial multiple is below lambda < N).
    const Limbs4& lambda = detail::GsConstants::kLambda;
    int top = 255;
    while (((lambda[top / 64] >> (top % 64)) & 1) == 0) {
        --top;
    }
    detail::Jacobian<Fp2> multiple = base;
    for (int bit = top - 1; bit >= 0; --bit) {
        detail::Double(multiple, kA, kAIsZero);
        if (((lambda[bit / 64] >> (bit % 64)) & 1) != 0) {
            detail::Add(multiple, base, kA, kAIsZero);
        }
    }
    detail::TwistFrobenius(base);
    const bool member = detail::Equal(multiple, base);
    detail::Wipe(multiple);
    detail::Wipe(base);
    return member;
}

// Every point of G2 has order N, so [k]Q = [k mod N]Q.
template <class C> ECn2T<C> ECn2T<C>::MultiplyG2(const Big& k, const ECn2T& q) {
    std::uint64_t limbs[4];
    // k mod N in constant time: k may be secret (GMP's residue is variable-time).
    FpT<SM9Fr>::ReduceToPlainLimbs(k, limbs);
    ECn2T r;
    if ((limbs[0] | limbs[1] | limbs[2] | limbs[3]) != 0 && !q.IsInfinity()) {
        r = MultiplyG2Reduced(limbs, q);
    }
    SecureWipe(limbs);
    return r;
}

template <class C> ECn2T<C> ECn2T<C>::MultiplyG2(const FpT<SM9Fr>& k, const ECn2T& q) {
    return detail::MultiplyByFr(k, q, [&q](const std::uint64_t(&limbs)[4]) { return MultiplyG2Reduced(limbs, q); });
}

template <class C> ECn2T<C> ECn2T<C>::MultiplyG2Reduced(const std::uint64_t (&k)[4], const ECn2T& q) {
    static_assert(std::is_same_v<C, SM9Curve>, "the Galbraith-Scott constants are those of the SM9 curve");
    static_assert(kAIsZero, "the split's table lives on an isomorphic curve, which keeps a = 0 only");
    std::uint64_t parts[4][4], negative[4];
    detail::GsSplit(k, parts, negative);
    // X_j = +-psi^j(Q), with the sign of k_j by a mask.
    detail::Jacobian<Fp2> bases[4];
    bases[0] = q.m_p;
    detail::Normalise(bases[0]);
    for (int j = 1; j < 4; ++j) {
        bases[j] = bases[j - 1];
        detail::TwistFrobenius(bases[j]);
    }
    for (int j = 0; j < 4; ++j) {
        Fp2 minusY;
        Fp2::Neg(minusY, bases[j].y);
        Fp2::Select(bases[j].y, minusY, negative[j]);
    }
    detail::Jacobian<Fp2> product = detail::ScalarMulSplit4(parts, bases);
    ECn2T r;
    r.m_p = product;
    detail::Wipe(product);
    for (detail::Jacobian<Fp2>& b : bases) {
        detail::Wipe(b);
    }
    SecureWipe(parts);
    return r;
}

template <class C> bool ECn2T<C>::Equal(const ECn2T& a, const ECn2T& b) {
    return detail::Equal(a.m_p, b.m_p);
}

template <class C> void ECn2T<C>::Wipe() {
    detail::Wipe(m_p);
    m_p.marker = PointMarker::Infinity;
}

} // namespace arith

} // namespace quorvane
