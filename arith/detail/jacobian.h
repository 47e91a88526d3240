#pragma once
// Jacobian point formulas shared by ECn (over Fp) and ECn2 (over Fp2), for the arith layer's .cpp files.
// A point is (X, Y, Z) with x = X/Z^2, y = Y/Z^3 and a marker; Z is 1 when the marker says normalised, and
// the coordinates of a point at infinity are (0, 1, 0).
#include "arith/ecn.h"
#include "arith/ecn2.h"

namespace arith::detail {

template <class F> struct Jacobian {
    F x, y, z;
    PointMarker marker = PointMarker::Infinity;

    void SetInfinity() {
        x = F();
        y = F::One();
        z = F();
        marker = PointMarker::Infinity;
    }
};

// Moves the coordinates of ECn and ECn2 in and out of the shared form.
struct PointAccess {
    static Jacobian<ZZn> Load(const ECn& p) { return {p.m_x, p.m_y, p.m_z, p.m_marker}; }
    static Jacobian<ZZn2> Load(const ECn2& p) { return {p.m_x, p.m_y, p.m_z, p.m_marker}; }
    template <class P, class F> static void Store(P& p, const Jacobian<F>& j) {
        p.m_x = j.x;
        p.m_y = j.y;
        p.m_z = j.z;
        p.m_marker = j.marker;
    }
};

// Doubling for y^2 = x^3 + a x + b:
//   M = 3 X^2 + a Z^4, E = 2 Y^2, S = 2 X E (= 4 X Y^2),
//   X3 = M^2 - 2 S, Y3 = M (S - X3) - 2 E^2 (= 8 Y^4), Z3 = 2 Y Z.
// Four squarings and three products (a = 0); forming S as a product saves the additions of the
// (X + Y^2)^2 - X^2 - Y^4 form, which cost more here than the product does. When lambda and extra are given
// they receive M and E (the tangent of the pairing's line function). A point with Y = 0 has order 2 and
// doubles to the point at infinity.
template <class F> void Double(Jacobian<F>& p, const F& a, bool aIsZero, F* lambda = nullptr, F* extra = nullptr) {
    if (p.marker == PointMarker::Infinity) {
        return;
    }
    if (p.y.IsZero()) {
        p.SetInfinity();
        return;
    }
    const bool normalised = p.marker == PointMarker::Normalised;
    F m, e, s, t;
    // M = 3 X^2 + a Z^4
    F::Sqr(t, p.x);
    F::Add(m, t, t);
    F::Add(m, m, t);
    if (!aIsZero) {
        if (normalised) {
            F::Add(m, m, a);
        } else {
            F::Sqr(t, p.z);
            F::Sqr(t, t);
            F::Mul(t, t, a);
            F::Add(m, m, t);
        }
    }
    // E = 2 Y^2, S = 2 X E
    F::Sqr(e, p.y);
    F::Add(e, e, e);
    F::Mul(s, p.x, e);
    F::Add(s, s, s);
    if (lambda != nullptr) {
        *lambda = m;
    }
    if (extra != nullptr) {
        *extra = e;
    }
    // Z3 = 2 Y Z
    if (normalised) {
        F::Add(p.z, p.y, p.y);
    } else {
        F::Mul(p.z, p.y, p.z);
        F::Add(p.z, p.z, p.z);
    }
    // X3 = M^2 - 2 S
    F::Sqr(t, m);
    F::Sub(t, t, s);
    F::Sub(p.x, t, s);
    // Y3 = M (S - X3) - 2 E^2
    F::Sub(s, s, p.x);
    F::Mul(s, s, m);
    F::Sqr(e, e);
    F::Add(e, e, e);
    F::Sub(p.y, s, e);
    p.marker = PointMarker::General;
}

enum class AddOutcome { Added, Doubled, Infinity, Unchanged, Copied };

// p <- p + q for a point q distinct from p (q may equal p in value). With U1 = X1 Z2^2, U2 = X2 Z1^2,
// S1 = Y1 Z2^3, S2 = Y2 Z1^3, H = U2 - U1, R = S2 - S1:
//   X3 = R^2 - H^3 - 2 U1 H^2, Y3 = R (U1 H^2 - X3) - S1 H^3, Z3 = Z1 Z2 H.
// A normalised operand skips its Z powers (the mixed addition). When lambda is given it receives R; for a
// normalised q that is Y2 Z1^3 - Y1, and Z3 = Z1 (X2 Z1^2 - X1).
template <class F>
AddOutcome Add(Jacobian<F>& p, const Jacobian<F>& q, const F& a, bool aIsZero, F* lambda = nullptr,
               F* extra = nullptr) {
    if (q.marker == PointMarker::Infinity) {
        return AddOutcome::Unchanged;
    }
    if (p.marker == PointMarker::Infinity) {
        p = q;
        return AddOutcome::Copied;
    }
    const bool pNorm = p.marker == PointMarker::Normalised;
    const bool qNorm = q.marker == PointMarker::Normalised;
    F u1, u2, s1, s2, z1z1, z2z2, t;
    if (qNorm) {
        u1 = p.x;
        s1 = p.y;
    } else {
        F::Sqr(z2z2, q.z);
        F::Mul(u1, p.x, z2z2);
        F::Mul(t, q.z, z2z2);
        F::Mul(s1, p.y, t);
    }
    if (pNorm) {
        u2 = q.x;
        s2 = q.y;
    } else {
        F::Sqr(z1z1, p.z);
        F::Mul(u2, q.x, z1z1);
        F::Mul(t, p.z, z1z1);
        F::Mul(s2, q.y, t);
    }
    F h, r;
    F::Sub(h, u2, u1);
    F::Sub(r, s2, s1);
    if (h.IsZero()) {
        if (r.IsZero()) {
            Double(p, a, aIsZero, lambda, extra);
            return p.marker == PointMarker::Infinity ? AddOutcome::Infinity : AddOutcome::Doubled;
        }
        p.SetInfinity();
        return AddOutcome::Infinity;
    }
    if (lambda != nullptr) {
        *lambda = r;
    }
    F hh, hhh, v;
    F::Sqr(hh, h);
    F::Mul(hhh, hh, h);
    F::Mul(v, u1, hh);
    // X3 = R^2 - H^3 - 2 V
    F::Sqr(t, r);
    F::Sub(t, t, hhh);
    F::Sub(t, t, v);
    F::Sub(p.x, t, v);
    // Y3 = R (V - X3) - S1 H^3
    F::Sub(v, v, p.x);
    F::Mul(v, v, r);
    F::Mul(hhh, hhh, s1);
    F::Sub(p.y, v, hhh);
    // Z3 = Z1 Z2 H
    if (pNorm && qNorm) {
        p.z = h;
    } else if (pNorm) {
        F::Mul(p.z, q.z, h);
    } else if (qNorm) {
        F::Mul(p.z, p.z, h);
    } else {
        F::Mul(p.z, p.z, q.z);
        F::Mul(p.z, p.z, h);
    }
    p.marker = PointMarker::General;
    return AddOutcome::Added;
}

template <class F> void Negate(Jacobian<F>& p) {
    if (p.marker != PointMarker::Infinity) {
        F::Neg(p.y, p.y);
    }
}

template <class F> void Normalise(Jacobian<F>& p) {
    if (p.marker != PointMarker::General) {
        return;
    }
    const F zi = p.z.Inverse();
    F zi2, zi3;
    F::Sqr(zi2, zi);
    F::Mul(zi3, zi2, zi);
    F::Mul(p.x, p.x, zi2);
    F::Mul(p.y, p.y, zi3);
    p.z = F::One();
    p.marker = PointMarker::Normalised;
}

// Same affine point: X1 Z2^2 = X2 Z1^2 and Y1 Z2^3 = Y2 Z1^3.
template <class F> bool Equal(const Jacobian<F>& p, const Jacobian<F>& q) {
    const bool pInf = p.marker == PointMarker::Infinity;
    const bool qInf = q.marker == PointMarker::Infinity;
    if (pInf || qInf) {
        return pInf && qInf;
    }
    F z1z1, z2z2, l, r;
    F::Sqr(z1z1, p.z);
    F::Sqr(z2z2, q.z);
    F::Mul(l, p.x, z2z2);
    F::Mul(r, q.x, z1z1);
    if (!(l == r)) {
        return false;
    }
    F::Mul(z1z1, z1z1, p.z);
    F::Mul(z2z2, z2z2, q.z);
    F::Mul(l, p.y, z2z2);
    F::Mul(r, q.y, z1z1);
    return l == r;
}

// y^2 = x^3 + a x + b for affine x, y.
template <class F> bool OnCurve(const F& x, const F& y, const F& a, const F& b) {
    F lhs, rhs, t;
    F::Sqr(lhs, y);
    F::Sqr(rhs, x);
    F::Add(rhs, rhs, a);
    F::Mul(rhs, rhs, x);
    F::Add(rhs, rhs, b);
    return lhs == rhs;
}

// Normalises the points of `points` that are general with one field inversion (Montgomery's trick): with
// prefix products c_j = Z_1 ... Z_j, the inverse of c_n is walked back to give every 1/Z_j in three products.
template <class F> void NormaliseBatch(Jacobian<F>* points, int count) {
    constexpr int kMax = 16;
    F prefix[kMax];
    int index[kMax];
    int n = 0;
    for (int j = 0; j < count && n < kMax; ++j) {
        if (points[j].marker != PointMarker::General) {
            continue;
        }
        index[n] = j;
        if (n == 0) {
            prefix[0] = points[j].z;
        } else {
            F::Mul(prefix[n], prefix[n - 1], points[j].z);
        }
        ++n;
    }
    if (n == 0) {
        return;
    }
    F inverse = prefix[n - 1].Inverse();
    for (int k = n - 1; k >= 0; --k) {
        Jacobian<F>& p = points[index[k]];
        F zi;
        if (k > 0) {
            F::Mul(zi, inverse, prefix[k - 1]);
            F::Mul(inverse, inverse, p.z);
        } else {
            zi = inverse;
        }
        F zi2, zi3;
        F::Sqr(zi2, zi);
        F::Mul(zi3, zi2, zi);
        F::Mul(p.x, p.x, zi2);
        F::Mul(p.y, p.y, zi3);
        p.z = F::One();
        p.marker = PointMarker::Normalised;
    }
}

// [k]P with a fixed 4-bit window: T[j] = [j]P for j = 0..15, normalised together so that every addition of
// the main loop is a mixed one, then for each 4-bit digit of |k| from the top, four doublings and one
// addition of T[digit]. The sequence of doublings and additions depends only on the bit length of |k|, not
// on its bits.
template <class F> Jacobian<F> WindowMul(const Big& k, const Jacobian<F>& p, const F& a, bool aIsZero) {
    Jacobian<F> result;
    result.SetInfinity();
    if (k.IsZero() || p.marker == PointMarker::Infinity) {
        return result;
    }
    Jacobian<F> table[16];
    table[0].SetInfinity();
    table[1] = p;
    Normalise(table[1]);
    for (int j = 2; j < 16; ++j) {
        table[j] = table[j - 1];
        Add(table[j], table[1], a, aIsZero);
    }
    NormaliseBatch(table + 2, 14);
    const int windows = (k.Bits() + 3) / 4;
    for (int w = windows - 1; w >= 0; --w) {
        for (int d = 0; d < 4; ++d) {
            Double(result, a, aIsZero);
        }
        const int digit = (k.Bit(4 * w) ? 1 : 0) | (k.Bit(4 * w + 1) ? 2 : 0) | (k.Bit(4 * w + 2) ? 4 : 0) |
                          (k.Bit(4 * w + 3) ? 8 : 0);
        Add(result, table[digit], a, aIsZero);
    }
    if (k.Sign() < 0) {
        Negate(result);
    }
    return result;
}

} // namespace arith::detail
