// The R-ate pairing of GM/T 0044-2016 on the BN curve E: y^2 = x^3 + b over Fp, G2 on the sextic M-type
// twist E': y^2 = x^3 + b i over Fp2:
//   e(P, Q) = (f_{n,Q}(P) l_{nQ,pi(Q)}(P) l_{nQ+pi(Q),-pi^2(Q)}(P))^((q^12 - 1)/N),  n = |6t + 2|
// with the exponent split into (q^6 - 1)(q^2 + 1), the easy part, and (q^4 - q^2 + 1)/N, the hard part.
#include "core/pairing.h"

void SM9FrobeniusConstant(ZZn2& X) {
    const Big& q = ZZn::Modulus();
    const Big residue = Big::Mod(q, Big(8));
    if (residue == Big(5)) {
        X = ZZn2(ZZn(0), ZZn(1));
    } else if (residue == Big(3)) {
        X = ZZn2(ZZn(1), ZZn(1));
    } else if (residue == Big(7)) {
        X = ZZn2(ZZn(2), ZZn(1));
    }
    X = X.Pow((q - Big(1)) / Big(6));
}

int SM9Pairing(ECn2& Q, ECn& P, const Big& t, const ZZn2& X, Fp12& g) {
    Q.Normalise();
    Big x, y;
    P.Get(x, y);
    const ZZn xP(x);
    const ZZn yP(y);
    return SM9FastPairing(Q, xP, yP, t, X, g) ? 1 : 0;
}

void SM9FrobeniusPoint(ECn2& A, const ZZn2& X) {
    // The point at infinity is its own image (its coordinates carry no point).
    if (A.IsInfinity()) {
        return;
    }
    ZZn2 x, y, z;
    A.GetProjective(x, y, z);
    const ZZn2 s = ECn2::kTwist == arith::Twist::SexticM ? X.Inverse() : X;
    ZZn2 w;
    ZZn2::Sqr(w, s);
    ZZn2::Mul(x, w, x.Conj());
    ZZn2::Mul(w, w, s);
    ZZn2::Mul(y, w, y.Conj());
    z = z.Conj();
    A.SetProjective(x, y, z);
}

// The line through A0 and B (or the tangent at A0) evaluated at P = (xP, yP), as the sparse Fp12 value
// n + c w^2 with c = c.b v (so b = 0 and c.a = 0), scaled by factors in Fp2 that the final exponentiation
// removes. With (X, Y, Z) = A0, Z3 the z-coordinate of A = A0 + B, and lambda, extra from the addition:
//   doubling:  n = Z3 Z^2 yP i + (lambda X - extra) v,  c = -(Z^2 lambda) xP v
//   addition:  n = Z3 yP i + (lambda X2 - Y2 Z3) v,     c = -lambda xP v,  B = (X2, Y2) normalised
// For the D-type twist yP takes the place of yP i and the xP term moves into the low half of b.
Fp12 SM9LineFunction(const ECn2& A0, const ECn2& A, const ECn2& B, const ZZn2& lambda, const ZZn2& extra, bool doubling,
                     const ZZn& xP, const ZZn& yP) {
    constexpr bool mType = ECn2::kTwist == arith::Twist::SexticM;
    const ZZn2& Z3 = A.Z();
    ZZn2 nLow, nHigh, cHigh, t;

    if (doubling) {
        ZZn2 X, Y, Z;
        A0.GetProjective(X, Y, Z);
        ZZn2 ZZ;
        ZZn2::Sqr(ZZ, Z);
        // n.a = Z3 ZZ (yP i)
        ZZn2::Mul(t, Z3, ZZ);
        if (mType) {
            ZZn2::MulI(t, t);
        }
        ZZn2::MulFp(nLow, t, yP);
        // n.b = lambda X - extra
        ZZn2::Mul(nHigh, lambda, X);
        ZZn2::Sub(nHigh, nHigh, extra);
        // c = -(ZZ lambda) xP
        ZZn2::Mul(t, ZZ, lambda);
        ZZn2::MulFp(t, t, xP);
        ZZn2::Neg(cHigh, t);
    } else {
        ZZn2 X2, Y2, Z2;
        ECn2 normalised = B;
        if (normalised.Marker() != PointMarker::Normalised) {
            normalised.Normalise();
        }
        normalised.GetProjective(X2, Y2, Z2);
        // n.a = Z3 (yP i)
        if (mType) {
            ZZn2::MulI(t, Z3);
            ZZn2::MulFp(nLow, t, yP);
        } else {
            ZZn2::MulFp(nLow, Z3, yP);
        }
        // n.b = lambda X2 - Y2 Z3
        ZZn2::Mul(nHigh, lambda, X2);
        ZZn2::Mul(t, Y2, Z3);
        ZZn2::Sub(nHigh, nHigh, t);
        // c = -lambda xP
        ZZn2::MulFp(t, lambda, xP);
        ZZn2::Neg(cHigh, t);
    }

    Fp12 line;
    if (mType) {
        Fp4 c;
        c.SetH(cHigh);
        line.Set(Fp4(nLow, nHigh), Fp4(), c);
    } else {
        Fp4 b;
        b.Set(cHigh, ZZn2());
        line.Set(Fp4(nLow, nHigh), b, Fp4());
    }
    return line;
}

Fp12 SM9LineStep(ECn2& A, const ECn2& B, const ZZn& xP, const ZZn& yP) {
    const ECn2 A0 = A;
    ZZn2 lambda, extra;
    const bool doubling = A.AddWithLine(B, lambda, extra);
    if (A.IsInfinity()) {
        return Fp12::One();
    }
    return SM9LineFunction(A0, A, B, lambda, extra, doubling, xP, yP);
}

namespace {

// (q^4 - q^2 + 1)/N by a fixed addition chain in the powers f^(q^j) and f^(t^k); every inverse of a
// cyclotomic value is its conjugate.
void HardPart(const Fp12& r, const Big& t, const ZZn2& X, Fp12& g) {
    const Big minusT = -t;
    Fp12 x0, x1, x2, x3, x4, x5, t0;

    g = r;
    t0 = g;
    t0.PowQ(X);

    x0 = t0;
    x0.PowQ(X);
    x0 *= (g * t0);
    x0.PowQ(X);

    x1 = Inverse(g);

    x4 = PowPublic(g, minusT);
    x3 = x4;
    x3.PowQ(X);

    x2 = PowPublic(x4, minusT);
    x5 = Inverse(x2);
    t0 = PowPublic(x2, minusT);

    x2.PowQ(X);
    x4 *= Inverse(x2);
    x2.PowQ(X);

    g = t0;
    g.PowQ(X);
    t0 *= g;

    t0 *= t0;
    t0 *= x4;
    t0 *= x5;

    g = x3 * x5;
    g *= t0;
    t0 *= x2;
    g *= g;
    g *= t0;
    g *= g;

    t0 = g * x1;
    g *= x0;
    t0 *= t0;
    t0 *= g;
    g = t0;
    // t0 is the pairing value itself and the others its factors: for e(C, de) all of them are secret.
    for (Fp12* v : {&x0, &x1, &x2, &x3, &x4, &x5, &t0}) {
        v->Wipe();
    }
}

// The running point A of the Miller loop in Jacobian coordinates, and P as the line steps take it. The fused
// steps below give the same point and the same line value as SM9LineStep followed by the Fp12 product, for
// the M-type twist of a curve with a = 0, without the point copies and without forming the Fp12 line.
struct MillerPoint {
    ZZn2 x, y, z;
    bool infinity = false;
};

struct LinePoint {
    ZZn minusX;    // -xP
    ZZn y;         // yP
    ZZn minusTwoY; // -2 yP: (u yP) i = -2 u.b yP + u.a yP i
};

// l0 = u yP i for u in Fp2, without the product by i.
inline void TimesYi(ZZn2& l0, const ZZn2& u, const LinePoint& P) {
    ZZn::Mul(l0.real(), u.imag(), P.minusTwoY);
    ZZn::Mul(l0.imag(), u.real(), P.y);
}

// The doubling step for A with y != 0 (a = 0), as Double and SM9LineFunction compute it:
//   lambda = 3 X^2, extra = E = 2 Y^2, S = 2 X E, X3 = lambda^2 - 2 S, Y3 = lambda (S - X3) - 2 E^2, Z3 = 2 Y Z,
//   line l0 = Z3 Z^2 yP i, l1 = lambda X - E, l5 = -(Z^2 lambda) xP.
// 2 X E = (X + E)^2 - X^2 - E^2 and 2 Y Z = (Y + Z)^2 - Y^2 - Z^2 are squarings where Double takes products
// (X^2, E^2 and Z^2 are needed anyway): 7 Fp2 squarings and 4 products in all.
void DoublingStep(MillerPoint& A, const LinePoint& P, Fp12& r) {
    ZZn2 xx, yy, zz, e, ee, lambda, s, t, l0, l1, l5;
    ZZn2::Sqr(xx, A.x);
    ZZn2::Dbl(lambda, xx);
    ZZn2::Add(lambda, lambda, xx);
    ZZn2::Sqr(yy, A.y);
    ZZn2::Dbl(e, yy);
    ZZn2::Sqr(zz, A.z);
    ZZn2::Sqr(ee, e);
    // l1 = lambda X - E, with the X before the doubling
    ZZn2::Mul(l1, lambda, A.x);
    ZZn2::Sub(l1, l1, e);
    // S = (X + E)^2 - X^2 - E^2
    ZZn2::Add(s, A.x, e);
    ZZn2::Sqr(s, s);
    ZZn2::Sub(s, s, xx);
    ZZn2::Sub(s, s, ee);
    // Z3 = (Y + Z)^2 - Y^2 - Z^2
    ZZn2::Add(t, A.y, A.z);
    ZZn2::Sqr(t, t);
    ZZn2::Sub(t, t, yy);
    ZZn2::Sub(A.z, t, zz);
    // X3 = lambda^2 - 2 S, Y3 = lambda (S - X3) - 2 E^2
    ZZn2::Sqr(t, lambda);
    ZZn2::Sub(t, t, s);
    ZZn2::Sub(A.x, t, s);
    ZZn2::Sub(s, s, A.x);
    ZZn2::Mul(s, s, lambda);
    ZZn2::Dbl(ee, ee);
    ZZn2::Sub(A.y, s, ee);
    // l0 = Z3 Z^2 yP i, l5 = (Z^2 lambda)(-xP)
    ZZn2::Mul(t, A.z, zz);
    TimesYi(l0, t, P);
    ZZn2::Mul(t, zz, lambda);
    ZZn2::MulFp(l5, t, P.minusX);
    r.MulByLine(l0, l1, l5);
}

// The mixed addition step A + B for a normalised B = (X2, Y2), as Add and SM9LineFunction compute it:
//   U2 = X2 Z^2, S2 = Y2 Z^3, H = U2 - X, lambda = R = S2 - Y, X3 = R^2 - H^3 - 2 X H^2,
//   Y3 = R (X H^2 - X3) - Y H^3, Z3 = Z H, line l0 = Z3 yP i, l1 = lambda X2 - Y2 Z3, l5 = -lambda xP.
// False, with A unchanged, when H = 0 (A = +-B): the reference step handles that case.
bool AdditionStep(MillerPoint& A, const ZZn2& x2, const ZZn2& y2, const LinePoint& P, Fp12& r) {
    ZZn2 zz, h, lambda, hh, hhh, v, t, l0, l1, l5;
    ZZn2::Sqr(zz, A.z);
    ZZn2::Mul(h, x2, zz);
    ZZn2::Sub(h, h, A.x);
    if (h.IsZero()) {
        return false;
    }
    ZZn2::Mul(t, A.z, zz);
    ZZn2::Mul(lambda, y2, t);
    ZZn2::Sub(lambda, lambda, A.y);
    ZZn2::Sqr(hh, h);
    ZZn2::Mul(hhh, hh, h);
    ZZn2::Mul(v, A.x, hh);
    // X3 = R^2 - H^3 - 2 V
    ZZn2::Sqr(t, lambda);
    ZZn2::Sub(t, t, hhh);
    ZZn2::Sub(t, t, v);
    ZZn2::Sub(A.x, t, v);
    // Y3 = R (V - X3) - Y H^3
    ZZn2::Sub(v, v, A.x);
    ZZn2::Mul(v, v, lambda);
    ZZn2::Mul(hhh, hhh, A.y);
    ZZn2::Sub(A.y, v, hhh);
    ZZn2::Mul(A.z, A.z, h);
    // l0 = Z3 yP i, l1 = lambda X2 - Y2 Z3, l5 = lambda (-xP)
    TimesYi(l0, A.z, P);
    ZZn2::Mul(l1, lambda, x2);
    ZZn2::Mul(t, y2, A.z);
    ZZn2::Sub(l1, l1, t);
    ZZn2::MulFp(l5, lambda, P.minusX);
    r.MulByLine(l0, l1, l5);
    return true;
}

ECn2 ToPoint(const MillerPoint& A) {
    ECn2 p;
    if (!A.infinity) {
        p.SetProjective(A.x, A.y, A.z);
    }
    return p;
}

void FromPoint(const ECn2& p, MillerPoint& A) {
    A.infinity = p.IsInfinity();
    p.GetProjective(A.x, A.y, A.z);
}

// The reference step for the cases the fused steps leave out (A at infinity, a doubling with y = 0, an
// addition with A = +-B), which only points outside G2 reach.
void ReferenceStep(MillerPoint& A, const ECn2* B, const ZZn& xP, const ZZn& yP, Fp12& r) {
    ECn2 a = ToPoint(A);
    r *= B == nullptr ? SM9LineStep(a, a, xP, yP) : SM9LineStep(a, *B, xP, yP);
    FromPoint(a, A);
}

} // namespace

bool SM9MillerLoop(const ECn2& Q, const ZZn& xP, const ZZn& yP, const Big& t, const ZZn2& X, Fp12& f) {
    // Both arguments at infinity (P reads as (0, 0), which is not on y^2 = x^3 + 5): there is no Miller
    // value, and the pairing reports failure. The loop below would instead give one, so this is decided here.
    if (Q.IsInfinity() && xP.IsZero() && yP.IsZero()) {
        return false;
    }

    ECn2 Qn = Q;
    if (Qn.Marker() == PointMarker::General) {
        Qn.Normalise();
    }
    ZZn2 qx, qy, qz;
    Qn.GetProjective(qx, qy, qz);

    Big n = Big(6) * t + Big(2);
    if (n.Sign() < 0) {
        n = -n;
    }
    const int nb = n.Bits();
    constexpr bool fused = ECn2::kTwist == arith::Twist::SexticM && ECn2::kAIsZero;
    LinePoint lineP;
    ZZn::Neg(lineP.minusX, xP);
    lineP.y = yP;
    ZZn::Dbl(lineP.minusTwoY, yP);
    ZZn::Neg(lineP.minusTwoY, lineP.minusTwoY);

    MillerPoint A;
    FromPoint(Qn, A);
    Fp12& r = f;
    r = Fp12::One();
    r.MarkUnitary(true);
    r.MarkMiller(true);

    for (int i = nb - 2; i >= 0; --i) {
        // The first squaring is that of one, which the cyclotomic formula gives back exactly.
        if (i != nb - 2) {
            r *= r;
        }
        if (fused && !A.infinity && !A.y.IsZero()) {
            DoublingStep(A, lineP, r);
        } else {
            ReferenceStep(A, nullptr, xP, yP, r);
        }
        if (n.Bit(i)) {
            if (!fused || A.infinity || Qn.IsInfinity() || !AdditionStep(A, qx, qy, lineP, r)) {
                ReferenceStep(A, &Qn, xP, yP, r);
            }
        }
    }

    ECn2 Ap = ToPoint(A);
    ECn2 KA = Qn;
    SM9FrobeniusPoint(KA, X);
    if (t.Sign() < 0) {
        Ap = -Ap;
        r.Conj();
    }
    r *= SM9LineStep(Ap, KA, xP, yP);
    SM9FrobeniusPoint(KA, X);
    KA = -KA;
    r *= SM9LineStep(Ap, KA, xP, yP);

    return !r.IsZero();
}

void SM9FinalExponentiation(const Fp12& f, const Big& t, const ZZn2& X, Fp12& g) {
    // Easy part: r^((q^6 - 1)(q^2 + 1)), after which r lies in the cyclotomic subgroup.
    Fp12 r = f;
    Fp12 t0 = r;
    r.Conj();
    r *= Inverse(t0);
    r.MarkUnitary(false);
    r.MarkMiller(false);
    t0 = r;
    r.PowQ(X);
    r.PowQ(X);
    r *= t0;
    r.MarkUnitary(true);
    r.MarkMiller(false);

    HardPart(r, t, X, g);
}

bool SM9FastPairing(const ECn2& Q, const ZZn& xP, const ZZn& yP, const Big& t, const ZZn2& X, Fp12& g) {
    Fp12 f;
    if (!SM9MillerLoop(Q, xP, yP, t, X, f)) {
        return false;
    }
    SM9FinalExponentiation(f, t, X, g);
    return true;
}
