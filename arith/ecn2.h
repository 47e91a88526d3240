#pragma once
// ECn2: point of the sextic twist of the registered curve over Fp2, y^2 = x^3 + a x + b' with
// b' = b i for the M-type twist and b' = b / i for the D-type twist (arith/context.h selects which).
// Jacobian coordinates with the same markers as ECn.
#include "arith/ecn.h"
#include "arith/zzn2.h"

class ECn2 {
public:
    ECn2() = default; // the point at infinity

    // Sets the point from affine coordinates after checking the twist equation. When the check fails
    // the point is left as it was and false is returned.
    [[nodiscard]] bool Set(const ZZn2& x, const ZZn2& y);
    // Affine coordinates (normalises in place); the point at infinity reads as 0, 0.
    void Get(ZZn2& x, ZZn2& y);
    void Normalise();
    // Projective coordinates as stored (Z = 1 when normalised).
    void GetProjective(ZZn2& x, ZZn2& y, ZZn2& z) const;
    // Sets X, Y, Z directly; the point is marked normalised when z = 1, general otherwise (z = 0, the Jacobian
    // form of the point at infinity, marks it infinity).
    void SetProjective(const ZZn2& x, const ZZn2& y, const ZZn2& z);
    const ZZn2& Z() const { return m_z; }

    bool IsInfinity() const { return m_marker == PointMarker::Infinity; }
    PointMarker Marker() const { return m_marker; }

    // this <- this + b, where b is this same object (a doubling) or a normalised point, returning
    // whether it doubled (b is this object or equal to it) and the line parameters. With (X, Y, Z) this
    // point before the call and Z3 its Z after it:
    //   doubling:                      lambda = 3 X^2 (+ a Z^4 if a != 0), extra = 2 Y^2, Z3 = 2 Y Z;
    //   addition of b = (X2, Y2, 1):   lambda = Y2 Z^3 - Y, Z3 = Z (X2 Z^2 - X); extra is not set.
    // If b is at infinity this point is unchanged; if this point is at infinity it becomes a copy of b;
    // if the sum is the point at infinity this point becomes the point at infinity. None of these doubles.
    bool AddWithLine(const ECn2& b, ZZn2& lambda, ZZn2& extra);

    ECn2& operator+=(const ECn2& other);
    ECn2& operator-=(const ECn2& other);
    friend ECn2 operator+(ECn2 a, const ECn2& b) { return a += b; }
    friend ECn2 operator-(ECn2 a, const ECn2& b) { return a -= b; }
    ECn2 operator-() const;
    void Double();
    // [k]Q for any sign of k; [0]Q and [k]O are the point at infinity. The time does not depend on the bits of
    // k, only on its length (at least 256 bits): the scalar may be secret.
    friend ECn2 operator*(const Big& k, const ECn2& q);
    friend bool operator==(const ECn2& a, const ECn2& b);
    void Wipe();

private:
    friend struct arith::detail::PointAccess;
    ZZn2 m_x, m_y, m_z;
    PointMarker m_marker = PointMarker::Infinity;
};
