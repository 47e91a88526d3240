// SPDX-License-Identifier: Apache-2.0
#pragma once
// ECnT<C>: point of the curve y^2 = x^3 + ax + b over Fp of the curve parameter type C (arith/curve.h), in
// Jacobian coordinates (x = X/Z^2, y = Y/Z^3) with a marker: general (Z arbitrary), normalised (Z = 1) or
// infinity. a and b are compile-time constants of the type. The SM9 instantiation is ECn (arith/ecn.h).
// Timing: Multiply (and its two forms), Normalise, NormaliseAll and Select take a time that does not depend on
// the scalar or the coordinates; the additions, Double, Equal and Set branch on the markers and on equal points
// (they serve public points, and the multiplications call them only where those cases cannot arise).
#include <type_traits>

#include "arith/big.h"
#include "arith/curve.h"
#include "arith/detail/glv.h"
#include "arith/detail/jacobian.h"
#include "arith/fpt.h"
#include "base/declassify.h"
#include "base/wipe.h"

namespace quorvane {

namespace arith {

template <class C> class ECnT {
public:
    using Curve = C;
    using Fp = FpT<typename C::Field>;

    // The coefficients in Fp, converted at compile time.
    static constexpr Fp kA = Fp::FromPlainLimbs(C::kA);
    static constexpr Fp kB = Fp::FromPlainLimbs(C::kB);
    static constexpr bool kAIsZero = kA.IsZero();
    // The same as numbers, built once.
    static const Big& CurveA();
    static const Big& CurveB();

    ECnT() = default; // the point at infinity

    // Sets the point from affine coordinates after checking the curve equation. When the check fails
    // the point becomes the point at infinity and false is returned.
    [[nodiscard]] bool Set(const Big& x, const Big& y);
    [[nodiscard]] bool Set(const Fp& x, const Fp& y);
    // The same without the check, for coordinates made from points of the curve (the entries of a table, read
    // by a masked scan), where the check would only branch on them.
    void SetOnCurve(const Fp& x, const Fp& y);
    // Affine coordinates (normalises in place); the point at infinity reads as 0, 0.
    void Get(Big& x, Big& y);
    void Get(Fp& x, Fp& y);
    void Normalise();
    // Normalises points[0 .. count) with one inversion per sixteen points (Montgomery's trick).
    static void NormaliseAll(ECnT* points, int count) {
        detail::NormaliseMany<Fp>(count, [points](int i) -> detail::Jacobian<Fp>& { return points[i].m_p; });
    }

    bool IsInfinity() const { return m_p.marker == PointMarker::Infinity; }
    PointMarker Marker() const { return m_p.marker; }

    ECnT& operator+=(const ECnT& other);
    ECnT& operator-=(const ECnT& other);
    friend ECnT operator+(ECnT a, const ECnT& b) { return a += b; }
    friend ECnT operator-(ECnT a, const ECnT& b) { return a -= b; }
    ECnT operator-() const;
    void Double();
    // [k]P for any sign of k; [0]P and [k]O are the point at infinity. The time does not depend on the bits of
    // k, only on its length (at least 256 bits): the scalar may be secret.
    static ECnT Multiply(const Big& k, const ECnT& p);
    // The constant-time window over all the bits of k (any curve), and, for the SM9 curve, the GLV split
    // [k1]P + [k2]phi(P) with k1, k2 of half the length: Multiply takes MultiplyGlv there.
    static ECnT MultiplyPlain(const Big& k, const ECnT& p);
    static ECnT MultiplyGlv(const Big& k, const ECnT& p);
    friend ECnT operator*(const Big& k, const ECnT& p) { return Multiply(k, p); }
    // [k]P on the SM9 curve for a scalar k modulo N held in Fr (every point of E(Fq) has order N): the GLV
    // split of its limbs, with nothing that depends on the value, not even its length. The form for secret
    // scalars. Only whether k is 0 (the result is then the point at infinity) is made public.
    static ECnT Multiply(const FpT<SM9Fr>& k, const ECnT& p);
    friend ECnT operator*(const FpT<SM9Fr>& k, const ECnT& p) { return Multiply(k, p); }
    // Same point (compares affine values, whatever the Z of either side).
    static bool Equal(const ECnT& a, const ECnT& b);
    friend bool operator==(const ECnT& a, const ECnT& b) { return Equal(a, b); }
    void Wipe();
    // z <- x where mask is all ones, z unchanged where it is zero (coordinates and marker), without branches.
    static void Select(ECnT& z, const ECnT& x, std::uint64_t mask) { detail::Select(z.m_p, x.m_p, mask); }

private:
    // [k]P for k < N given by its limbs, little-endian, and P not at infinity.
    static ECnT MultiplyGlvReduced(const std::uint64_t (&k)[4], const ECnT& p);

    detail::Jacobian<Fp> m_p;
};

template <class C> const Big& ECnT<C>::CurveA() {
    static const Big a = kA.ToBig();
    return a;
}

template <class C> const Big& ECnT<C>::CurveB() {
    static const Big b = kB.ToBig();
    return b;
}

template <class C> bool ECnT<C>::Set(const Big& x, const Big& y) {
    return Set(Fp(x), Fp(y));
}

template <class C> bool ECnT<C>::Set(const Fp& x, const Fp& y) {
    if (!detail::OnCurve(x, y, kA, kB)) {
        Wipe();
        return false;
    }
    SetOnCurve(x, y);
    return true;
}

template <class C> void ECnT<C>::SetOnCurve(const Fp& x, const Fp& y) {
    m_p.x = x;
    m_p.y = y;
    m_p.z = Fp::One();
    m_p.marker = PointMarker::Normalised;
}

template <class C> void ECnT<C>::Get(Big& x, Big& y) {
    Fp fx, fy;
    Get(fx, fy);
    x = fx.ToBig();
    y = fy.ToBig();
}

template <class C> void ECnT<C>::Get(Fp& x, Fp& y) {
    if (m_p.marker == PointMarker::Infinity) {
        x = Fp();
        y = Fp();
        return;
    }
    Normalise();
    x = m_p.x;
    y = m_p.y;
}

template <class C> void ECnT<C>::Normalise() {
    detail::Normalise(m_p);
}

template <class C> ECnT<C>& ECnT<C>::operator+=(const ECnT& other) {
    // A copy, so that adding a point to itself reads the operand before the sum overwrites it.
    const detail::Jacobian<Fp> q = other.m_p;
    detail::Add(m_p, q, kA, kAIsZero);
    return *this;
}

template <class C> ECnT<C>& ECnT<C>::operator-=(const ECnT& other) {
    return *this += -other;
}

template <class C> ECnT<C> ECnT<C>::operator-() const {
    ECnT r(*this);
    detail::Negate(r.m_p);
    return r;
}

template <class C> void ECnT<C>::Double() {
    detail::Double(m_p, kA, kAIsZero);
}

template <class C> ECnT<C> ECnT<C>::Multiply(const Big& k, const ECnT& p) {
    if constexpr (std::is_same_v<C, SM9Curve>) {
        return MultiplyGlv(k, p);
    }
    return MultiplyPlain(k, p);
}

template <class C> ECnT<C> ECnT<C>::MultiplyPlain(const Big& k, const ECnT& p) {
    detail::Jacobian<Fp> product = detail::ScalarMul(k, p.m_p, kA, kAIsZero);
    ECnT r;
    r.m_p = product;
    // The multiple of a secret scalar stays only in the result.
    detail::Wipe(product);
    return r;
}

// k mod N split by GLV (arith/detail/glv.h); every point of E(Fq) has order N, so [k]P = [k mod N]P.
template <class C> ECnT<C> ECnT<C>::MultiplyGlv(const Big& k, const ECnT& p) {
    static_assert(std::is_same_v<C, SM9Curve>, "the GLV constants are those of the SM9 curve");
    if (k.IsZero() || p.IsInfinity()) {
        return ECnT();
    }
    std::uint64_t limbs[4];
    // k mod N in constant time: k may be secret (GMP's residue is variable-time).
    FpT<SM9Fr>::ReduceToPlainLimbs(k, limbs);
    ECnT r = MultiplyGlvReduced(limbs, p);
    SecureWipe(limbs);
    return r;
}

namespace detail {

// [k]P for a scalar k of Fr by `multiply` of its limbs (k below N, P not at infinity). [0]P and [k]O are the
// point at infinity, which the result shows: the test of k = 0 tells nothing more.
template <class Point, class Multiply> Point MultiplyByFr(const FpT<SM9Fr>& k, const Point& p, Multiply multiply) {
    if (SM9Public(k.IsZeroMask()) != 0 || p.IsInfinity()) {
        return Point();
    }
    std::uint64_t limbs[4];
    k.ToPlainLimbs(limbs);
    Point r = multiply(limbs);
    SecureWipe(limbs);
    return r;
}

} // namespace detail

template <class C> ECnT<C> ECnT<C>::Multiply(const FpT<SM9Fr>& k, const ECnT& p) {
    static_assert(std::is_same_v<C, SM9Curve>, "the scalars of Fr are those of the SM9 curve");
    return detail::MultiplyByFr(k, p, [&p](const std::uint64_t(&limbs)[4]) { return MultiplyGlvReduced(limbs, p); });
}

template <class C> ECnT<C> ECnT<C>::MultiplyGlvReduced(const std::uint64_t (&k)[4], const ECnT& p) {
    static constexpr Fp kBeta = Fp::FromPlainLimbs(detail::GlvConstants::kBeta);
    std::uint64_t k1[4], k2[4], negative1 = 0, negative2 = 0;
    detail::GlvSplit(k, k1, negative1, k2, negative2);
    // The parts stay in limbs: as Big, a part of 0 (k below about 2^128) would take other branches of GMP.
    detail::Jacobian<Fp> product =
        detail::ScalarMulSplit(k1, negative1, k2, negative2, p.m_p, kBeta, kA, kAIsZero, 132);
    ECnT r;
    r.m_p = product;
    detail::Wipe(product);
    SecureWipe(k1);
    SecureWipe(k2);
    return r;
}

template <class C> bool ECnT<C>::Equal(const ECnT& a, const ECnT& b) {
    return detail::Equal(a.m_p, b.m_p);
}

template <class C> void ECnT<C>::Wipe() {
    detail::Wipe(m_p);
    m_p.marker = PointMarker::Infinity;
}

} // namespace arith

} // namespace quorvane
