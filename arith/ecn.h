#pragma once
// ECn: point of the registered curve y^2 = x^3 + ax + b over Fp (arith/context.h), in Jacobian
// coordinates (x = X/Z^2, y = Y/Z^3) with a marker: general (Z arbitrary), normalised (Z = 1) or infinity.
#include "arith/big.h"
#include "arith/zzn.h"

namespace arith::detail {
struct PointAccess; // the arith layer's bridge to the shared Jacobian formulas
}

enum class PointMarker : int { General = 0, Normalised = 1, Infinity = 2 };

class ECn {
public:
    ECn() = default; // the point at infinity

    // Sets the point from affine coordinates after checking the curve equation. When the check fails
    // the point becomes the point at infinity and false is returned.
    [[nodiscard]] bool Set(const Big& x, const Big& y);
    [[nodiscard]] bool Set(const ZZn& x, const ZZn& y);
    // Affine coordinates (normalises in place); the point at infinity reads as 0, 0.
    void Get(Big& x, Big& y);
    void Get(ZZn& x, ZZn& y);
    void Normalise();

    bool IsInfinity() const { return m_marker == PointMarker::Infinity; }
    PointMarker Marker() const { return m_marker; }

    ECn& operator+=(const ECn& other);
    ECn& operator-=(const ECn& other);
    friend ECn operator+(ECn a, const ECn& b) { return a += b; }
    friend ECn operator-(ECn a, const ECn& b) { return a -= b; }
    ECn operator-() const;
    void Double();
    // [k]P for any sign of k; [0]P and [k]O are the point at infinity. The time does not depend on the bits of
    // k, only on its length (at least 256 bits): the scalar may be secret.
    friend ECn operator*(const Big& k, const ECn& p);
    // Same point (compares affine values, whatever the Z of either side).
    friend bool operator==(const ECn& a, const ECn& b);
    void Wipe();

private:
    friend struct arith::detail::PointAccess;
    ZZn m_x, m_y, m_z;
    PointMarker m_marker = PointMarker::Infinity;
};
