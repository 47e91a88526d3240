// ECn: points of y^2 = x^3 + ax + b over Fp in Jacobian coordinates.
#include "arith/ecn.h"

#include "arith/detail/jacobian.h"
#include "arith/detail/state.h"

namespace {

using arith::detail::Jacobian;
using arith::detail::PointAccess;
using arith::detail::State;

} // namespace

bool ECn::Set(const Big& x, const Big& y) {
    return Set(ZZn(x), ZZn(y));
}

bool ECn::Set(const ZZn& x, const ZZn& y) {
    if (!arith::detail::OnCurve(x, y, State().aFp, State().bFp)) {
        Wipe();
        return false;
    }
    m_x = x;
    m_y = y;
    m_z = ZZn::One();
    m_marker = PointMarker::Normalised;
    return true;
}

void ECn::Get(Big& x, Big& y) {
    ZZn fx, fy;
    Get(fx, fy);
    x = fx.ToBig();
    y = fy.ToBig();
}

void ECn::Get(ZZn& x, ZZn& y) {
    if (m_marker == PointMarker::Infinity) {
        x = ZZn();
        y = ZZn();
        return;
    }
    Normalise();
    x = m_x;
    y = m_y;
}

void ECn::Normalise() {
    Jacobian<ZZn> p = PointAccess::Load(*this);
    arith::detail::Normalise(p);
    PointAccess::Store(*this, p);
}

ECn& ECn::operator+=(const ECn& other) {
    Jacobian<ZZn> p = PointAccess::Load(*this);
    Jacobian<ZZn> q = PointAccess::Load(other);
    arith::detail::Add(p, q, State().aFp, State().aIsZero);
    PointAccess::Store(*this, p);
    return *this;
}

ECn& ECn::operator-=(const ECn& other) {
    return *this += -other;
}

ECn ECn::operator-() const {
    ECn r(*this);
    if (r.m_marker != PointMarker::Infinity) {
        ZZn::Neg(r.m_y, r.m_y);
    }
    return r;
}

void ECn::Double() {
    Jacobian<ZZn> p = PointAccess::Load(*this);
    arith::detail::Double(p, State().aFp, State().aIsZero);
    PointAccess::Store(*this, p);
}

ECn operator*(const Big& k, const ECn& p) {
    Jacobian<ZZn> base = PointAccess::Load(p);
    Jacobian<ZZn> product = arith::detail::ConstantTimeMul(k, base, State().aFp, State().aIsZero);
    ECn r;
    PointAccess::Store(r, product);
    // The multiple of a secret scalar stays only in the result, and the copy of the point (a private key
    // when signing) goes with the frame.
    arith::detail::Wipe(product);
    arith::detail::Wipe(base);
    return r;
}

bool operator==(const ECn& a, const ECn& b) {
    Jacobian<ZZn> p = PointAccess::Load(a);
    Jacobian<ZZn> q = PointAccess::Load(b);
    return arith::detail::Equal(p, q);
}

void ECn::Wipe() {
    m_x.Wipe();
    m_y.Wipe();
    m_z.Wipe();
    m_marker = PointMarker::Infinity;
}
