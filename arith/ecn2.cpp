// ECn2: points of the sextic twist y^2 = x^3 + a x + b' over Fp2 in Jacobian coordinates.
#include "arith/ecn2.h"

#include "arith/detail/jacobian.h"
#include "arith/detail/state.h"

namespace {

using arith::detail::Jacobian;
using arith::detail::PointAccess;
using arith::detail::State;

ZZn2 TwistA() {
    return ZZn2(State().aFp);
}

} // namespace

bool ECn2::Set(const ZZn2& x, const ZZn2& y) {
    if (!arith::detail::OnCurve(x, y, TwistA(), State().twistB)) {
        return false;
    }
    m_x = x;
    m_y = y;
    m_z = ZZn2::One();
    m_marker = PointMarker::Normalised;
    return true;
}

void ECn2::Get(ZZn2& x, ZZn2& y) {
    if (m_marker == PointMarker::Infinity) {
        x = ZZn2();
        y = ZZn2();
        return;
    }
    Normalise();
    x = m_x;
    y = m_y;
}

void ECn2::Normalise() {
    Jacobian<ZZn2> p = PointAccess::Load(*this);
    arith::detail::Normalise(p);
    PointAccess::Store(*this, p);
}

void ECn2::GetProjective(ZZn2& x, ZZn2& y, ZZn2& z) const {
    x = m_x;
    y = m_y;
    z = m_z;
}

// Z = 0 is the Jacobian form of the point at infinity, so such a point is marked infinity.
void ECn2::SetProjective(const ZZn2& x, const ZZn2& y, const ZZn2& z) {
    m_x = x;
    m_y = y;
    m_z = z;
    if (z.IsOne()) {
        m_marker = PointMarker::Normalised;
    } else if (z.IsZero()) {
        m_x = ZZn2();
        m_y = ZZn2::One();
        m_marker = PointMarker::Infinity;
    } else {
        m_marker = PointMarker::General;
    }
}

bool ECn2::AddWithLine(const ECn2& b, ZZn2& lambda, ZZn2& extra) {
    const ZZn2 a = TwistA();
    const bool aIsZero = State().aIsZero;
    Jacobian<ZZn2> p = PointAccess::Load(*this);
    bool doubled = false;
    if (&b == this) {
        if (p.marker == PointMarker::Infinity) {
            return false;
        }
        arith::detail::Double(p, a, aIsZero, &lambda, &extra);
        doubled = p.marker != PointMarker::Infinity;
    } else {
        Jacobian<ZZn2> q = PointAccess::Load(b);
        // The line parameters are defined for a normalised b.
        arith::detail::Normalise(q);
        doubled = arith::detail::Add(p, q, a, aIsZero, &lambda, &extra) == arith::detail::AddOutcome::Doubled;
    }
    PointAccess::Store(*this, p);
    return doubled;
}

ECn2& ECn2::operator+=(const ECn2& other) {
    Jacobian<ZZn2> p = PointAccess::Load(*this);
    const Jacobian<ZZn2> q = PointAccess::Load(other);
    arith::detail::Add(p, q, TwistA(), State().aIsZero);
    PointAccess::Store(*this, p);
    return *this;
}

ECn2& ECn2::operator-=(const ECn2& other) {
    return *this += -other;
}

ECn2 ECn2::operator-() const {
    ECn2 r(*this);
    if (r.m_marker != PointMarker::Infinity) {
        ZZn2::Neg(r.m_y, r.m_y);
    }
    return r;
}

void ECn2::Double() {
    Jacobian<ZZn2> p = PointAccess::Load(*this);
    arith::detail::Double(p, TwistA(), State().aIsZero);
    PointAccess::Store(*this, p);
}

ECn2 operator*(const Big& k, const ECn2& q) {
    Jacobian<ZZn2> base = PointAccess::Load(q);
    Jacobian<ZZn2> product = arith::detail::ConstantTimeMul(k, base, TwistA(), State().aIsZero);
    ECn2 r;
    PointAccess::Store(r, product);
    // The multiple of a secret scalar stays only in the result, and the copy of the point with the frame.
    arith::detail::Wipe(product);
    arith::detail::Wipe(base);
    return r;
}

bool operator==(const ECn2& a, const ECn2& b) {
    return arith::detail::Equal(PointAccess::Load(a), PointAccess::Load(b));
}

void ECn2::Wipe() {
    m_x.Wipe();
    m_y.Wipe();
    m_z.Wipe();
    m_marker = PointMarker::Infinity;
}
