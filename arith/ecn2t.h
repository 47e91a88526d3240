#pragma once
// ECn2T<C>: point of the sextic twist of the curve of C (arith/curve.h) over Fp2, y^2 = x^3 + a x + b' with
// b' = b i for the M-type twist and b' = b / i for the D-type twist, as C::kTwist says; b' is a compile-time
// constant of the type. Jacobian coordinates with the same markers as ECnT. The SM9 instantiation is ECn2
// (arith/ecn2.h).
#include "arith/big.h"
#include "arith/curve.h"
#include "arith/detail/jacobian.h"
#include "arith/detail/montgomery_portable.h"
#include "arith/ecnt.h"
#include "arith/fp2t.h"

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
    static bool Equal(const ECn2T& a, const ECn2T& b);
    friend bool operator==(const ECn2T& a, const ECn2T& b) { return Equal(a, b); }
    void Wipe();

private:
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
    detail::Jacobian<Fp2> product = detail::ConstantTimeMul(k, q.m_p, kA, kAIsZero);
    ECn2T r;
    r.m_p = product;
    // The multiple of a secret scalar stays only in the result.
    detail::Wipe(product);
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
